// A level played by script through the simulator, its best run stored, and the run replayed with a
// pause on the way: the replay ends in the same pose and time bit for bit and writes nothing to the save. The next drive
// of the level shows the run's ghost, unless the settings switch it off. A run driven with the
// touch cockpit replays as exactly, whatever is touched during the replay; a replay killed on its
// way leaves the player's settings in the save.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <memory>

#include "common/rotation.h"
#include "e2e/conductor.h"
#include "e2e/sim_process.h"
#include "support/temp_assets.h"

using nlohmann::json;

namespace {

json repeticion(SimProcess& sim, const std::string& field) {
    return sim.ask({{"get", "Escenario"}, {"component", "Repeticion"}, {"field", field}});
}

struct Final {
    json posicion, rotacion, minuto, segundo;
    bool operator==(const Final&) const = default;
};

Final final(SimProcess& sim) {
    return {repeticion(sim, "posicionFinal"), repeticion(sim, "rotacionFinal"), repeticion(sim, "minutoFinal"),
            repeticion(sim, "segundoFinal")};
}

const std::string kMando = "Interfaz/VentanaMando/";

// Level 1 driven with the keys to its finish in the box truck, the wheel and the manual gearbox;
// the run is stored as the level's best.
void grabarNivel1(SimProcess& sim) {
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"control", 0}, {"marcha", 0}, {"vehiculoActual", 0}, {"premium", 40}}}});
    arrancarConTeclas(sim);
    Conductor d(sim, Conductor::teclado());
    ASSERT_TRUE(d.park(120));
    for (int i = 0; i < 60 && !repeticion(sim, "guardada").get<bool>(); ++i) sim.send({{"seconds", 0.1}});
    ASSERT_TRUE(repeticion(sim, "guardada"));
}

void pulsar(SimProcess& sim, const std::string& boton) {
    sim.send({{"press", kMando + boton}});
    sim.send({{"release", kMando + boton}});
}

// The on-screen pedals pressed as fingers press them, and the wheel turned to near its lock by a
// finger dragged round its rim, from wherever the wheel stands (the wheel's centre is at
// (200, 200) in the simulator's screen; clockwise round it turns right).
Conductor::Pulsar cabinaTactil() {
    struct Dedo {
        int giro = 0;  // -1 left, 1 right, 0 the wheel let go
        double grados = 0;  // where the finger is on the rim
    };
    auto dedo_ = std::make_shared<Dedo>();
    return [dedo_](SimProcess& sim, Mando m, bool down) {
        int* giro = &dedo_->giro;
        if (m == Mando::Acelerador || m == Mando::Freno) {
            sim.send({{down ? "press" : "release", kMando + (m == Mando::Acelerador ? "Acelerador" : "Freno")}});
            return;
        }
        const int lado = m == Mando::Izquierda ? -1 : 1;
        if (!down && *giro != lado) return;  // the other direction holds the wheel
        // Degrees clockwise from the top of the rim; never straight below the centre, where the
        // wheel cannot tell the sides apart.
        auto dedo = [&](const char* fase, double grados) {
            if (std::fabs(std::remainder(grados, 180.0)) < 1 && std::fabs(grados) > 1) grados += 2;
            dedo_->grados = grados;
            const double a = grados * M_PI / 180;
            sim.send({{"pointer", fase}, {"id", 9}, {"x", 200 + 40 * std::sin(a)}, {"y", 200 + 40 * std::cos(a)}});
        };
        if (*giro != 0) dedo("up", dedo_->grados);
        *giro = down ? lado : 0;
        if (!down) return;
        const double ahora = sim.ask({{"get", kMando + "PanelVolante/Volante"}, {"component", "Volante"}, {"field", "wheelAngle"}});
        const double vuelta = 170 * lado - ahora;
        const int pasos = int(std::ceil(std::fabs(vuelta) / 30));
        dedo("down", 0);
        for (int i = 1; i <= pasos; ++i) dedo("drag", vuelta * i / pasos);
    };
}

}  // namespace

TEST(RepeticionE2E, TheBestRunReplaysToTheSamePoseAndTime) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"control", 0}, {"marcha", 0}, {"premium", 40}}}});
    arrancarConTeclas(sim);
    Conductor d(sim, Conductor::teclado());
    ASSERT_TRUE(d.park(120));
    for (int i = 0; i < 60 && !repeticion(sim, "guardada").get<bool>(); ++i) sim.send({{"seconds", 0.1}});
    ASSERT_TRUE(repeticion(sim, "guardada")) << "the first finished run is the level's best";
    const Final grabado = final(sim);
    const json premium = sim.ask({{"prefs", {"premium", "nivelDisponible", "minuto1", "segundo1"}}});
    // Settings the replay borrows and must give back.
    sim.send({{"setInt", {{"control", 1}, {"nivelActual", 4}}}});

    sim.send({{"replay", 1}});
    sim.send({{"frames", 2}});
    ASSERT_TRUE(repeticion(sim, "reproduciendo")) << sim.errors();
    // The player's presses do nothing to a replay.
    sim.send({{"key", "s"}, {"state", "down"}});
    sim.send({{"seconds", 7}});
    // But the pause holds it, stopwatch and playback together, until the pause menu resumes it.
    sim.send({{"key", "escape"}, {"state", "down"}});
    sim.send({{"frames", 1}});
    sim.send({{"key", "escape"}, {"state", "up"}});
    sim.send({{"frames", 1}});
    ASSERT_TRUE(sim.ask({{"active", "Interfaz/MenuPausa"}}));
    auto quieto = [&] {
        return json{repeticion(sim, "cuadro"), sim.ask({{"pose", "#Player"}}),
                    sim.ask({{"get", "Escenario"}, {"component", "ControlParqueo"}, {"field", "segundo"}})};
    };
    const json enPausa = quieto();
    sim.send({{"seconds", 2}});
    EXPECT_EQ(quieto(), enPausa) << "a paused replay stands still";
    EXPECT_GT(enPausa[2].get<double>(), 0) << "the stopwatch had been running";
    sim.send({{"press", "Interfaz/MenuPausa/Continuar"}});
    sim.send({{"release", "Interfaz/MenuPausa/Continuar"}});
    sim.send({{"frames", 3}});
    EXPECT_FALSE(sim.ask({{"active", "Interfaz/MenuPausa"}}));
    EXPECT_GT(repeticion(sim, "cuadro").get<int>(), enPausa[0].get<int>()) << "and plays on";
    for (int i = 0; i < 1500 && !repeticion(sim, "terminada").get<bool>(); ++i) sim.send({{"seconds", 0.1}});
    ASSERT_TRUE(repeticion(sim, "terminada"));
    EXPECT_TRUE(repeticion(sim, "coincide")) << sim.ask({{"log", true}}).dump();
    const Final repetido = final(sim);
    EXPECT_EQ(repetido.posicion, grabado.posicion);
    EXPECT_EQ(repetido.rotacion, grabado.rotacion);
    EXPECT_EQ(repetido.minuto, grabado.minuto);
    EXPECT_EQ(repetido.segundo, grabado.segundo);
    EXPECT_TRUE(sim.ask({{"active", "Interfaz/VentanaFinal/Completado"}}));
    EXPECT_EQ(sim.ask({{"prefs", {"premium", "nivelDisponible", "minuto1", "segundo1"}}}), premium)
        << "a replay pays nothing and records no time";
    json prefs = sim.ask({{"prefs", {"control", "nivelActual"}}});
    EXPECT_EQ(prefs["control"], 1);
    EXPECT_EQ(prefs["nivelActual"], 4);

    // A level with no stored run is refused with a log line; the scene stays.
    sim.ask({{"log", true}});
    sim.send({{"replay", 9}});
    sim.send({{"frames", 2}});
    json log = sim.ask({{"log", true}});
    EXPECT_NE(log.dump().find("level 9 has no stored run"), std::string::npos) << log.dump();

    // Back to the level in the tractor: the ghost drives the stored run beside the player, where the
    // run went, in the box truck it was recorded with.
    sim.send({{"setInt", {{"nivelActual", 1}, {"vehiculoActual", 3}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.5}});
    EXPECT_TRUE(sim.ask({{"get", "Escenario"}, {"component", "Fantasma"}, {"field", "visible"}}));
    ASSERT_TRUE(sim.ask({{"active", "FantasmaCamion"}}));
    EXPECT_EQ(sim.ask({{"get", "Escenario"}, {"component", "Fantasma"}, {"field", "camion"}}), 0);
    EXPECT_TRUE(sim.ask({{"active", "FantasmaCamion/Caja"}}));
    EXPECT_EQ(sim.ask({{"find", "ControlVehiculo"}}).get<std::string>().rfind("Camion3", 0), 0u);
    // Drawn in the main views, left out of the minimap.
    const int capa = sim.ask({{"get", "FantasmaCamion/Chasis"}, {"component", "MeshRenderer"}, {"field", "layer"}});
    const int mapa = sim.ask({{"get", "Interfaz/VentanaMando/MiniMapa"}, {"component", "Camera"}, {"field", "layerMask"}});
    const int vista = sim.ask({{"get", "#MainCamera"}, {"component", "Camera"}, {"field", "layerMask"}});
    EXPECT_EQ((mapa >> capa) & 1, 0) << "the minimap draws the ghost";
    EXPECT_EQ((vista >> capa) & 1, 1) << "the chase view does not draw the ghost";
    const json salida = sim.ask({{"pose", "FantasmaCamion"}});
    const json jugadorAntes = sim.ask({{"pose", "#Player"}});
    // On its way its wheels turn under it.
    auto rueda = [&] {
        auto q = [&](const char* path) {
            const json r = sim.ask({{"pose", path}})["rotation"];
            return Quat{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        };
        return inverse(q("FantasmaCamion")) * q("FantasmaCamion/ModeloRueda2");
    };
    sim.send({{"seconds", 8}});
    const Quat rueda0 = rueda();
    sim.send({{"seconds", 0.3}});
    EXPECT_LT(std::fabs(dot(rueda(), rueda0)), 0.996f) << "a rear wheel turned less than 10 degrees under the body";
    for (int i = 0; i < 400; ++i) sim.send({{"seconds", 0.1}});
    const json llegada = sim.ask({{"pose", "FantasmaCamion"}});
    EXPECT_NE(salida["position"], llegada["position"]) << "the ghost drove";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(llegada["position"][k].get<double>(), grabado.posicion[k].get<double>(), 0.05)
            << "and stopped where the run finished";
    // The ghost set off from inside the parked player's truck: with a body it would have shoved it.
    const json jugador = sim.ask({{"pose", "#Player"}});
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(jugador["position"][k].get<double>(), jugadorAntes["position"][k].get<double>(), 0.01);

    // Switched off in the settings, no ghost.
    sim.send({{"setInt", {{"sinFantasma", 1}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.5}});
    EXPECT_FALSE(sim.ask({{"get", "Escenario"}, {"component", "Fantasma"}, {"field", "visible"}}));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// Key, gear button, pedals and wheel, all through the pointer routing: every touch comes between
// frames and acts in the next one, and the replay gives it to that same frame.
TEST(RepeticionE2E, ARunDrivenWithTheTouchCockpitReplaysToItsFinish) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"control", 0}, {"marcha", 0}}}});
    sim.send({{"scene", "Escenario"}});
    // At 60 frames a second and 50 physics steps, a frame after a whole tenth of a second runs no
    // step; one frame more puts every touch of the drive before a frame that does.
    sim.send({{"seconds", 1.3}});
    sim.send({{"frames", 1}});
    pulsar(sim, "Encendido");
    sim.send({{"seconds", 4.2}});
    pulsar(sim, "PanelCajaMarcha/Arriba");
    sim.send({{"frames", 1}});
    ASSERT_EQ(sim.ask({{"text", kMando + "PanelCajaMarcha/Indicador"}}), "1");
    Conductor d(sim, cabinaTactil());
    ASSERT_TRUE(d.park(120)) << sim.ask({{"pose", "#Player"}}).dump() << sim.ask({{"pose", "#ZonaParqueo"}}).dump() << d.kmh() << sim.ask({{"log", true}}).dump();
    for (int i = 0; i < 60 && !repeticion(sim, "guardada").get<bool>(); ++i) sim.send({{"seconds", 0.1}});
    ASSERT_TRUE(repeticion(sim, "guardada"));
    const Final grabado = final(sim);
    for (Mando m : {Mando::Acelerador, Mando::Freno, Mando::Izquierda, Mando::Derecha}) d.hold(m, false);

    sim.send({{"replay", 1}});
    sim.send({{"seconds", 6}});
    ASSERT_TRUE(repeticion(sim, "reproduciendo")) << sim.errors();
    // The cockpit touched during the replay does nothing to it.
    sim.send({{"press", kMando + "Freno"}});
    sim.send({{"press", kMando + "Encendido"}});
    sim.send({{"seconds", 1}});
    EXPECT_EQ(sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "freno"}}), 0);
    sim.send({{"release", kMando + "Freno"}});
    sim.send({{"release", kMando + "Encendido"}});
    for (int i = 0; i < 1500 && !repeticion(sim, "terminada").get<bool>(); ++i) sim.send({{"seconds", 0.1}});
    ASSERT_TRUE(repeticion(sim, "terminada"));
    EXPECT_FALSE(repeticion(sim, "desviada")) << sim.ask({{"log", true}}).dump();
    EXPECT_TRUE(repeticion(sim, "coincide")) << sim.ask({{"log", true}}).dump();
    const Final repetido = final(sim);
    EXPECT_EQ(repetido.posicion, grabado.posicion);
    EXPECT_EQ(repetido.rotacion, grabado.rotacion);
    EXPECT_EQ(repetido.minuto, grabado.minuto);
    EXPECT_EQ(repetido.segundo, grabado.segundo);
    EXPECT_TRUE(sim.ask({{"active", "Interfaz/VentanaFinal/Completado"}}));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// Killed three seconds into a replay, with the run's settings borrowed: the next start gives the
// player's own back before anything reads them, and the run still replays.
TEST(RepeticionE2E, AReplayKilledOnItsWayLeavesThePlayersSettingsInTheSave) {
    TempAssets scratch;
    const std::string save = scratch.dir() + "/save.sqlite";
    const std::vector<std::string> claves = {"control", "marcha", "vehiculoActual", "nivelActual", "trailerActual"};
    json propias;
    {
        SimProcess sim({"--prefs", save});
        grabarNivel1(sim);
        // The player's own: the arrows, the automatic gearbox, a bought truck, another level.
        sim.send({{"setInt", {{"control", 1}, {"marcha", 1}, {"vehiculoActual", 2}, {"nivelActual", 4},
                              {"trailerActual", 1}, {"vehiculoDesbloqueado2", 1}}}});
        propias = sim.ask({{"prefs", claves}});
        sim.send({{"replay", 1}});
        sim.send({{"seconds", 3}});
        ASSERT_TRUE(repeticion(sim, "reproduciendo")) << sim.errors();
        ASSERT_NE(sim.ask({{"prefs", claves}}), propias) << "the replay drives with the run's settings";
        EXPECT_EQ(sim.kill(), 128 + SIGKILL);
    }
    SimProcess sim({"--prefs", save});
    EXPECT_EQ(sim.ask({{"prefs", claves}}), propias);
    const json log = sim.ask({{"log", true}});
    EXPECT_NE(log.dump().find("settings it borrowed are given back"), std::string::npos) << log.dump();
    sim.send({{"replay", 1}});
    sim.send({{"frames", 2}});
    EXPECT_TRUE(repeticion(sim, "reproduciendo")) << sim.ask({{"log", true}}).dump();
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

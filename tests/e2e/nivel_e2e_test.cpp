// One level played end to end through the real simulator on the real scenes and real physics:
// loading, ignition, a closed-loop drive into the zone, the hold, the result, next level, and back
// to the menu; and a level that times out.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/conductor.h"
#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kMando = "Interfaz/VentanaMando/";

bool active(SimProcess& sim, const std::string& path) { return sim.ask({{"active", path}}); }
bool enabled(SimProcess& sim, const std::string& path, const std::string& type) {
    return sim.ask({{"enabled", path}, {"component", type}});
}

void startEngineAndSelectDrive(SimProcess& sim) {
    sim.send({{"press", kMando + "Encendido"}});
    sim.send({{"release", kMando + "Encendido"}});
    sim.send({{"seconds", 4.2}});
    ASSERT_TRUE(sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "encendido"}}));
    sim.send({{"press", kMando + "PanelCajaMarcha/Arriba"}});
    sim.send({{"release", kMando + "PanelCajaMarcha/Arriba"}});
}

}  // namespace

TEST(NivelE2E, ParkLevelOneThenNextLevelThenMenu) {
    SimProcess sim({"--memory-prefs"});
    // A save past the first-run set-up (which would reset these values) and past the first drive
    // (whose tutorial view would cover the cockpit).
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"sonido", 1}, {"control", 1}, {"premium", 40}}}});
    sim.send({{"setReal", {{"minuto1", 3.0}, {"segundo1", 30.0}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"frames", 1}});
    ASSERT_EQ(sim.ask({{"sceneName", true}}), "Escenario") << sim.errors();

    // The loading sequence brings things up in order, one step every 0.2 s.
    std::map<std::string, double> firstSeen;
    auto note = [&](const std::string& what, bool on, double t) {
        if (on && !firstSeen.count(what)) firstSeen[what] = t;
    };
    for (double t = 0; t < 1.4; t += 0.05) {
        note("truck", !sim.ask({{"find", "ControlVehiculo"}}).is_null(), t);
        note("controls", enabled(sim, "Escenario", "Entrada") && active(sim, "Interfaz/VentanaMando"), t);
        note("camera", enabled(sim, "Escenario", "ControlCamara"), t);
        note("level", active(sim, "Niveles"), t);
        note("parking", enabled(sim, "Escenario", "ControlParqueo"), t);
        note("music", enabled(sim, "Musica", "Reproductor"), t);
        note("loaded", !active(sim, "Interfaz/VentanaCarga"), t);
        sim.send({{"seconds", 0.05}});
    }
    ASSERT_EQ(firstSeen.size(), 7u);
    EXPECT_LT(firstSeen["truck"], firstSeen["controls"]);
    EXPECT_LT(firstSeen["controls"], firstSeen["camera"]);
    EXPECT_LT(firstSeen["camera"], firstSeen["level"]);
    EXPECT_LT(firstSeen["level"], firstSeen["parking"]);
    EXPECT_EQ(firstSeen["parking"], firstSeen["music"]);
    EXPECT_EQ(firstSeen["parking"], firstSeen["loaded"]);
    EXPECT_NEAR(firstSeen["loaded"] - firstSeen["truck"], 1.0, 0.15);

    // No trailer on this level, so no release button.
    EXPECT_FALSE(active(sim, "Interfaz/VentanaMando/Remolque/Soltar"));

    startEngineAndSelectDrive(sim);
    Conductor driver(sim, Conductor::cabina());
    ASSERT_TRUE(driver.park(120)) << "the truck did not come to rest in the zone";
    sim.send({{"seconds", 3.5}});  // the hold
    ASSERT_TRUE(active(sim, "Interfaz/VentanaFinal"));
    EXPECT_TRUE(active(sim, "Interfaz/VentanaFinal/Completado"));
    EXPECT_FALSE(active(sim, "Interfaz/VentanaFinal/Fallido"));
    json p = sim.ask({{"prefs", {"premium", "nivelDisponible", "1nivelDesbloqueado", "minuto1", "segundo1"}}});
    EXPECT_EQ(p["premium"], 40 + 250);
    EXPECT_EQ(p["nivelDisponible"], 3);
    EXPECT_EQ(p["1nivelDesbloqueado"], 1);
    // The stopwatch ran from the engine start: a real drive of some 50 m, then the 3 s hold.
    double run = p["minuto1"].get<double>() * 59 + p["segundo1"].get<double>();
    EXPECT_LT(run, 3 * 59 + 30);
    EXPECT_GT(run, 15);

    // Next level reloads the driving scene with level 2.
    sim.send({{"press", "Interfaz/VentanaFinal/Completado/Siguiente"}});
    sim.send({{"release", "Interfaz/VentanaFinal/Completado/Siguiente"}});
    sim.send({{"frames", 2}});
    EXPECT_EQ(sim.ask({{"prefs", {"nivelActual"}}})["nivelActual"], 2);
    EXPECT_TRUE(active(sim, "Interfaz/VentanaCarga"));
    sim.send({{"seconds", 1.2}});
    EXPECT_TRUE(active(sim, "Niveles/Contenido/N2"));

    // Back to the menu: the level window shows the new level open.
    sim.send({{"call", "Escenario"}, {"component", "Escenario"}, {"op", "_Volver"}});
    sim.send({{"frames", 2}});
    EXPECT_EQ(sim.ask({{"sceneName", true}}), "Menu");
    EXPECT_TRUE(sim.ask({{"get", "Interfaz/VentanaNivel/Nivel 3"}, {"component", "Button"}, {"field", "interactable"}}));
    EXPECT_FALSE(sim.ask({{"get", "Interfaz/VentanaNivel/Nivel 4"}, {"component", "Button"}, {"field", "interactable"}}));
    // Coming back from a drive opens the level window and uses up the marker.
    EXPECT_TRUE(active(sim, "Interfaz/VentanaNivel"));
    EXPECT_FALSE(active(sim, "Interfaz/VentanaGaraje"));
    EXPECT_EQ(sim.ask({{"prefs", {"volverEscenario"}}})["volverEscenario"], 0);
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

TEST(NivelE2E, TimeLimitZeroFailsAfterTheEngineStart) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"premium", 40}}}});
    sim.send({{"setReal", {{"minuto1", 2.4}, {"segundo1", 40.6}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.2}});
    sim.send({{"set", "Escenario"}, {"component", "ControlParqueo"}, {"field", "tiempoLimite"}, {"value", 0}});
    sim.send({{"seconds", 2}});
    EXPECT_FALSE(active(sim, "Interfaz/VentanaFinal"));  // the stopwatch waits for the engine
    startEngineAndSelectDrive(sim);
    sim.send({{"seconds", 0.2}});
    EXPECT_TRUE(active(sim, "Interfaz/VentanaFinal"));
    EXPECT_TRUE(active(sim, "Interfaz/VentanaFinal/Fallido"));
    EXPECT_FALSE(active(sim, "Interfaz/VentanaFinal/Completado"));
    EXPECT_TRUE(sim.ask({{"get", "#Player"}, {"component", "RigidBody"}, {"field", "isKinematic"}}));
    EXPECT_FALSE(enabled(sim, "Escenario", "ControlParqueo"));
    EXPECT_EQ(sim.ask({{"prefs", {"premium"}}})["premium"], 40);
    EXPECT_EQ(sim.ask({{"text", "Interfaz/VentanaFinal/MejorTiempo"}}), " 02:41");

    // Level 2 is still locked: where the success board has its next-level button, a press finds
    // nothing, and the board offers only the retry and the menu.
    sim.send({{"press", "Interfaz/VentanaFinal/Completado/Siguiente"}});
    sim.send({{"release", "Interfaz/VentanaFinal/Completado/Siguiente"}});
    sim.send({{"frames", 3}});
    EXPECT_EQ(sim.ask({{"prefs", {"nivelActual"}}})["nivelActual"], 1);
    EXPECT_FALSE(active(sim, "Interfaz/VentanaCarga"));
    sim.send({{"press", "Interfaz/VentanaFinal/Reiniciar"}});
    sim.send({{"release", "Interfaz/VentanaFinal/Reiniciar"}});
    sim.send({{"frames", 3}});
    EXPECT_TRUE(active(sim, "Interfaz/VentanaCarga"));
    EXPECT_EQ(sim.ask({{"prefs", {"nivelActual"}}})["nivelActual"], 1);
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// A limit that is a fraction of a minute ends the level at that fraction of the stopwatch's
// 59-second minutes, with the clock fully red there; the limit given to the level's own data is the
// one the stopwatch keeps.
TEST(NivelE2E, AFractionalLimitEndsTheLevelAtItsSecondsWithTheClockRed) {
    SimProcess sim({"--memory-prefs"});
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 36}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"frames", 2}});
    // Before the level comes up in the loading, when its data hands its limit on.
    ASSERT_FALSE(active(sim, "Niveles/Contenido/N1"));
    const double limite = 1.5;
    sim.send({{"set", "Niveles/Contenido/N1"}, {"component", "DatosNivel"}, {"field", "tiempoLimite"}, {"value", limite}});
    sim.send({{"seconds", 1.2}});
    ASSERT_DOUBLE_EQ(sim.ask({{"get", "Escenario"}, {"component", "ControlParqueo"}, {"field", "tiempoLimite"}}),
                     limite)
        << sim.errors();
    sim.send({{"press", kMando + "Encendido"}});
    sim.send({{"release", kMando + "Encendido"}});
    sim.send({{"seconds", 4.0}});  // the stopwatch starts as the engine start completes
    sim.send({{"seconds", limite * 59 - 0.3}});
    EXPECT_FALSE(active(sim, "Interfaz/VentanaFinal")) << "over before " << limite * 59 << " s";
    sim.send({{"seconds", 0.6}});
    EXPECT_TRUE(active(sim, "Interfaz/VentanaFinal/Fallido")) << "still running after " << limite * 59 << " s";
    EXPECT_EQ(sim.ask({{"text", "Interfaz/Cronometro/Texto"}}), "01:30");
    EXPECT_DOUBLE_EQ(sim.ask({{"get", "Escenario"}, {"component", "ControlParqueo"}, {"field", "retraso"}}).get<double>(),
                     1.0)
        << "the clock is fully red at the limit";
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

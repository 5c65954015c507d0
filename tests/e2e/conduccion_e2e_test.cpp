// Driving faults a player can reach, played through the real simulator on the real driving scene:
// the engine switched off with the pedal down, the pedal held through gear changes, the gear
// read-out against the README, the keyboard's ignition guard, and a whole level on the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "e2e/conductor.h"
#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kMando = "Interfaz/VentanaMando/";

// Level 1 loaded with the arrow controls and the manual gearbox, past the first-run screens.
void cargarNivel(SimProcess& sim, int control = 1) {
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", 1}, {"nivelDisponible", 2},
                          {"sonido", 1}, {"control", control}, {"marcha", 0}, {"premium", 40}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.3}});
    ASSERT_FALSE(sim.ask({{"active", "Interfaz/VentanaCarga"}})) << sim.errors();
}

void pulsar(SimProcess& sim, const std::string& control) {
    sim.send({{"press", kMando + control}});
    sim.send({{"release", kMando + control}});
}

void tecla(SimProcess& sim, const std::string& key) {
    sim.send({{"key", key}, {"state", "down"}});
    sim.send({{"frames", 1}});
    sim.send({{"key", key}, {"state", "up"}});
}

json entrada(SimProcess& sim, const std::string& field) {
    return sim.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", field}});
}

std::string indicador(SimProcess& sim) { return sim.ask({{"text", kMando + "PanelCajaMarcha/Indicador"}}); }

void arrancar(SimProcess& sim) {
    pulsar(sim, "Encendido");
    sim.send({{"seconds", 4.2}});
    ASSERT_TRUE(entrada(sim, "encendido"));
}

// No motor torque on any of the truck's wheels.
bool sinPar(SimProcess& sim) {
    for (int i = 0; i < 4; ++i)
        if (sim.ask({{"get", "#Player/Rueda" + std::to_string(i)}, {"component", "Wheel"}, {"field", "motorTorque"}}) != 0.0)
            return false;
    return true;
}

// Metres moved along the truck's own forward axis since `desde`.
double avance(Conductor& d, const PoseE2E& desde) {
    PoseE2E ahora = d.pose("#Player");
    double h = desde.heading * M_PI / 180;
    return (ahora.x - desde.x) * std::sin(h) + (ahora.z - desde.z) * std::cos(h);
}

}  // namespace

TEST(ConduccionE2E, EngineOffWithThePedalDownLeavesNoDriveTorque) {
    SimProcess sim({"--memory-prefs"});
    cargarNivel(sim);
    arrancar(sim);
    pulsar(sim, "PanelCajaMarcha/Arriba");  // drive
    Conductor d(sim, Conductor::cabina());
    // The pedal goes down and the key turns off before the truck reaches 2 km/h.
    d.hold(Mando::Acelerador, true);
    sim.send({{"frames", 2}});
    ASSERT_LE(d.kmh(), 2);
    pulsar(sim, "Encendido");
    ASSERT_FALSE(entrada(sim, "encendido"));
    sim.send({{"seconds", 5}});
    EXPECT_TRUE(sinPar(sim));
    EXPECT_LT(d.kmh(), 3) << "the truck ran on with the engine off and the pedal held";
    d.hold(Mando::Acelerador, false);
    sim.send({{"seconds", 3}});
    EXPECT_LT(d.kmh(), 1) << "and with the pedal released";
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

TEST(ConduccionE2E, HeldPedalDrivesOnlyInTheSelectedGearsDirection) {
    SimProcess sim({"--memory-prefs"});
    cargarNivel(sim);
    arrancar(sim);
    Conductor d(sim, Conductor::cabina());

    // Drive to neutral with the pedal held: the truck only rolls out.
    pulsar(sim, "PanelCajaMarcha/Arriba");
    ASSERT_EQ(indicador(sim), "1");
    d.hold(Mando::Acelerador, true);
    sim.send({{"seconds", 2}});
    ASSERT_EQ(sim.ask({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "marchaActual"}}), 0);
    const double enMarcha = d.kmh();
    ASSERT_GT(enMarcha, 3);
    pulsar(sim, "PanelCajaMarcha/Abajo");
    ASSERT_EQ(indicador(sim), "N");
    sim.send({{"seconds", 2}});
    EXPECT_LT(d.kmh(), enMarcha) << "neutral kept pulling forward";
    EXPECT_TRUE(sinPar(sim)) << "drive torque in neutral";

    // Stopped, then reverse, neutral and drive with the pedal held throughout.
    d.hold(Mando::Freno, true);
    for (int i = 0; i < 100 && d.kmh() > 0.2; ++i) sim.send({{"seconds", 0.2}});
    d.hold(Mando::Freno, false);
    ASSERT_LT(d.kmh(), 0.5);
    const PoseE2E inicio = d.pose("#Player");
    pulsar(sim, "PanelCajaMarcha/Abajo");  // reverse
    ASSERT_EQ(indicador(sim), "R");
    d.hold(Mando::Acelerador, false);
    d.hold(Mando::Acelerador, true);
    sim.send({{"seconds", 5}});
    const double enReversa = d.kmh();
    EXPECT_GT(enReversa, 5);
    EXPECT_LE(enReversa, 12.5);
    EXPECT_LT(avance(d, inicio), -2);

    pulsar(sim, "PanelCajaMarcha/Arriba");  // neutral
    ASSERT_EQ(indicador(sim), "N");
    sim.send({{"seconds", 1}});
    EXPECT_TRUE(sinPar(sim)) << "neutral kept reversing";

    const PoseE2E enNeutra = d.pose("#Player");
    pulsar(sim, "PanelCajaMarcha/Arriba");  // drive
    ASSERT_EQ(indicador(sim), "1");
    sim.send({{"seconds", 6}});
    EXPECT_GT(avance(d, enNeutra), 2) << "drive must pull forward, not go on in reverse";
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// The README's instructions name exactly what the selector's read-out shows.
TEST(ConduccionE2E, GearReadOutAndTheReadmeSayTheSameThing) {
    SimProcess sim({"--memory-prefs"});
    cargarNivel(sim);
    std::set<std::string> vistos;
    arrancar(sim);
    vistos.insert(indicador(sim));
    for (const char* b : {"Abajo", "Abajo", "Arriba", "Arriba", "Arriba"}) {
        pulsar(sim, std::string("PanelCajaMarcha/") + b);
        sim.send({{"frames", 1}});
        vistos.insert(indicador(sim));
    }
    EXPECT_EQ(vistos, (std::set<std::string>{"P", "R", "N", "1"}));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();

    std::ifstream f(std::string(RIGPARK_ASSETS) + "/../README.md");
    ASSERT_TRUE(f) << "README.md next to the assets";
    std::stringstream leido;
    leido << f.rdbuf();
    const std::string readme = leido.str();
    for (const std::string& v : vistos) EXPECT_NE(readme.find("`" + v + "`"), std::string::npos) << v;
    EXPECT_EQ(readme.find("to D"), std::string::npos) << "a D the read-out never shows";
    EXPECT_EQ(readme.find("`D`"), std::string::npos);
}

// The ignition key on the keyboard keeps the on-screen key's rules.
TEST(ConduccionE2E, KeyboardIgnitionKeepsTheKeysGuard) {
    SimProcess sim({"--memory-prefs"});
    cargarNivel(sim);
    tecla(sim, "e");
    sim.send({{"seconds", 1}});
    tecla(sim, "e");  // during the start: ignored
    sim.send({{"seconds", 3.3}});
    EXPECT_TRUE(entrada(sim, "encendido"));
    EXPECT_EQ(entrada(sim, "estado"), 1) << "running with the key shown as on";

    tecla(sim, "r");
    Conductor d(sim, Conductor::teclado());
    d.hold(Mando::Acelerador, true);
    sim.send({{"seconds", 3}});
    ASSERT_GT(d.kmh(), 5);
    EXPECT_FALSE(sim.ask({{"active", kMando + "Encendido"}}));
    tecla(sim, "e");  // the key is hidden while moving
    EXPECT_TRUE(entrada(sim, "encendido"));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

// Keyboard only: ignition, gear, a park in the zone, the pause; the on-screen wheel turns with the keys.
TEST(ConduccionE2E, KeyboardDrivesAWholeLevel) {
    SimProcess sim({"--memory-prefs"});
    cargarNivel(sim, 0);
    tecla(sim, "e");
    sim.send({{"seconds", 4.2}});
    ASSERT_TRUE(entrada(sim, "encendido"));
    tecla(sim, "r");
    ASSERT_EQ(indicador(sim), "1");

    // Steering ramps: a tenth of a second of D is a sixth of the lock, and the wheel image shows it.
    sim.send({{"key", "d"}, {"state", "down"}});
    sim.send({{"seconds", 0.1}});
    const double volante = entrada(sim, "volante");
    EXPECT_GT(volante, 0.1);
    EXPECT_LT(volante, 0.25);
    const double angulo =
        sim.ask({{"get", kMando + "PanelVolante/Volante"}, {"component", "Volante"}, {"field", "wheelAngle"}});
    EXPECT_GT(angulo, 10) << "the on-screen wheel turns with the keyboard";
    sim.send({{"seconds", 0.6}});
    EXPECT_EQ(entrada(sim, "volante"), 1);
    sim.send({{"key", "d"}, {"state", "up"}});
    sim.send({{"seconds", 0.5}});
    EXPECT_EQ(entrada(sim, "volante"), 0);

    Conductor d(sim, Conductor::teclado());
    ASSERT_TRUE(d.park(120)) << "the truck did not come to rest in the zone";
    tecla(sim, "escape");
    EXPECT_EQ(sim.ask({{"timeScale", true}}), 0);
    tecla(sim, "escape");
    EXPECT_EQ(sim.ask({{"timeScale", true}}), 1);
    sim.send({{"seconds", 3.5}});
    EXPECT_TRUE(sim.ask({{"active", "Interfaz/VentanaFinal/Completado"}}));
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

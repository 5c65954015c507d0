// One level played end to end through the real simulator on the real scenes and real physics:
// loading, ignition, a closed-loop drive into the zone, the hold, the result, next level, and back
// to the menu; and a level that times out.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/sim_process.h"

using nlohmann::json;

namespace {

const std::string kMando = "Interfaz/VentanaMando/";

struct Pose {
    double x, z, heading;
};

class Conductor {
public:
    explicit Conductor(SimProcess& sim) : sim_(sim) {}

    Pose pose(const std::string& path) {
        json p = sim_.ask({{"pose", path}});
        return {p["position"][0].get<double>(), p["position"][2].get<double>(), p["angles"][1].get<double>()};
    }
    double kmh() { return sim_.ask({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "velocidadActual"}}); }
    void hold(const std::string& control, bool down) {
        bool& state = held_[control];
        if (state == down) return;
        state = down;
        sim_.send({{down ? "press" : "release", kMando + control}});
    }
    void seconds(double s) { sim_.send({{"seconds", s}}); }

    // Drives along the zone's axis into its centre and stops there; false if it takes too long.
    bool park(double limitSeconds) {
        for (double t = 0; t < limitSeconds; t += 0.1) {
            Pose truck = pose("#Player"), zone = pose("#ZonaParqueo");
            double zh = zone.heading * M_PI / 180;
            Vec along{std::sin(zh), std::cos(zh)};
            double dx = truck.x - zone.x, dz = truck.z - zone.z;
            double s = dx * along.x + dz * along.z;  // negative: still before the centre
            double lateral = dx * along.z - dz * along.x;
            double remaining = -s;
            // Aim at a point on the axis a few metres ahead, so the truck lines up before it arrives.
            double aheadS = std::min(0.0, s + 9.0);
            double ax = zone.x + along.x * aheadS, az = zone.z + along.z * aheadS;
            double want = std::atan2(ax - truck.x, az - truck.z) * 180 / M_PI;
            double err = std::remainder(want - truck.heading, 360.0);
            hold("PanelFlecha/Izquierda", err < -2);
            hold("PanelFlecha/Derecha", err > 2);
            double v = kmh();
            double target = remaining < 0.25 ? 0 : std::min(14.0, 3.6 * std::sqrt(2 * 0.6 * remaining) + 1.5);
            hold("Acelerador", v < target - 1);
            hold("Freno", v > target + 1 || target == 0);
            if (target == 0 && v < 0.3 && std::abs(lateral) < 0.5) return true;
            seconds(0.1);
        }
        return false;
    }

private:
    struct Vec {
        double x, z;
    };
    SimProcess& sim_;
    std::map<std::string, bool> held_;
};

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

    startEngineAndSelectDrive(sim);
    Conductor driver(sim);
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
    sim.send({{"press", "Interfaz/VentanaFinal/Siguiente"}});
    sim.send({{"release", "Interfaz/VentanaFinal/Siguiente"}});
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
    sim.send({{"setInt", {{"primerPartida", 5}, {"nivelActual", 1}, {"nivelDisponible", 2}, {"premium", 40}}}});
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
    EXPECT_EQ(sim.finish(), 0) << sim.errors();
}

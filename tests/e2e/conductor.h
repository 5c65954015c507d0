#pragma once
// A closed-loop driver for end-to-end runs: reads the truck's and the zone's poses through the
// simulator and holds throttle, brake and steering to bring the truck to rest in the zone. The
// controls it holds are named by role, so the same driver plays with the cockpit or the keyboard.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "e2e/sim_process.h"

struct PoseE2E {
    double x, z, heading;
};

// Which pedal or arrow the driver holds or lets go.
enum class Mando { Acelerador, Freno, Izquierda, Derecha };

class Conductor {
public:
    using Pulsar = std::function<void(SimProcess&, Mando, bool down)>;
    Conductor(SimProcess& sim, Pulsar pulsar) : sim_(sim), pulsar_(std::move(pulsar)) {}

    // The cockpit's on-screen pedals and arrows (the arrow control scheme).
    static Pulsar cabina() {
        return [](SimProcess& sim, Mando m, bool down) {
            static const std::map<Mando, std::string> path = {
                {Mando::Acelerador, "Acelerador"},
                {Mando::Freno, "Freno"},
                {Mando::Izquierda, "PanelFlecha/Izquierda"},
                {Mando::Derecha, "PanelFlecha/Derecha"}};
            sim.send({{down ? "press" : "release", "Interfaz/VentanaMando/" + path.at(m)}});
        };
    }
    // W, S, A and D.
    static Pulsar teclado() {
        return [](SimProcess& sim, Mando m, bool down) {
            static const std::map<Mando, std::string> key = {
                {Mando::Acelerador, "w"}, {Mando::Freno, "s"}, {Mando::Izquierda, "a"}, {Mando::Derecha, "d"}};
            sim.send({{"key", key.at(m)}, {"state", down ? "down" : "up"}});
        };
    }

    PoseE2E pose(const std::string& path) {
        nlohmann::json p = sim_.ask({{"pose", path}});
        return {p["position"][0].get<double>(), p["position"][2].get<double>(), p["angles"][1].get<double>()};
    }
    double kmh() { return sim_.ask({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "velocidadActual"}}); }
    void hold(Mando m, bool down) {
        bool& state = held_[m];
        if (state == down) return;
        state = down;
        pulsar_(sim_, m, down);
    }

    // Drives along the zone's axis into its centre and stops there; false if it takes too long.
    bool park(double limitSeconds) {
        for (double t = 0; t < limitSeconds; t += 0.1) {
            PoseE2E truck = pose("#Player"), zone = pose("#ZonaParqueo");
            double zh = zone.heading * M_PI / 180;
            double ax_ = std::sin(zh), az_ = std::cos(zh);
            double dx = truck.x - zone.x, dz = truck.z - zone.z;
            double s = dx * ax_ + dz * az_;  // negative: still before the centre
            double lateral = dx * az_ - dz * ax_;
            double remaining = -s;
            // Aim at a point on the axis a few metres ahead, so the truck lines up before it arrives.
            double aheadS = std::min(0.0, s + 9.0);
            double ax = zone.x + ax_ * aheadS, az = zone.z + az_ * aheadS;
            double want = std::atan2(ax - truck.x, az - truck.z) * 180 / M_PI;
            double err = std::remainder(want - truck.heading, 360.0);
            hold(Mando::Izquierda, err < -2);
            hold(Mando::Derecha, err > 2);
            double v = kmh();
            double target = remaining < 0.25 ? 0 : std::min(14.0, 3.6 * std::sqrt(2 * 0.6 * remaining) + 1.5);
            hold(Mando::Acelerador, v < target - 1);
            hold(Mando::Freno, v > target + 1 || target == 0);
            if (target == 0 && v < 0.3 && std::abs(lateral) < 0.5) return true;
            sim_.send({{"seconds", 0.1}});
        }
        return false;
    }

private:
    SimProcess& sim_;
    Pulsar pulsar_;
    std::map<Mando, bool> held_;
};

#pragma once
// A closed-loop driver for end-to-end runs: reads the truck's and the zone's poses through the
// simulator and holds throttle, brake and steering to bring the truck to rest in the zone, along the
// level's own authored route (tests/data/autopiloto.json), so it keeps reaching the bay when a
// layout changes. The controls it holds are named by role, so the same driver plays with the
// cockpit or the keyboard.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/autopiloto.h"
#include "e2e/camino.h"
#include "e2e/sim_process.h"

// The level the save names loaded past its loading board, its engine started with E and first gear
// put in with R, as a player at the keyboard starts a drive.
inline void arrancarConTeclas(SimProcess& sim) {
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.3}});
    for (const char* k : {"e", "r"}) {
        sim.send({{"key", k}, {"state", "down"}});
        sim.send({{"frames", 1}});
        sim.send({{"key", k}, {"state", "up"}});
        // The starter turns for a few seconds before the engine runs.
        if (*k == 'e') sim.send({{"seconds", 4.2}});
    }
}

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

    // Follows the level's forward route to the start of the zone's axis, then drives down the axis
    // into the zone's centre and stops there; false if it takes too long.
    bool park(double limitSeconds) {
        double t = 0;
        return followRoute(limitSeconds, t) && approach(limitSeconds, t);
    }

private:
    // Metres of straight axis before the zone's centre the route hands over at.
    static constexpr double kEntry = 20;

    // The points of the level's leading forward legs, for the level the save names.
    std::vector<Punto2> route() {
        static const DatosAutopiloto datos =
            DatosAutopiloto::cargar(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json");
        const int level = sim_.ask({{"prefs", {"nivelActual"}}})["nivelActual"];
        std::vector<Punto2> points;
        for (const TramoRuta& leg : datos.niveles.at(std::size_t(level)).ruta) {
            if (leg.modo != 'D') break;
            points.insert(points.end(), leg.puntos.begin(), leg.puntos.end());
        }
        return points;
    }

    void steerTowards(const PoseE2E& truck, double x, double z) {
        double want = std::atan2(x - truck.x, z - truck.z) * 180 / M_PI;
        double err = std::remainder(want - truck.heading, 360.0);
        hold(Mando::Izquierda, err < -2);
        hold(Mando::Derecha, err > 2);
    }
    // Returns the speed it read.
    double speedTowards(double target) {
        double v = kmh();
        hold(Mando::Acelerador, v < target - 1);
        hold(Mando::Freno, v > target + 1 || target == 0);
        return v;
    }

    // Pursues a point some metres on along the route until the truck reaches the axis's start.
    bool followRoute(double limitSeconds, double& t) {
        PoseE2E truck = pose("#Player"), zone = pose("#ZonaParqueo");
        double zh = zone.heading * M_PI / 180;
        Punto2 entry{zone.x - std::sin(zh) * kEntry, zone.z - std::cos(zh) * kEntry};
        std::vector<Punto2> points{{truck.x, truck.z}};
        for (const Punto2& p : route())
            if (std::hypot(p.x - zone.x, p.z - zone.z) > kEntry + 2) points.push_back(p);
        points.push_back(entry);
        Camino way(points);
        for (; t < limitSeconds; t += 0.1) {
            truck = pose("#Player");
            const Punto2 here{truck.x, truck.z};
            way.avanzar(here);
            if (way.restante(here) < 1) return true;
            const Punto2 aim = way.objetivo(here, 8);
            steerTowards(truck, aim.x, aim.z);
            speedTowards(10);
            sim_.send({{"seconds", 0.1}});
        }
        return false;
    }

    // Along the zone's axis into its centre, to rest there.
    bool approach(double limitSeconds, double& t) {
        for (; t < limitSeconds; t += 0.1) {
            PoseE2E truck = pose("#Player"), zone = pose("#ZonaParqueo");
            double zh = zone.heading * M_PI / 180;
            double ax_ = std::sin(zh), az_ = std::cos(zh);
            double dx = truck.x - zone.x, dz = truck.z - zone.z;
            double s = dx * ax_ + dz * az_;  // negative: still before the centre
            double lateral = dx * az_ - dz * ax_;
            double remaining = -s;
            // Aim at a point on the axis a few metres ahead, past the centre at the end, so the truck
            // lines up with the axis and stays square to it as it stops.
            double aheadS = s + 9.0;
            steerTowards(truck, zone.x + ax_ * aheadS, zone.z + az_ * aheadS);
            double target = remaining < 0.25 ? 0 : std::min(9.0, 3.6 * std::sqrt(2 * 0.6 * remaining) + 1.5);
            double v = speedTowards(target);
            if (target == 0 && v < 0.3 && std::abs(lateral) < 0.5) return true;
            sim_.send({{"seconds", 0.1}});
        }
        return false;
    }

    SimProcess& sim_;
    Pulsar pulsar_;
    std::map<Mando, bool> held_;
};

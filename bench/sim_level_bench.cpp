// The headless simulator driving each map's busiest level for 300 s of game time: engine on, first
// gear, full throttle and the wheel held to the right, so the rig circles, meets walls and props
// and pushes against them. Counter `realtime_ratio` is game time over wall time. Goal: ≥ 1000 ×.
// The busiest level of a map is the one whose content has the most objects in the driving scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr double kDriveSeconds = 300;
const std::string kMando = "Interfaz/VentanaMando/";

const json* child(const json& objects, const std::string& name) {
    for (const json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

int countObjects(const json& o) {
    int n = 1;
    for (const json& c : o.value("children", json::array())) n += countObjects(c);
    return n;
}

struct BusiestLevel {
    int map = 0;
    int level = -1;
    int objects = 0;
};

// Levels are listed map by map, the same number on each.
std::vector<BusiestLevel> busiestLevels(std::string& error) {
    std::ifstream in(std::string(RIGPARK_ASSETS) + "/scenes/Escenario.json");
    json scene = json::parse(in, nullptr, false);
    const json* niveles = scene.is_discarded() ? nullptr : child(scene["objects"], "Niveles");
    const json* contenido = niveles ? child((*niveles)["children"], "Contenido") : nullptr;
    if (!contenido) {
        error = "scenes/Escenario.json has no Niveles/Contenido";
        return {};
    }
    std::size_t levels = 0, maps = 0;
    for (const json& c : (*niveles)["components"])
        if (c.value("type", "") == "CargarNivel") {
            levels = c.value("Nivel", json::array()).size();
            maps = c.value("Mapa", json::array()).size();
        }
    if (levels == 0 || maps == 0 || levels % maps != 0) {
        error = "Niveles/CargarNivel does not list levels map by map";
        return {};
    }
    std::vector<BusiestLevel> out(maps);
    for (std::size_t i = 0; i < levels; ++i) {
        const json* n = child((*contenido)["children"], "N" + std::to_string(i));
        const int objects = n ? countObjects(*n) : 0;
        BusiestLevel& b = out[i / (levels / maps)];
        b.map = static_cast<int>(i / (levels / maps));
        if (objects > b.objects) b = {b.map, static_cast<int>(i), objects};
    }
    return out;
}

std::string line(const json& j) { return j.dump() + "\n"; }

// Everything up to the moment the pedal goes down, then `drive` seconds of driving.
std::string script(int level, double drive) {
    std::string s;
    s += line({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", level}, {"nivelDisponible", 36}, {"control", 1}}}});
    s += line({{"scene", "Escenario"}});
    s += line({{"frames", 1}});
    s += line({{"seconds", 1.5}});
    // No time-out: the drive goes on for the whole run.
    s += line({{"set", "Escenario"}, {"component", "ControlParqueo"}, {"field", "tiempoLimite"}, {"value", 1e5}});
    s += line({{"press", kMando + "Encendido"}});
    s += line({{"release", kMando + "Encendido"}});
    s += line({{"seconds", 4.2}});
    s += line({{"press", kMando + "PanelCajaMarcha/Arriba"}});
    s += line({{"release", kMando + "PanelCajaMarcha/Arriba"}});
    s += line({{"press", kMando + "Acelerador"}});
    s += line({{"press", kMando + "PanelFlecha/Derecha"}});
    if (drive > 0) {
        s += line({{"seconds", 5}});
        s += line({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "velocidadActual"}});
        s += line({{"seconds", drive - 5}});
        s += line({{"pose", "#Player"}});
    }
    return s;
}

// Milliseconds for the script, or negative when it failed (its errors in `err`).
double run(const std::string& text, std::string& output, std::string& errors) {
    SimOptions o;
    o.assetsDir = RIGPARK_ASSETS;
    o.memoryPrefs = true;
    std::istringstream in(text);
    std::ostringstream out, err;
    const Clock::time_point t = Clock::now();
    const int status = runSim(o, in, out, err);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    output = out.str();
    errors = err.str();
    return status == 0 ? ms : -1;
}

void BM_SimDrivesBusiestLevel(benchmark::State& state) {
    std::string error;
    const std::vector<BusiestLevel> levels = busiestLevels(error);
    const auto map = static_cast<std::size_t>(state.range(0));
    if (map >= levels.size()) {
        state.SkipWithError(error.empty() ? "no such map" : error.c_str());
        return;
    }
    const BusiestLevel& b = levels[map];
    double driveMs = 0, kmh = 0;
    for (auto _ : state) {
        std::string out, err;
        const double setUp = run(script(b.level, 0), out, err);
        const double total = setUp < 0 ? -1 : run(script(b.level, kDriveSeconds), out, err);
        if (total < 0) {
            state.SkipWithError(("level " + std::to_string(b.level) + ": " + err).c_str());
            return;
        }
        driveMs += total - setUp;
        // The first reply is the speed read five seconds into the drive.
        std::istringstream replies(out);
        std::string first;
        std::getline(replies, first);
        const json reply = json::parse(first, nullptr, false);
        kmh = reply.is_object() && reply.value("value", json()).is_number() ? reply["value"].get<double>() : -1;
    }
    const double ms = driveMs / static_cast<double>(state.iterations());
    state.counters["level"] = b.level;
    state.counters["objects"] = b.objects;
    state.counters["drive_ms"] = ms;
    state.counters["realtime_ratio"] = kDriveSeconds * 1000 / ms;
    state.counters["kmh_after_5s"] = kmh;
}
BENCHMARK(BM_SimDrivesBusiestLevel)->DenseRange(0, 2)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

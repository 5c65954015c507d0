// The headless simulator driving every level the autopilot knows, along the level's own route: the
// starter truck starts its engine, drives each leg forward and back through the route's points,
// couples the trailer where the level has one and tows it into the zone. The drive is found once
// per level by the autopilot in a closed loop through the simulator process; its input lines (keys
// and frames, none of its queries) are then played by `runSim` in process and timed, so the figure
// is the simulator's alone. Counter `realtime_ratio` is driven game time over wall time, counted
// from the first press of the throttle; the set-up before it (scene load, ignition) is taken off.
// The levels and their routes are read from the autopilot's data at start, whatever they are.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim.h"
#include "e2e/autopiloto.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kCamion = 0;  // the starter truck, which every level opens with

const DatosAutopiloto* datos(std::string& error) {
    static std::string fallo;
    static const std::unique_ptr<DatosAutopiloto> d = [] {
        try {
            return std::make_unique<DatosAutopiloto>(DatosAutopiloto::cargar(std::string(RIGPARK_TEST_DATA) + "/autopiloto.json"));
        } catch (const std::exception& e) {
            fallo = std::string("tests/data/autopiloto.json: ") + e.what();
            return std::unique_ptr<DatosAutopiloto>();
        }
    }();
    error = fallo;
    return d.get();
}

bool esConsulta(const json& line) {
    for (const char* k : {"get", "pose", "active", "find", "text", "enabled", "prefs", "log", "timeScale", "sceneName"})
        if (line.contains(k)) return true;
    return false;
}

double segundosDe(const json& line, double dt) {
    if (line.contains("frames")) return line["frames"].get<double>() * dt;
    if (line.contains("seconds")) return line["seconds"].get<double>();
    return 0;
}

// One level's recorded drive, as two scripts: the set-up alone, and the set-up plus the drive with
// one pose query where the autopilot last read the truck's pose, to check the replay kept to it.
struct Recorrido {
    std::string error;
    std::string preparacion, completo;
    json poseEsperada;
    double segundos = 0;  // game time driven after the set-up
    double kmhMedia = 0, enMarcha = 0;  // mean speed read by the autopilot, and the share above 1 km/h
    bool aparcado = false, remolque = false, enganchado = false;
};

Recorrido grabar(int nivel, double dt) {
    Recorrido r;
    const DatosAutopiloto* d = datos(r.error);
    if (!d) return r;
    const NivelAutopiloto* n = nullptr;
    for (const NivelAutopiloto& x : d->niveles)
        if (x.nivel == nivel) n = &x;
    if (!n || d->camiones.size() <= std::size_t(kCamion)) {
        r.error = "the autopilot's data has no level " + std::to_string(nivel) + " or no starter truck";
        return r;
    }
    std::vector<SimProcess::Exchange> guion;
    OpcionesAutopiloto o;
    o.guion = &guion;
    ResultadoAutopiloto res;
    try {
        res = conducirNivel(*n, kCamion, d->camiones[std::size_t(kCamion)], o);
    } catch (const std::exception& e) {
        r.error = std::string("the autopilot's drive failed: ") + e.what();
        return r;
    }
    r.aparcado = res.aparcado;
    r.remolque = n->remolque;
    std::size_t inicio = guion.size(), ultimaPose = guion.size();
    for (std::size_t i = 0; i < guion.size(); ++i) {
        const json& l = guion[i].line;
        if (inicio == guion.size() && l.value("key", "") == "w" && l.value("state", "") == "down") inicio = i;
        if (l.value("pose", "") == "#Player") ultimaPose = i;
    }
    if (inicio == guion.size() || ultimaPose == guion.size() || ultimaPose < inicio) {
        r.error = "the autopilot never pressed the throttle on level " + std::to_string(nivel);
        return r;
    }
    double kmh = 0;
    int lecturas = 0, moviendo = 0;
    for (std::size_t i = 0; i < guion.size(); ++i) {
        const json& l = guion[i].line;
        const std::string text = l.dump() + "\n";
        if (i == ultimaPose) {
            r.completo += text;
            r.poseEsperada = guion[i].value;
            continue;
        }
        if (esConsulta(l)) {
            if (i >= inicio && l.value("field", "") == "velocidadActual" && guion[i].value.is_number()) {
                const double v = std::fabs(guion[i].value.get<double>());
                kmh += v;
                ++lecturas;
                moviendo += v > 1 ? 1 : 0;
            }
            if (l.value("field", "") == "enganchado" && guion[i].value.is_boolean())
                r.enganchado = r.enganchado || guion[i].value.get<bool>();
            continue;
        }
        (i < inicio ? r.preparacion : r.completo) += text;
        if (i >= inicio) r.segundos += segundosDe(l, dt);
    }
    r.completo = r.preparacion + r.completo;
    r.kmhMedia = lecturas ? kmh / lecturas : 0;
    r.enMarcha = lecturas ? double(moviendo) / lecturas : 0;
    return r;
}

// Each level's drive is recorded once per process, however many repetitions time it.
const Recorrido& recorrido(int nivel, double dt) {
    static std::map<int, Recorrido> grabados;
    auto it = grabados.find(nivel);
    if (it == grabados.end()) it = grabados.emplace(nivel, grabar(nivel, dt)).first;
    return it->second;
}

// Milliseconds for the script, or negative when it failed (its errors in `errors`).
double ejecutar(const SimOptions& o, const std::string& text, std::string& output, std::string& errors) {
    std::istringstream in(text);
    std::ostringstream out, err;
    const Clock::time_point t = Clock::now();
    const int status = runSim(o, in, out, err);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    output = out.str();
    errors = err.str();
    return status == 0 ? ms : -1;
}

bool mismaPose(const json& a, const json& b) {
    if (!a.is_object() || !b.is_object() || !a.contains("position") || !b.contains("position")) return false;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a["position"][k].get<double>() - b["position"][k].get<double>()) > 1e-3) return false;
    return true;
}

void BM_SimDrivesLevel(benchmark::State& state) {
    const int nivel = int(state.range(0));
    SimOptions o;
    o.assetsDir = RIGPARK_ASSETS;
    o.memoryPrefs = true;
    const Recorrido& r = recorrido(nivel, o.dt);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    double driveMs = 0;
    for (auto _ : state) {
        std::string out, err;
        const double preparacion = ejecutar(o, r.preparacion, out, err);
        const double total = preparacion < 0 ? -1 : ejecutar(o, r.completo, out, err);
        if (total < 0) {
            state.SkipWithError(("level " + std::to_string(nivel) + ": " + err).c_str());
            return;
        }
        const json reply = json::parse(out, nullptr, false);
        if (reply.is_discarded() || !mismaPose(reply.value("value", json()), r.poseEsperada)) {
            state.SkipWithError(("level " + std::to_string(nivel) + ": the replayed drive left the autopilot's path").c_str());
            return;
        }
        driveMs += total - preparacion;
    }
    const double ms = driveMs / double(state.iterations());
    state.counters["drive_s"] = r.segundos;
    state.counters["drive_ms"] = ms;
    state.counters["realtime_ratio"] = r.segundos * 1000 / ms;
    state.counters["mean_kmh"] = r.kmhMedia;
    state.counters["moving_share"] = r.enMarcha;
    state.counters["parked"] = r.aparcado;
    if (r.remolque) state.counters["coupled"] = r.enganchado;
}

// One benchmark per level in the autopilot's data, so a level added or removed there needs no edit here.
const bool registrados = [] {
    std::string error;
    const DatosAutopiloto* d = datos(error);
    std::vector<int> niveles;
    if (d)
        for (const NivelAutopiloto& n : d->niveles) niveles.push_back(n.nivel);
    if (niveles.empty()) niveles.push_back(-1);  // reports the error
    for (int n : niveles)
        benchmark::RegisterBenchmark("BM_SimDrivesLevel", BM_SimDrivesLevel)
            ->Arg(n)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

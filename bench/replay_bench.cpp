// The input log's size and cost: one minute of driving recorded, in bytes, next to a plain log of a
// fixed 10-byte record per frame (delta, steering, an event mask); and the minute's frames with the
// recorder against the same frames without it. Two drives: a keyboard drive at the scripted fixed
// step, and the worst a player makes, the on-screen wheel moving every frame on a changing clock.
// stored_bytes is the whole stored run (sheet, log and the ghost's pose track) of the 66 s scene.
#include <benchmark/benchmark.h>

#include "app/game_components.h"
#include "controls/entrada.h"
#include "controls/mando_conduccion.h"
#include "engine/headless/headless_platform.h"
#include "replay/repeticion.h"
#include "support/truck_test_scene.h"

namespace {

constexpr int kFramesPerMinute = 3600;  // at the scripted 1/60 s
constexpr double kPlainBytesPerFrame = 10;

struct Minuto {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    Entrada* entrada = nullptr;
    Repeticion* grabacion = nullptr;

    bool cargar(benchmark::State& state, bool grabar) {
        juego.prefs().setInt("control", 1);
        std::string err;
        if (!loadTruckTestScene(juego.engine(), err)) {
            state.SkipWithError(err.c_str());
            return false;
        }
        Scene& s = *juego.engine().scene();
        if (grabar) grabacion = s.find("Escenario")->add<Repeticion>();
        juego.engine().frame(1 / 60.f);
        entrada = s.find("Escenario")->getComponent<Entrada>();
        entrada->_Encendido();
        for (int i = 0; i < 300; ++i) juego.engine().frame(1 / 60.f);
        return true;
    }

    // One minute of frames. Keyboard: steering keys held for two seconds each way with pauses, the
    // throttle and brake pressed now and then. Wheel: a steering value and a frame time that differ
    // in every frame.
    void conducir(bool rueda) {
        Engine& motor = juego.engine();
        for (int i = 0; i < kFramesPerMinute; ++i) {
            MandoConduccion m;
            const int fase = (i / 120) % 4;
            m.acelerar = (i / 300) % 2 == 0;
            m.frenar = !m.acelerar && (i / 150) % 2 == 0;
            if (rueda) {
                entrada->volante = float((i * 37) % 200 - 100) / 100;
            } else {
                m.girar = fase == 1 ? 1.0f : fase == 3 ? -1.0f : 0.0f;
                m.girarTeclas = m.girar != 0;
            }
            entrada->aplicarMando(m);
            motor.frame(rueda ? 0.0145f + float(i % 13) * 0.0003f : 1 / 60.f);
        }
    }
};

void BM_ReplayMinute(benchmark::State& state) {
    const bool grabar = state.range(0) != 0, rueda = state.range(1) != 0;
    double bytes = 0, guardado = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Minuto m;
        if (!m.cargar(state, grabar)) return;
        const std::size_t antes = grabar ? m.grabacion->registro().bytes().size() : 0;
        state.ResumeTiming();
        m.conducir(rueda);
        state.PauseTiming();
        if (grabar) {
            bytes = double(m.grabacion->registro().bytes().size() - antes);
            // What the store keeps: the sheet, the log and the pose track of the whole scene.
            guardado = double(guardarRecorrido(FichaRecorrido{}, m.grabacion->registro(), m.grabacion->pista()).size());
        }
        state.ResumeTiming();
    }
    if (grabar) {
        state.counters["bytes_per_minute"] = bytes;
        state.counters["plain_bytes_per_minute"] = kPlainBytesPerFrame * kFramesPerMinute;
        state.counters["ratio_to_plain"] = bytes / (kPlainBytesPerFrame * kFramesPerMinute);
        state.counters["stored_bytes"] = guardado;
    }
}
// Args: recorder on, wheel drive.
BENCHMARK(BM_ReplayMinute)->ArgNames({"recorder", "wheel"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

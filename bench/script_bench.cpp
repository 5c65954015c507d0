// Frame rate of the real game played by script (`rigpark --script`'s runner and window host) on
// level 1 of the driving scene at 1280x720, Mesa's software rasteriser with two threads, next to
// the plain game loop on the same window and level in the same run: blocks of 60 frames each way,
// alternated, medians of the per-frame time, and their ratio. A script line per frame plus a query
// every frame is what a closed-loop test sends; the runner's share should stay a rounding error
// beside the drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/physics_choice.h"
#include "offscreen_game.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_ScriptedGameVsPlainLoop(benchmark::State& state) {
    std::string error;
    auto p = WindowPlatform::create(offscreenWindowOptions(), registerGameComponents, makeSimPhysics(), error);
    if (!p) {
        state.SkipWithError(error.c_str());
        return;
    }
    WindowScriptHost host(*p);
    // Level 1 loaded and past its loading window, the engine running, the truck idling.
    int status = playScript(host,
        "{\"setInt\":{\"primerPartida\":5,\"tutorial\":5,\"nivelActual\":1,\"nivelDisponible\":2,\"calidad\":2}}\n"
        "{\"scene\":\"Escenario\"}\n{\"seconds\":1.5}\n"
        "{\"press\":\"Interfaz/VentanaMando/Encendido\"}\n{\"release\":\"Interfaz/VentanaMando/Encendido\"}\n"
        "{\"seconds\":4.5}\n");
    if (status != 0 || p->window().drawableWidth() != 1280) {
        state.SkipWithError("the level did not load at 1280x720");
        return;
    }
    constexpr int kBlock = 60;
    std::string block;
    for (int i = 0; i < kBlock; ++i)
        block += "{\"frames\":1}\n{\"get\":\"#Player\",\"component\":\"ControlVehiculo\",\"field\":\"velocidadActual\"}\n";

    std::vector<double> plainMs, scriptMs;
    auto timed = [&](auto&& run) {
        Clock::time_point t0 = Clock::now();
        run();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kBlock;
    };
    auto plainBlock = [&] { for (int i = 0; i < kBlock; ++i) p->frame(1.0f / 60); };
    auto scriptBlock = [&] { playScript(host, block); };
    bool plainFirst = true;
    for (auto _ : state) {
        // Either order in turn, so neither side always follows the other's caches.
        if (plainFirst) {
            plainMs.push_back(timed(plainBlock));
            scriptMs.push_back(timed(scriptBlock));
        } else {
            scriptMs.push_back(timed(scriptBlock));
            plainMs.push_back(timed(plainBlock));
        }
        plainFirst = !plainFirst;
    }
    const double plain = median(plainMs), scripted = median(scriptMs);
    state.counters["plain_fps"] = plain > 0 ? 1000 / plain : 0;
    state.counters["script_fps"] = scripted > 0 ? 1000 / scripted : 0;
    state.counters["plain_median_ms"] = plain;
    state.counters["script_median_ms"] = scripted;
    state.counters["ratio"] = plain > 0 ? scripted / plain : 0;  // the script's frame time over the plain loop's
}
BENCHMARK(BM_ScriptedGameVsPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

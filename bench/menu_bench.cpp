// Frame rate of the real main menu at 1920x1080 on Mesa's software rasteriser (llvmpipe, two
// threads), as a returning player sees it: the garage window over the turntable with the chosen
// truck, the sky, the coin and tab bars and the focus frame. Goal: 60 frames per second or more
// (median frame 16.7 ms or less). Baseline, measured in the same run: the same window clearing an
// empty scene, so `ratio` tells what the menu itself costs over the bare frame. The goal holds at the
// first-run quality level (2); levels 0 and 1 are shown for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "offscreen_game.h"
#include "platform/prefs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoalMs = 1000.0 / 60;

std::unique_ptr<WindowPlatform> openMenu(bool empty, int quality, std::string& error) {
    WindowOptions o = offscreenWindowOptions();
    o.window.width = 1920;
    o.window.height = 1080;
    auto p = WindowPlatform::create(o, registerGameComponents, nullptr, error);
    if (!p) return p;
    Engine& e = p->engine();
    // The second visit opens on the garage; the settings apply the stored quality level.
    e.services().prefs.setInt("primerPartida", 5);
    e.services().prefs.setInt("primerInicioMenu", 5);
    e.services().prefs.setInt("calidad", quality);
    bool ok = empty ? e.loadSceneJsonNow("Vacia", nlohmann::json::parse(
                                                      R"({"objects":[{"name":"Camara","components":[{"type":"Camera"}]}]})"),
                                         "bench", error)
                    : e.loadSceneNow("Menu", error);
    if (!ok) p.reset();
    return p;
}

double frames(WindowPlatform& p, benchmark::State* state, int n) {
    for (int i = 0; i < 10; ++i) p.frame(1.0f / 60);  // warm caches and shader variants
    glFinish();
    std::vector<double> ms;
    auto one = [&] {
        Clock::time_point t0 = Clock::now();
        p.frame(1.0f / 60);
        glFinish();  // count the rasteriser's work, not only its queueing
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    if (state)
        for (auto _ : *state) one();
    else
        for (int i = 0; i < n; ++i) one();
    return median(ms);
}

void BM_MenuFrame1080p(benchmark::State& state) {
    std::string error;
    double baseline = 0;
    {
        auto empty = openMenu(true, int(state.range(0)), error);
        if (!empty) {
            state.SkipWithError(error.c_str());
            return;
        }
        baseline = frames(*empty, nullptr, 120);
    }
    auto p = openMenu(false, int(state.range(0)), error);
    if (!p) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double med = frames(*p, &state, 0);
    state.counters["median_ms"] = med;
    state.counters["fps"] = med > 0 ? 1000.0 / med : 0;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"] = baseline > 0 ? med / baseline : 0;
    state.counters["triangles"] = double(p->renderer().stats().triangles);
    state.counters["widget_quads"] = p->widgetRenderer().quadsLastFrame();
}
BENCHMARK(BM_MenuFrame1080p)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

// Frame rate of the real renderer on Mesa's software rasteriser (llvmpipe, two threads) at
// 1280x720: the driving-test scene (a truck, a parking bay, props and trees, about 2,000 lit
// triangles, plus the cockpit widgets and a minimap camera) at each quality level. The goal is 60
// frames per second or more at level 2. Also the time from start-up to the first finished frame,
// in process and as a whole `rigpark` run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "offscreen_game.h"
#include "heap_count.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<WindowPlatform> openScene(int quality, std::string& error) {
    WindowOptions o = offscreenWindowOptions(RIGPARK_WINDOW_TESTS "/assets");
    o.quality = quality;
    auto p = WindowPlatform::create(o, registerGameComponents, nullptr, error);
    if (p && !p->engine().loadSceneNow("Vista", error)) p.reset();
    return p;
}

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    auto p = openScene(int(state.range(0)), error);
    if (!p) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The second argument forces multisampling even where the renderer would skip it.
    if (state.range(1)) p->renderer().allowSoftwareMultisampling(true);
    for (int i = 0; i < 10; ++i) p->frame(1.0f / 60);  // warm caches and shader variants
    glFinish();
    std::vector<double> ms;
    ms.reserve(4096);
    long heap = 0, frames = 0;
    const long storage = p->renderer().instanceStorageCalls() + p->widgetRenderer().vertexStorageCalls();
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        const long before = heapAllocations();
        p->frame(1.0f / 60);
        glFinish();  // count the rasteriser's work, not only its queueing
        heap += heapAllocations() - before;
        ++frames;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // What the drawing path allocates per frame: C++ heap blocks (the game and engine's, and the
    // renderers'), and new storage for the GL buffers refilled each frame.
    state.counters["heap_allocs_per_frame"] = frames ? double(heap) / double(frames) : 0;
    state.counters["gpu_storage_per_frame"] =
        frames ? double(p->renderer().instanceStorageCalls() + p->widgetRenderer().vertexStorageCalls() - storage) / double(frames) : 0;
    double med = median(ms);
    state.counters["median_ms"] = med;
    state.counters["fps"] = med > 0 ? 1000.0 / med : 0;
    state.counters["triangles"] = double(p->renderer().stats().triangles);
    state.counters["widget_quads"] = p->widgetRenderer().quadsLastFrame();
    state.counters["msaa"] = p->renderer().msaaSamples();
    state.counters["shadow_map"] = p->renderer().shadowMapSize();
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"quality", "forced_msaa"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// In process: window, GL context, shaders, font and icon atlas, store, scene load, first frame.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        std::string error;
        auto p = openScene(kDefaultQualityLevel, error);
        if (!p) {
            state.SkipWithError(error.c_str());
            return;
        }
        p->frame(1.0f / 60);
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A whole process: exec, dynamic loading, start-up, one frame written out as a PNG, exit.
void BM_GameProcessFirstFrame(benchmark::State& state) {
    useSoftwareGl();
    const std::string png = "/tmp/rigpark-bench-first-frame.png";
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            execl(RIGPARK_GAME, RIGPARK_GAME, "--memory-prefs", "--assets", RIGPARK_WINDOW_TESTS "/assets", "--scene",
                  "Vista", "--screenshot", png.c_str(), "--frames", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("rigpark did not exit cleanly");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    unlink(png.c_str());
}
BENCHMARK(BM_GameProcessFirstFrame)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

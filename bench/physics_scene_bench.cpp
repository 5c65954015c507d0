// The level-sized world of physics_bench.cpp built as a scene through the physics components and
// stepped by Engine::frame, against the same world on the bare physics core, alternately in the
// same run. Goal: the scene's median game step within 1.2 x the core's (the adapter's pose copies,
// wheel commands, trigger dispatch and the engine's frame around them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core_level.h"
#include "median.h"

namespace {

using namespace rigs;

constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 500;  // 10 s of game time

template <class F> double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SceneLevelVsCore(benchmark::State& state) {
    const scene_level::Layout layout = scene_level::makeLayout();
    const auto doc = scene_level::levelScene(layout);
    for (auto _ : state) {
        scene_rigs::SceneWorld scene;
        std::string err;
        if (!scene.load(doc, err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        core_level::CoreLevel core(layout, scene_level::kCells);
        for (int i = 0; i < kWarmUpSteps; ++i) {
            scene.step();
            core.step();
        }
        std::vector<double> tScene, tCore;
        tScene.reserve(kMeasuredSteps);
        tCore.reserve(kMeasuredSteps);
        double total = 0;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            tScene.push_back(seconds([&] { scene.step(); }));
            tCore.push_back(seconds([&] { core.step(); }));
            total += tScene.back();
        }
        state.SetIterationTime(total);
        const double mScene = median(tScene), mCore = median(tCore);
        state.counters["scene_median_us"] = mScene * 1e6;
        state.counters["core_median_us"] = mCore * 1e6;
        state.counters["ratio"] = mScene / mCore;
        state.counters["scene_truck_mps"] = scene.get<RigidBody>("Camion")->velocity().length();
        state.counters["core_truck_mps"] = core.truck.body->velocity().length();
    }
}
BENCHMARK(BM_SceneLevelVsCore)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SceneLevelFrame(benchmark::State& state) {
    scene_rigs::SceneWorld scene;
    std::string err;
    if (!scene.load(scene_level::levelScene(scene_level::makeLayout()), err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    scene.step(kWarmUpSteps);
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_SceneLevelFrame)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

// A level-sized physics world stepped for 10 s of game time, against the same world on stock Bullet
// with btRaycastVehicle wheels (raycast_level.h), stepped alternately in one run so both share the
// machine's state. One run per level world: no cars, parked cars, driving cars, trailer coupled.
// Goals: median game step ≤ 0.3 ms on one core; ours ≤ 1.0 × the matched Bullet world in each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core_level.h"
#include "raycast_level.h"
#include "median.h"

namespace {

using scene_level::makeLayout;
constexpr int kCellsZ = 100;  // 150 x 100 cells: 30,000 triangles
constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 500;  // 10 s of game time

template <class F>
double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PhysicsLevelVsRaycastVehicle(benchmark::State& state, core_level::Config config) {
    const scene_level::Layout layout = makeLayout();
    for (auto _ : state) {
        core_level::CoreLevel ours(layout, kCellsZ, config);
        raycast_level::RaycastLevel bullet(layout, kCellsZ, config);
        for (int i = 0; i < kWarmUpSteps; ++i) {
            ours.step();
            bullet.step();
        }
        std::vector<double> tOurs, tBullet;
        tOurs.reserve(kMeasuredSteps);
        tBullet.reserve(kMeasuredSteps);
        double total = 0;
        for (int i = 0; i < kMeasuredSteps; ++i) {
            tOurs.push_back(seconds([&] { ours.step(); }));
            tBullet.push_back(seconds([&] { bullet.step(); }));
            total += tOurs.back();
        }
        state.SetIterationTime(total);
        const double mOurs = median(tOurs), mBullet = median(tBullet);
        state.counters["ours_median_us"] = mOurs * 1e6;
        state.counters["bullet_median_us"] = mBullet * 1e6;
        state.counters["ratio"] = mOurs / mBullet;
        state.counters["ours_awake_cars"] = ours.awakeCars();
        state.counters["bullet_awake_cars"] = bullet.awakeCars();
        state.counters["ours_truck_mps"] = ours.truck.body->velocity().length();
        state.counters["bullet_truck_mps"] = bullet.truckSpeed();
    }
}

void registerLevelWorlds() {
    for (const core_level::Config& c : core_level::kConfigs)
        benchmark::RegisterBenchmark((std::string("BM_PhysicsLevelVsRaycastVehicle/") + c.name).c_str(),
                                     BM_PhysicsLevelVsRaycastVehicle, c)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}
const bool registered = (registerLevelWorlds(), true);

void BM_PhysicsGameStep(benchmark::State& state) {
    core_level::CoreLevel level(makeLayout(), kCellsZ);
    for (int i = 0; i < kWarmUpSteps; ++i) level.step();
    for (auto _ : state) level.step();
}
BENCHMARK(BM_PhysicsGameStep)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

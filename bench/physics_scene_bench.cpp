// The level-sized world of physics_bench.cpp built as a scene through the physics components and
// stepped by Engine::frame, against the same world on the bare physics core, alternately in the
// same run. Goal: the scene's median game step within 1.2 x the core's (the adapter's pose copies,
// wheel commands, trigger dispatch and the engine's frame around them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "physics/vehicle_rigs.h"
#include "physics_scene/scene_level.h"

namespace {

using namespace rigs;

constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 500;  // 10 s of game time

// The same bodies, wheels, joint and triggers made straight on the core, driven the same way.
struct CoreLevel {
    PhysicsWorld world;
    Vehicle truck;
    Trailer trailer;
    std::vector<Vehicle> cars;

    explicit CoreLevel(const scene_level::Layout& l) {
        using namespace scene_level;
        BodyDesc g;
        g.isStatic = true;
        ColliderDesc mesh;
        mesh.shape = gridMesh(kExtentX, kCells, 0, kSwell, kCells, kExtentZ);
        mesh.layer = kLayerGround;
        g.colliders.push_back(std::move(mesh));
        world.createBody(std::move(g));
        for (const Crate& c : l.crates) {
            BodyDesc d;
            d.isStatic = true;
            d.position = c.position;
            ColliderDesc box;
            box.shape = Shape::box(c.size);
            d.colliders = {box};
            world.createBody(std::move(d));
        }
        truck = makeTruck(world, l.truck);
        trailer = makeTrailer(world, truck);
        for (std::size_t i = 0; i < l.cars.size(); ++i) cars.push_back(makeCar(world, l.cars[i], {}, 300 + 10 * static_cast<int>(i)));
        for (std::size_t i = 0; i < l.triggers.size(); ++i) {
            TriggerDesc t;
            t.shape = Shape::box({6, 3, 6});
            t.position = l.triggers[i];
            t.userId = 900 + static_cast<int>(i);
            t.layer = kLayerTrigger;
            world.createTrigger(std::move(t));
        }
        truck.steer(kSteer);
    }
    void step() {
        truck.drive(std::clamp(12000.0f * (scene_level::kCruise - truck.forwardSpeed()), 0.0f, 15000.0f));
        world.step();
        benchmark::DoNotOptimize(world.triggerEvents().size());
    }
};

template <class F> double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
        CoreLevel core(layout);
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

#pragma once
// The level-sized world of the physics benchmarks (scene_level's layout: a swell of ground, 300
// crates, ten parked cars, twelve triggers, a tractor and semi-trailer driving a circle), built
// straight on the physics core and driven at cruise speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "physics/vehicle_rigs.h"
#include "physics_scene/scene_level.h"

namespace core_level {

using namespace rigs;

struct CoreLevel {
    PhysicsWorld world;
    Vehicle truck;
    Trailer trailer;
    std::vector<Vehicle> cars;

    // `cellsZ` ground cells along z (150 along x).
    CoreLevel(const scene_level::Layout& l, int cellsZ) {
        using namespace scene_level;
        BodyDesc g;
        g.isStatic = true;
        ColliderDesc mesh;
        mesh.shape = gridMesh(kExtentX, kCells, 0, kSwell, cellsZ, kExtentZ);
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

}  // namespace core_level

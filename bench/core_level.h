#pragma once
// The level-sized world of the physics benchmarks (scene_level's layout: a swell of ground, 300
// crates, twelve triggers, a tractor driving a circle, optionally its semi-trailer and ten cars),
// built straight on the physics core and driven at cruise speed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "physics/vehicle_rigs.h"
#include "physics_scene/scene_level.h"

namespace core_level {

using namespace rigs;

enum class Cars { None, Parked, Driving };

// What a level world holds besides the ground, crates, triggers and the truck.
struct Config {
    const char* name;
    bool trailer;
    Cars cars;
};

inline constexpr Config kFullLevel{"TrailerCoupled", true, Cars::Parked};
inline constexpr Config kConfigs[] = {
    {"NoCars", false, Cars::None},
    {"ParkedCars", false, Cars::Parked},
    {"DrivingCars", false, Cars::Driving},
    kFullLevel,
};

// Parked cars hold on their parking brake; driving ones head along +x down the clear lane at z = -85.
using scene_level::kCarParkBrake;
constexpr float kCarCruise = 5;       // m/s
constexpr float kCarMaxTorque = 1800;  // N·m over both driven wheels
constexpr float kTruckMaxTorque = 15000;

inline float truckTorque(float forwardSpeed) {
    return std::clamp(12000.0f * (scene_level::kCruise - forwardSpeed), 0.0f, kTruckMaxTorque);
}
inline float carTorque(float forwardSpeed) { return std::clamp(1500.0f * (kCarCruise - forwardSpeed), 0.0f, kCarMaxTorque); }
inline Quat carRotation(Cars cars) { return cars == Cars::Driving ? yawPitch(90) : Quat{}; }

struct CoreLevel {
    PhysicsWorld world;
    Vehicle truck;
    Trailer trailer;
    std::vector<Vehicle> cars;
    Config config;

    // `cellsZ` ground cells along z (150 along x).
    CoreLevel(const scene_level::Layout& l, int cellsZ, const Config& c = kFullLevel) : config(c) {
        using namespace scene_level;
        BodyDesc g;
        g.isStatic = true;
        ColliderDesc mesh;
        mesh.shape = gridMesh(kExtentX, kCells, 0, kSwell, cellsZ, kExtentZ);
        mesh.layer = kLayerGround;
        g.colliders.push_back(std::move(mesh));
        world.createBody(std::move(g));
        for (const Crate& crate : l.crates) {
            BodyDesc d;
            d.isStatic = true;
            d.position = crate.position;
            ColliderDesc box;
            box.shape = Shape::box(crate.size);
            d.colliders = {box};
            world.createBody(std::move(d));
        }
        truck = makeTruck(world, l.truck);
        if (c.trailer) trailer = makeTrailer(world, truck);
        if (c.cars != Cars::None)
            for (std::size_t i = 0; i < l.cars.size(); ++i) {
                cars.push_back(makeCar(world, l.cars[i], carRotation(c.cars), 300 + 10 * static_cast<int>(i)));
                if (c.cars == Cars::Parked) cars.back().brake(kCarParkBrake);
            }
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
        truck.drive(truckTorque(truck.forwardSpeed()));
        if (config.cars == Cars::Driving)
            for (Vehicle& car : cars) car.drive(carTorque(car.forwardSpeed()));
        world.step();
        benchmark::DoNotOptimize(world.triggerEvents().size());
    }
    int awakeCars() const {
        int n = 0;
        for (const Vehicle& car : cars) n += car.body->isSleeping() ? 0 : 1;
        return n;
    }
};

}  // namespace core_level

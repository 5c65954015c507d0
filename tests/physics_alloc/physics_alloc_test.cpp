// Steady-state stepping must not touch the heap. This binary replaces the global operator new and
// Bullet's allocator hooks with counting ones, so it is built on its own.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include "physics/vehicle_rigs.h"
#include "physics_alloc/alloc_count.h"
#include "support/counting_new.h"

namespace {

void* bulletAlloc(std::size_t n) { return counting_new::counted(n); }
void bulletFree(void* p) { std::free(p); }

}  // namespace

long allocationCount() { return counting_new::allocations(); }
void countBulletAllocations() { btAlignedAllocSetCustom(bulletAlloc, bulletFree); }

using namespace rigs;

struct AllocCase {
    const char* name;
    bool withTrailer;
    int cars;
    int triggers;
};

class SteadyState : public ::testing::TestWithParam<AllocCase> {};

TEST_P(SteadyState, StepsAllocateNothingAfterWarmUp) {
    const AllocCase& c = GetParam();
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    PhysicsWorld world;
    makeGround(world, 400, 80, 0, 1, 0.3f);
    for (int i = 0; i < 20; ++i) {
        BodyDesc d;
        d.isStatic = true;
        d.position = {-60.0f + 6.0f * static_cast<float>(i), 1, 60};
        ColliderDesc box;
        box.shape = Shape::box({2, 2, 2});
        d.colliders = {box};
        world.createBody(std::move(d));
    }
    Vehicle truck = makeTruck(world, {0, 0.05f, 0});
    Trailer trailer;
    if (c.withTrailer) trailer = makeTrailer(world, truck);
    std::vector<Vehicle> cars;
    for (int i = 0; i < c.cars; ++i) {
        cars.push_back(makeCar(world, {-30.0f + 5.0f * static_cast<float>(i), 0.6f, -30}, {}, 300 + 10 * i));
        // Falling asleep moves a body between Bullet's broadphase trees, a one-off that may take a
        // node from the heap; the steady state measured here is the awake one.
        cars.back().body->setCanSleep(false);
    }
    // Triggers along a circle the truck drives, so overlaps start and end inside the counted window.
    for (int i = 0; i < c.triggers; ++i) {
        float a = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / static_cast<float>(c.triggers);
        TriggerDesc t;
        t.shape = Shape::box({5, 3, 5});
        t.position = {22 * std::sin(a), 1.5f, 22 * std::cos(a) - 22};
        t.userId = 900 + i;
        world.createTrigger(std::move(t));
    }
    truck.steer(-12);
    long events = 0;
    auto drive = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            truck.drive(std::clamp(12000.0f * (4.0f - truck.forwardSpeed()), 0.0f, 12000.0f));
            world.step();
            events += static_cast<long>(world.triggerEvents().size());
        }
    };
    drive(100);
    const long before = allocationCount();
    drive(1000);
    const long during = allocationCount() - before;
    EXPECT_EQ(during, 0) << "heap allocations in 1000 steady steps";
    if (c.triggers > 0) {
        EXPECT_GT(events, 0) << "the drive should cross triggers";
    }
    EXPECT_GT(truck.body->velocity().length(), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyState,
                         ::testing::Values(AllocCase{"TruckAlone", false, 0, 0},
                                           AllocCase{"RigWithCarsAndTriggers", true, 4, 8}),
                         [](const auto& row) { return std::string(row.param.name); });

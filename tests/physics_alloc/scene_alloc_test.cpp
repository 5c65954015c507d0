// A level built as a scene, stepped through the engine on the Bullet back end: once warmed up, the
// frames touch the heap no more than the bare core does.
#include <gtest/gtest.h>

#include "physics_alloc/alloc_count.h"
#include "physics_scene/scene_level.h"

TEST(SceneSteadyState, EngineFramesAllocateNothingAfterWarmUp) {
    countBulletAllocations();
    scene_rigs::SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene_level::levelScene(scene_level::makeLayout()), err)) << err;
    // Long enough for the parked cars to settle and fall asleep, a one-off that may take a node from
    // the heap; the steady state measured here is the one after.
    w.step(300);
    auto triggerCalls = [&] {
        long n = 0;
        for (int i = 0; i < 12; ++i) {
            auto* c = w.get<scene_rigs::TriggerCounter>("Zona" + std::to_string(i));
            n += c->enters + c->stays + c->leaves;
        }
        return n;
    };
    const long callsBefore = triggerCalls();
    const long before = allocationCount();
    w.step(1000);
    EXPECT_EQ(allocationCount() - before, 0) << "heap allocations in 1000 steady frames";
    EXPECT_GT(triggerCalls(), callsBefore) << "the drive should cross trigger zones";
    EXPECT_GT(w.get<RigidBody>("Camion")->velocity().length(), 3.0f);
}

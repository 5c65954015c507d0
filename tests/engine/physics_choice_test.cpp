// Which physics each binary runs on: the game refuses to start on the headless stand-in.
#include <gtest/gtest.h>

#include "app/physics_choice.h"
#ifdef RIGPARK_WITH_BULLET
#include "engine/physics/bullet_backend.h"
#endif

TEST(PhysicsChoice, TheGameRunsOnBulletOrRefusesWithTheReason) {
    std::string error;
    std::unique_ptr<PhysicsBackend> physics = makeGamePhysics(error);
#ifdef RIGPARK_WITH_BULLET
    EXPECT_NE(dynamic_cast<BulletPhysics*>(physics.get()), nullptr);
    EXPECT_EQ(error, "");
#else
    EXPECT_EQ(physics, nullptr);
    EXPECT_NE(error.find("no physics"), std::string::npos) << error;
#endif
}

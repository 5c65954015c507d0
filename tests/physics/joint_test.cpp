// The six-axis joint, exercised as a semi-trailer's hitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/vehicle_rigs.h"

using namespace rigs;

namespace {

// Supplies the case name to GoogleTest, which needs it unique and without spaces.
const auto byName = [](const auto& row) { return std::string(row.param.name); };

// Distance between the two sides' views of the hitch point. It is zero for a perfectly closed
// joint, so it measures how far the solver lets the hitch drift.
float separation(const Joint& j) { return (j.anchorWorld() - j.connectedAnchorWorld()).length(); }

// Heading in degrees: 0 along +z and positive towards +x. The result stays within -180 to 180, so
// subtracting two headings is only right while the turn does not cross that limit.
float yawOf(const Body& b) {
    Vec3 f = b.toWorldDirection({0, 0, 1});
    return std::atan2(f.x, f.z) * 180.0f / std::numbers::pi_v<float>;
}

// The truck is kept from sleeping, so that changes made to the joint after it has settled act at
// once.
struct Rig {
    PhysicsWorld world;
    Vehicle truck;
    Trailer trailer;
    Rig() {
        makeGround(world, 400, 40);
        TruckNumbers n;
        n.canSleep = false;
        truck = makeTruck(world, {0, 0.05f, 0}, {}, n);
        trailer = makeTrailer(world, truck, 6000, false);
    }
    void cruise(float speed, float steer, float seconds) {
        truck.steer(steer);
        for (int i = 0; i < static_cast<int>(seconds / kGameStep); ++i) {
            // Drive grows with the missing speed and is capped at 12000: with a target of 2 m/s,
            // 1.5 m/s gives 6000 and anything from 2 m/s up gives 0. It never goes negative, so
            // the truck rolls rather than reverses when too fast.
            truck.drive(std::clamp(12000.0f * (speed - truck.forwardSpeed()), 0.0f, 12000.0f));
            world.step();
        }
    }
};

}  // namespace

struct TurnCase {
    const char* name;
    float steerDegrees;
};

class TrailerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TrailerTurn, FollowsWithoutSeparatingAndRestsWithoutJitter) {
    const TurnCase& c = GetParam();
    Rig rig;
    // Truck and trailer settle on their wheels first, so the starting yaw and separation are those
    // of a rig at rest.
    run(rig.world, 2.0f);
    float worst = separation(*rig.trailer.joint);
    const float trailerYawBefore = yawOf(*rig.trailer.vehicle.body);
    rig.truck.steer(c.steerDegrees);
    for (int i = 0; i < 1000; ++i) {
        rig.truck.drive(std::clamp(12000.0f * (2.0f - rig.truck.forwardSpeed()), 0.0f, 12000.0f));
        rig.world.step();
        // The largest gap over the whole turn is kept, since a hitch that opens briefly and closes
        // again would look fine at the end.
        worst = std::max(worst, separation(*rig.trailer.joint));
    }
    EXPECT_LT(worst, 0.02f);
    const float turned = yawOf(*rig.trailer.vehicle.body) - trailerYawBefore;
    EXPECT_GT(std::fabs(turned), 30.0f) << "the trailer swings round behind the truck";
    // The product is positive only if the trailer turned to the side steered to, so one check
    // serves left and right.
    EXPECT_GT(turned * c.steerDegrees, 0);
    EXPECT_TRUE(std::all_of(rig.trailer.vehicle.wheels.begin(), rig.trailer.vehicle.wheels.end(),
                            [](Wheel* w) { return w->isGrounded(); }));

    // The drive is set to zero before braking, so the engine does not work against the brakes.
    rig.truck.drive(0);
    rig.truck.brake(6000);
    run(rig.world, 4.0f);
    // After 4 s of braking the rig should stand still. The largest linear or angular speed of
    // either body over 100 steps shows up even a small tremble that an average would hide.
    float jitter = 0;
    for (int i = 0; i < 100; ++i) {
        rig.world.step();
        for (Body* b : {rig.truck.body, rig.trailer.vehicle.body})
            jitter = std::max({jitter, b->velocity().length(), b->angularVelocity().length()});
        worst = std::max(worst, separation(*rig.trailer.joint));
    }
    EXPECT_LT(jitter, 0.01f);
    EXPECT_LT(worst, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrailerTurn,
                         ::testing::Values(TurnCase{"Right", 25}, TurnCase{"Left", -25}), byName);

// Axis 0 is sideways and 1 is vertical.
struct MotionCase {
    const char* name;
    int axis;
    JointMotion motion;
    bool expectApart;
};

class HitchMotion : public ::testing::TestWithParam<MotionCase> {};

// The kingpin carries part of the trailer's weight, so freeing the vertical axis drops the trailer's nose.
TEST_P(HitchMotion, LinearAxisSettingTakesEffectAtRunTime) {
    const MotionCase& c = GetParam();
    Rig rig;
    // The hitch carries its load before the setting changes, so the test covers a change on a
    // working joint and not one made at creation.
    run(rig.world, 1.0f);
    rig.trailer.joint->setLinearMotion(c.axis, c.motion);
    EXPECT_EQ(rig.trailer.joint->linearMotion(c.axis), c.motion);
    run(rig.world, 2.0f);
    const float apart = separation(*rig.trailer.joint);
    if (c.expectApart)
        EXPECT_GT(apart, 0.2f);
    else
        EXPECT_LT(apart, 0.02f);
}

// Freeing an axis opens the hitch only if something pushes along it. On level ground nothing
// pushes sideways, so that case stays closed although the axis is free.
INSTANTIATE_TEST_SUITE_P(Cases, HitchMotion,
                         ::testing::Values(MotionCase{"VerticalFree", 1, JointMotion::Free, true},
                                           MotionCase{"VerticalLocked", 1, JointMotion::Locked, false},
                                           MotionCase{"SidewaysFree", 0, JointMotion::Free, false}),
                         byName);

TEST(Joint, ConnectedBodyCanBeClearedAndSetAgain) {
    Rig rig;
    run(rig.world, 1.0f);
    Joint& j = *rig.trailer.joint;
    EXPECT_EQ(j.connectedBody(), rig.truck.body);

    // Cleared, the trailer is pinned to the world where the hitch was while the truck drives off.
    j.setConnectedBody(nullptr);
    // Read after the clearing, so this is the fixed world point the joint now holds to.
    const Vec3 pin = j.connectedAnchorWorld();
    rig.cruise(2.0f, 0, 4.0f);
    EXPECT_LT((j.anchorWorld() - pin).length(), 0.03f);
    // The truck's side of the hitch must be well away from the pin; otherwise a trailer still tied
    // to a truck that hardly moved would pass as well.
    EXPECT_GT(planar(rig.truck.body->toWorldPoint(kFifthWheel), pin), 3.0f);

    // Reconnected where they now are, the two move together again.
    j.setConnectedBody(rig.truck.body);
    const float trailerStart = rig.trailer.vehicle.body->position().z;
    rig.cruise(2.0f, 0, 4.0f);
    // The two sides were over 3 m apart when reconnected, and the gap is now measured from the
    // places they had at that moment, so it stays small.
    EXPECT_LT(separation(j), 0.02f);
    // At 2 m/s for 4 s the rig can cover at most about 8 m; more than 4 shows that the trailer is
    // being pulled along and is no longer pinned.
    EXPECT_GT(rig.trailer.vehicle.body->position().z - trailerStart, 4.0f);
}

TEST(Joint, DestroyingTheConnectedBodyLeavesTheJointOnTheWorld) {
    Rig rig;
    run(rig.world, 1.0f);
    // The truck's body pointer must not be used after this. The joint has to let go of it by
    // itself, which the null check confirms.
    rig.world.destroyBody(rig.truck.body);
    EXPECT_EQ(rig.trailer.joint->connectedBody(), nullptr);
    const Vec3 before = rig.trailer.joint->anchorWorld();
    run(rig.world, 2.0f);
    // With the truck gone the trailer's front would drop if the joint had vanished too; staying
    // within 3 cm shows it still holds on to the world.
    EXPECT_LT((rig.trailer.joint->anchorWorld() - before).length(), 0.03f);
}

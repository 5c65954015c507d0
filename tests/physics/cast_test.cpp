// Ray and line casts: layer masks, the child collider hit, triggers skipped unless asked.
#include <gtest/gtest.h>

#include "physics/vehicle_rigs.h"

using namespace rigs;

namespace {

// Turns the name field of a case into the test's name, which must be unique and free of spaces.
const auto byName = [](const auto& row) { return std::string(row.param.name); };

// The ids are non-zero because 0 stands for no hit in the case table.
constexpr int kGroundId = 1;
constexpr int kLeftId = 21;   // layer default, top at y = 2
constexpr int kRightId = 22;  // layer vehicle, top at y = 3
constexpr int kTriggerId = 900;

// The crate is one static body with three colliders, so a cast must report which child it met and
// not just the body. The left child covers x from -4 to -2 and the right one from 2 to 4, leaving
// a gap at x = 0.
struct Scene {
    PhysicsWorld world;
    Body* crate = nullptr;
    Scene() {
        makeGround(world, 100, 10, 0, kGroundId);
        BodyDesc d;
        d.isStatic = true;
        d.position = {0, 0, 0};
        ColliderDesc left, right, hidden;
        left.shape = Shape::box({2, 2, 2});
        left.position = {-3, 1, 0};
        left.userId = kLeftId;
        left.layer = kLayerDefault;
        right.shape = Shape::box({2, 3, 2});
        right.position = {3, 1.5f, 0};
        right.userId = kRightId;
        right.layer = kLayerVehicle;
        hidden.shape = Shape::sphere(1);
        hidden.position = {0, 5, 0};
        hidden.userId = 23;
        // The sphere hangs in that gap at a height of 5, so a cast straight down at x = 0 would
        // stop at it if it were enabled.
        hidden.enabled = false;
        d.colliders = {left, right, hidden};
        crate = world.createBody(std::move(d));
        TriggerDesc t;
        t.shape = Shape::box({2, 2, 2});
        // The trigger stands in front of the right child and spans z from -6 to -4, so a cast
        // along +z meets it first.
        t.position = {3, 1, -5};
        t.userId = kTriggerId;
        t.layer = kLayerTrigger;
        world.createTrigger(std::move(t));
    }
};

}  // namespace

struct CastCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float length;
    std::uint32_t mask;
    bool includeTriggers;
    int expectUserId;  // 0: no hit
    float expectDistance;
};

class Casts : public ::testing::TestWithParam<CastCase> {};

// Sends the same query as a ray and as a line and expects both to agree on whether, what and how
// far.
TEST_P(Casts, HitTheRightColliderAtTheRightDistance) {
    const CastCase& c = GetParam();
    Scene s;
    CastFilter f;
    f.layerMask = c.mask;
    f.includeTriggers = c.includeTriggers;
    CastHit ray, line;
    const bool rayHit = s.world.rayCast(c.origin, c.direction, c.length, ray, f);
    // The direction is normalised so that the end point lies exactly length away from the origin,
    // whatever the vector's own size.
    const bool lineHit = s.world.lineCast(c.origin, c.origin + c.direction.normalized() * c.length, line, f);
    ASSERT_EQ(rayHit, c.expectUserId != 0);
    ASSERT_EQ(lineHit, rayHit);
    // Without a hit there is nothing meaningful in the result, so the remaining checks are
    // skipped.
    if (!rayHit) return;
    EXPECT_EQ(ray.colliderUserId, c.expectUserId);
    EXPECT_NEAR(ray.distance, c.expectDistance, 0.02f);
    EXPECT_NEAR((ray.point - c.origin).length(), ray.distance, 1e-3f);
    EXPECT_NEAR(ray.normal.length(), 1.0f, 1e-3f);
    EXPECT_LT(dot(ray.normal, c.direction), 0) << "the normal faces the cast";
    EXPECT_EQ(line.colliderUserId, ray.colliderUserId);
    EXPECT_NEAR(line.distance, ray.distance, 1e-3f);
    // A trigger has no body, so the hit carries a trigger pointer and a null body; for a solid
    // collider the body must be set.
    if (c.expectUserId == kTriggerId) {
        EXPECT_NE(ray.trigger, nullptr);
        EXPECT_EQ(ray.body, nullptr);
    } else {
        ASSERT_NE(ray.body, nullptr);
        // colliderIndex counts in the body's own collider list. For the right child that is 1,
        // which must lead back to user id 22.
        EXPECT_EQ(ray.body->collider(ray.colliderIndex).userId, c.expectUserId);
    }
}

constexpr std::uint32_t kAll = 0xffffffffu;
constexpr Vec3 kDown{0, -1, 0};

// Distances follow from the scene. From y = 10 down, the left top at 2 gives 8, the right top at 3
// gives 7 and the ground gives 10. From z = -10 forward, the trigger's face at -6 gives 4 and the
// right child's face at -1 gives 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Casts,
    ::testing::Values(
        CastCase{"DownOntoLeftChild", {-3, 10, 0}, kDown, 20, kAll, false, kLeftId, 8},
        CastCase{"DownOntoRightChild", {3, 10, 0}, kDown, 20, kAll, false, kRightId, 7},
        CastCase{"MaskSkipsRightChildToGround", {3, 10, 0}, kDown, 20, ~bit(kLayerVehicle), false, kGroundId, 10},
        CastCase{"MaskGroundOnly", {-3, 10, 0}, kDown, 20, bit(kLayerGround), false, kGroundId, 10},
        CastCase{"BetweenChildren", {0, 10, 0}, kDown, 20, kAll, false, kGroundId, 10},
        CastCase{"DisabledChildIsNotHit", {0, 10, 0}, kDown, 20, kAll, false, kGroundId, 10},
        CastCase{"TooShort", {-3, 10, 0}, kDown, 5, kAll, false, 0, 0},
        CastCase{"ThroughTriggerByDefault", {3, 1, -10}, {0, 0, 1}, 20, kAll, false, kRightId, 9},
        CastCase{"TriggerWhenAsked", {3, 1, -10}, {0, 0, 1}, 20, kAll, true, kTriggerId, 4},
        CastCase{"TriggerLayerMaskedOut", {3, 1, -10}, {0, 0, 1}, 20, ~bit(kLayerTrigger), true, kRightId, 9},
        CastCase{"NothingAbove", {0, 10, 0}, {0, 1, 0}, 20, kAll, true, 0, 0}),
    byName);

TEST(Casts, IgnoredBodyIsSeenThrough) {
    Scene s;
    CastFilter f;
    // Ignoring works on the whole body: without it this ray would stop at the right child, 7 m
    // down.
    f.ignore = s.crate;
    CastHit hit;
    ASSERT_TRUE(s.world.rayCast({3, 10, 0}, {0, -1, 0}, 20, hit, f));
    EXPECT_EQ(hit.colliderUserId, kGroundId);
}

TEST(Casts, MovedBodyIsHitWhereItNowIs) {
    Scene s;
    // No step follows the move, so the casts must already see the new pose. The second cast, at
    // the old place, checks that nothing was left behind there.
    s.crate->setPose({0, 0, 20}, {});
    CastHit hit;
    ASSERT_TRUE(s.world.rayCast({3, 10, 20}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.colliderUserId, kRightId);
    ASSERT_TRUE(s.world.rayCast({3, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.colliderUserId, kGroundId);
}

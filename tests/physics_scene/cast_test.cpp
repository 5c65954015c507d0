// Line and ray casts through the Bullet back end name the Collider component hit, skip trigger
// volumes and masked layers, and see shapes as their fields and object scale describe them.
#include <gtest/gtest.h>

#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

constexpr float kSlope = 10;  // percent, rising along +z

// The trigger, Muro and Coche stand in line along +z at 5, 10 and 20, so several rows share one
// ray and differ only in length or mask. The scaled box and the two-part body stand off to the
// sides, clear of that ray.
json castScene() {
    json suelo = object("Suelo", {}, json::array({{{"type", "MeshCollider"}, {"layer", layers::kGround},
                                                   {"extent", {80, 80}}, {"cells", 8}, {"slopePercent", kSlope}}}));
    json escalado = object("Escalado", {20, 6, 0}, json::array({box({1, 1, 1}, layers::kDefault)}));
    escalado["scale"] = vec({4, 1, 1});
    // Two colliders of one body, one at each end.
    json carro = object("Carro", {-10, 6, 0}, json::array({body(1000, {})}),
                        json::array({object("Delante", {0, 0, 1.5f}, json::array({box({2, 1, 1}, layers::kVehicle)})),
                                     object("Detras", {0, 0, -1.5f}, json::array({box({2, 1, 1}, layers::kVehicle)}))}));
    // Kinematic, so gravity does not pull the body down in the step before the casts; the rows
    // expect it at height 6. Index 0 is the body, the only component on this object.
    carro["components"][0]["isKinematic"] = true;
    return scene({suelo, escalado, carro,
                  object("Zona", {0, 6, 5}, json::array({box({4, 4, 1}, layers::kTrigger, true)})),
                  object("Muro", {0, 6, 10}, json::array({box({4, 4, 1}, layers::kDefault)})),
                  object("Coche", {0, 6, 20}, json::array({box({4, 4, 1}, layers::kVehicle)}))});
}

// The distance and normal are not checked when expect is null. Distances run to the near face:
// Muro is 1 thick and centred at z = 10, so a ray from z = 0 meets it at 9.5.
struct CastCase {
    const char* name;
    Vec3 from, direction;
    float length;
    std::uint32_t mask;
    const char* expect;  // object hit, or null for no hit
    float distance;
    Vec3 normal;
};

class SceneCasts : public ::testing::TestWithParam<CastCase> {};

}  // namespace

TEST_P(SceneCasts, HitTheRightColliderComponent) {
    const CastCase& c = GetParam();
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(castScene(), err)) << err;
    w.step();
    RaycastHit ray, line;
    bool byRay = w.physics().rayCast(c.from, c.direction, c.length, ray, c.mask);
    bool byLine = w.physics().lineCast(c.from, c.from + c.direction.normalized() * c.length, line, c.mask);
    EXPECT_EQ(byLine, byRay);
    if (!c.expect) {
        EXPECT_FALSE(byRay) << "hit " << ray.collider->gameObject().name();
        EXPECT_EQ(ray.collider, nullptr);
        return;
    }
    ASSERT_TRUE(byRay);
    EXPECT_EQ(ray.collider, w.find(c.expect)->getComponent<Collider>()) << "hit " << ray.collider->gameObject().path();
    EXPECT_EQ(line.collider, ray.collider);
    EXPECT_NEAR(ray.distance, c.distance, 0.02f);
    EXPECT_LT((ray.point - (c.from + c.direction.normalized() * ray.distance)).length(), 1e-3f);
    // The expected normal is normalised because the slope row gives (0, 1, -0.1). The 0.999 limit
    // allows about 2.6 degrees, tight enough to reject a flat normal on the 10 percent slope,
    // which would be 5.7 degrees off.
    EXPECT_GT(dot(ray.normal, c.normal.normalized()), 0.999f);
}

// At z = 30 the ground is 30 * 10 / 100 = 3 high, so a ray from 20 travels 17. Escalado's box is
// stretched to 4 and ends at x = 22, which is 18 from x = 40. Delante's outer face is at z = 1.5 +
// 0.5 = 2, which is 8 from z = 10.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneCasts,
    ::testing::Values(
        CastCase{"SkipsTheTriggerInFront", {0, 6, 0}, {0, 0, 1}, 30, layers::kAll, "Muro", 9.5f, {0, 0, -1}},
        CastCase{"TriggerAloneIsNoHit", {0, 6, 0}, {0, 0, 1}, 6, layers::kAll, nullptr, 0, {}},
        CastCase{"MaskedLayerIsSeenThrough", {0, 6, 0}, {0, 0, 1}, 30, layers::kAll & ~layers::bit(layers::kDefault),
                 "Coche", 19.5f, {0, 0, -1}},
        CastCase{"NothingOnTheMaskedLayers", {0, 6, 0}, {0, 0, 1}, 30, layers::bit(layers::kRig), nullptr, 0, {}},
        CastCase{"GroundFollowsItsSlope", {5, 20, 30}, {0, -1, 0}, 40, layers::kAll, "Suelo", 20 - 30 * kSlope / 100,
                 {0, 1, -kSlope / 100}},
        CastCase{"ObjectScaleStretchesTheBox", {40, 6, 0}, {-1, 0, 0}, 40, layers::kAll, "Escalado", 18, {1, 0, 0}},
        CastCase{"FrontChildOfABody", {-10, 6, 10}, {0, 0, -1}, 20, layers::kAll, "Carro/Delante", 8, {0, 0, 1}},
        CastCase{"RearChildOfABody", {-10, 6, -10}, {0, 0, 1}, 20, layers::kAll, "Carro/Detras", 8, {0, 0, -1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneGroundMesh, SwellStaysWithinItsHeightAndIsNotFlat) {
    SceneWorld w;
    std::string err;
    const float swell = 0.8f;
    json suelo = object("Suelo", {0, 2, 0}, json::array({{{"type", "MeshCollider"}, {"layer", layers::kGround},
                                                          {"extent", {300, 200}}, {"cells", 60}, {"undulation", swell}}}));
    ASSERT_TRUE(w.load(scene({suelo}), err)) << err;
    w.step();
    float low = 1e9f, high = -1e9f;
    // The samples stay inside the half extents of 150 and 100, so each ray must find ground.
    for (float x = -140; x <= 140; x += 7)
        for (float z = -95; z <= 95; z += 5) {
            RaycastHit hit;
            ASSERT_TRUE(w.physics().rayCast({x, 10, z}, {0, -1, 0}, 20, hit)) << x << ", " << z;
            low = std::min(low, hit.point.y);
            high = std::max(high, hit.point.y);
        }
    EXPECT_GE(low, 2 - swell - 1e-3f);
    EXPECT_LE(high, 2 + swell + 1e-3f);
    // Heights may run from 1.2 to 2.8, a spread of up to 1.6. Asking for more than 0.8 rejects a
    // flat mesh, and also a swell that only rises above or only dips below the object's height.
    EXPECT_GT(high - low, swell) << "a swell, centred on the object";
    RaycastHit outside;
    EXPECT_FALSE(w.physics().rayCast({155, 10, 0}, {0, -1, 0}, 20, outside)) << "the grid spans its extent only";
}

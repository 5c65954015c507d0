// A RigidBody's run-time operations on Bullet: forces last one game step, the object carries the
// simulated pose (under a parent too), code that moves the object moves the body, a hidden body
// leaves the world, colliders added later join it, and the drawn pose blends the last two steps.
#include <gtest/gtest.h>

#include "common/rotation.h"
#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

constexpr float kMass = 10;
constexpr float kDt = GameTime::kFixedDeltaTime;

json crate(Vec3 at) { return object("Caja", at, json::array({body(kMass, {}, 0, 0), box({1, 1, 1}, layers::kDefault)})); }

// The expected change includes gravity, because the test does not subtract it. With a mass of 10,
// Sideways gains 100 / 10 * kDt along x and still loses 9.81 * kDt in y, while HoldsAgainstGravity
// pushes up with 98.1 and nets zero.
struct ForceCase {
    const char* name;
    Vec3 force;      // added before the step
    Vec3 velocityChange;  // over that one step
};

class SceneBodyForce : public ::testing::TestWithParam<ForceCase> {};

}  // namespace

TEST_P(SceneBodyForce, LastsExactlyOneGameStep) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({crate({0, 50, 0})}), err)) << err;
    w.step();
    RigidBody& rb = *w.get<RigidBody>("Caja");
    const Vec3 before = rb.velocity();
    rb.addForce(GetParam().force);
    w.step();
    const Vec3 during = rb.velocity();
    EXPECT_LT((during - before - GetParam().velocityChange).length(), 1e-3f);
    // No force is added before this step, so gravity alone may act. In the HoldsAgainstGravity row
    // the crate starts to fall here; a force that stayed on would hold it still and fail the
    // check.
    w.step();
    EXPECT_LT((rb.velocity() - during - Vec3{0, -9.81f * kDt, 0}).length(), 1e-3f) << "gone the step after";
}

INSTANTIATE_TEST_SUITE_P(
    Forces, SceneBodyForce,
    ::testing::Values(ForceCase{"None", {}, {0, -9.81f * kDt, 0}},
                      ForceCase{"HoldsAgainstGravity", {0, kMass * 9.81f, 0}, {}},
                      ForceCase{"Sideways", {100, 0, 0}, {100 / kMass * kDt, -9.81f * kDt, 0}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneBodyPose, TheObjectFollowsTheBodyAndCodeCanMoveIt) {
    // The crate's object sits under a turned, offset parent: the body works in world space.
    SceneWorld w;
    std::string err;
    // The crate's local offset lies on the parent's turning axis, so the 90 degree turn leaves its
    // world position at (5, 20, 5). The turn matters for the velocity: were {2, 0, 0} read in the
    // parent's frame, the crate would drift along z instead of x.
    json padre = object("Padre", {5, 0, 5}, json::array(), json::array({crate({0, 20, 0})}));
    padre["rotation"] = vec({0, 90, 0});
    ASSERT_TRUE(w.load(scene({padre}), err)) << err;
    GameObject& caja = *w.find("Padre/Caja");
    RigidBody& rb = *caja.getComponent<RigidBody>();
    rb.setVelocity({2, 0, 0});
    w.step(10);
    const float t = 10 * kDt;
    EXPECT_NEAR(caja.position().x, 5 + 2 * t, 1e-3f);
    // Bullet updates velocity before position, so a stepped fall goes a little further than the
    // closed formula. With one Bullet step per game step, ten steps drop 55 * 9.81 * kDt * kDt
    // rather than 50, and the tolerance has to cover that gap.
    EXPECT_NEAR(caja.position().y, 20 - 0.5f * 9.81f * t * t, 0.02f);
    EXPECT_NEAR(caja.position().z, 5, 1e-3f);

    // Moved by code, the body starts from there and keeps its velocity.
    caja.setPosition({-30, 40, 0});
    const Vec3 v = rb.velocity();
    w.step();
    EXPECT_NEAR(caja.position().x, -30 + v.x * kDt, 1e-3f);
    // v was read before the step, so it lacks the gravity that step adds; the wider tolerance in y
    // absorbs it.
    EXPECT_NEAR(caja.position().y, 40 + v.y * kDt, 0.01f);
    RaycastHit hit;
    EXPECT_TRUE(w.physics().rayCast(caja.position() + Vec3{0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, caja.getComponent<Collider>());
}

TEST(SceneBodyPose, DrawnPoseBlendsTheLastTwoSteps) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({crate({0, 50, 0})}), err)) << err;
    GameObject& caja = *w.find("Caja");
    caja.getComponent<RigidBody>()->setVelocity({3, 0, 0});
    w.step(2);
    const Vec3 previous = caja.position();
    w.step();
    const Vec3 current = caja.position();
    // If the two poses coincided, every alpha would give the same point and the rows below would
    // prove nothing.
    ASSERT_GT((current - previous).length(), 0.05f);

    struct Row {
        float alpha;
        Vec3 expect;
    };
    for (Row r : {Row{0, previous}, Row{0.5f, (previous + current) * 0.5f}, Row{1, current}}) {
        Vec3 p;
        Quat q;
        ASSERT_TRUE(w.physics().interpolatedPose(caja, r.alpha, p, q));
        EXPECT_LT((p - r.expect).length(), 1e-4f) << "alpha " << r.alpha;
    }

    // A teleport is drawn where it lands, not swept across the level.
    caja.setPosition({100, 50, 0});
    w.step();
    Vec3 p;
    Quat q;
    // Alpha 0 is the strictest choice: it asks for the earlier pose, which would still be near x =
    // 0 if the jump were blended. The 0.1 leaves room for one step of motion at speed 3.
    ASSERT_TRUE(w.physics().interpolatedPose(caja, 0, p, q));
    EXPECT_LT((p - Vec3{100, 50, 0}).length(), 0.1f);

    GameObject* nothing = w.scene().createObject("SinCuerpo");
    EXPECT_FALSE(w.physics().interpolatedPose(*nothing, 0.5f, p, q));
    caja.setShown(false);
    EXPECT_FALSE(w.physics().interpolatedPose(caja, 0.5f, p, q)) << "a hidden body is not simulated";
}

TEST(SceneBodyPose, AHiddenBodyLeavesTheWorldUntilShown) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({crate({0, 50, 0})}), err)) << err;
    GameObject& caja = *w.find("Caja");
    w.step();
    caja.setShown(false);
    const Vec3 hidden = caja.position();
    w.step(10);
    RaycastHit hit;
    EXPECT_EQ(caja.position(), hidden) << "no gravity while hidden";
    EXPECT_FALSE(w.physics().rayCast(hidden + Vec3{0, 5, 0}, {0, -1, 0}, 10, hit)) << "nor anything to hit";

    caja.setShown(true);
    // No step runs between showing the crate and this cast, so its collider has to be back by the
    // time of the query.
    EXPECT_TRUE(w.physics().rayCast(hidden + Vec3{0, 5, 0}, {0, -1, 0}, 10, hit));
    w.step(10);
    EXPECT_LT(caja.position().y, hidden.y - 0.05f) << "falling again";
}

TEST(SceneBodyPose, AColliderAddedLaterJoinsItsBody) {
    SceneWorld w;
    std::string err;
    ASSERT_TRUE(w.load(scene({crate({0, 50, 0})}), err)) << err;
    GameObject& caja = *w.find("Caja");
    w.step();
    GameObject* extra = w.scene().createObject("Extra", &caja);
    extra->setLocalPosition({0, 0, 3});
    auto* added = static_cast<Collider*>(w.registry().create(*extra, *w.registry().find("BoxCollider")));
    w.step(60);
    // The fall must be long enough to tell the outcomes apart: the cast below then starts lower
    // than 50, while a collider left behind would stay centred close to 50.
    ASSERT_LT(caja.position().y, 45.0f);
    RaycastHit hit;
    // The z offset of 3 clears the crate's own box, which ends 0.5 from its centre, so a hit can
    // only be the added collider.
    ASSERT_TRUE(w.physics().rayCast(caja.position() + Vec3{0, 5, 3}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, added);
    EXPECT_NEAR(hit.point.y, caja.position().y + 0.5f, 0.05f) << "it falls with the body, not left where it was added";
}

TEST(SceneBodyAuthoring, CorrectionsTheWorldMakesAreLoggedNamingTheObject) {
    // Each fault the world quietly corrects, with what the log must say about it; a clean rig says nothing.
    const json mesh = {{"type", "MeshCollider"}, {"layer", layers::kGround}, {"extent", {4, 4}}, {"cells", 2}};
    json meshTrigger = mesh;
    meshTrigger["isTrigger"] = true;
    struct Case {
        const char* name;
        json object;
        std::vector<std::string> says;
    } cases[] = {
        {"clean", object("Caja", {0, 5, 0}, json::array({body(kMass, {}), box({1, 1, 1}, layers::kDefault)})), {}},
        {"no mass", object("Caja", {0, 5, 0}, json::array({body(0, {}), box({1, 1, 1}, layers::kDefault)})),
         {"Caja: RigidBody.mass 0", "not above 0"}},
        {"negative mass", object("Caja", {0, 5, 0}, json::array({body(-3, {}), box({1, 1, 1}, layers::kDefault)})),
         {"Caja: RigidBody.mass -3"}},
        {"mesh on a moving body",
         object("Caja", {0, 5, 0}, json::array({body(kMass, {}), box({1, 1, 1}, layers::kDefault)}),
                json::array({object("Piso", {}, json::array({mesh}))})),
         {"Caja/Piso: MeshCollider is switched off", "static body"}},
        {"mesh trigger", object("Zona", {0, 5, 0}, json::array({meshTrigger})),
         {"Zona: MeshCollider senses a 1 m box instead"}},
    };
    // Each row gets its own world, so its log holds no lines from the rows before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneWorld w;
        std::string err;
        ASSERT_TRUE(w.load(scene({c.object}), err)) << err;
        w.step();
        std::vector<std::string> lines = w.log().takeNew();
        std::string all;
        for (auto& l : lines) all += l + "\n";
        // An empty list demands a silent log. The other rows demand exactly one line, so a warning
        // that is repeated or joined by a second one fails even when its text matches.
        if (c.says.empty()) EXPECT_EQ(all, "");
        else EXPECT_EQ(lines.size(), 1u) << all;
        for (auto& s : c.says) EXPECT_NE(all.find(s), std::string::npos) << s << " in: " << all;
    }
}

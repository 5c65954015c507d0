// A Joint on a semi-trailer's body couples it to a tractor, authored or at run time: while towed the
// two anchors stay within 2 cm; released, the trailer stays behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_scene/scene_rigs.h"

using namespace scene_rigs;

namespace {

struct CoupleCase {
    const char* name;
    bool authored;  // connected in the scene file, or pinned to the world until coupled by code
};

class SceneTrailerJoint : public ::testing::TestWithParam<CoupleCase> {};

// Takes each anchor from its own object's frame to world space, so the result is 0 when the two
// points coincide.
float anchorGap(GameObject& remolque, GameObject& camion, const Joint& j) {
    return (remolque.transformPoint(j.anchor) - camion.transformPoint(j.connectedAnchor)).length();
}

}  // namespace

TEST_P(SceneTrailerJoint, KeepsTheHitchTogetherWhileTowingAndLetsGo) {
    SceneWorld w;
    std::string err;
    TruckSetup setup;
    setup.withBox = false;
    // The trailer's anchor is (0, 1.5, 0) in its own frame, so setting that frame 2.2 m behind the
    // truck's puts the anchor at (0, 1.5, -2.2) on the tractor.
    const Vec3 hitch = setup.position + Vec3{0, 0, -2.2f};
    json remolque = GetParam().authored ? trailer(hitch, "Camion") : trailer(hitch, nullptr);
    ASSERT_TRUE(w.load(scene({ground(Ground::Mesh), truck(setup), remolque}), err)) << err;
    GameObject& camion = *w.find("Camion");
    GameObject& trailerObject = *w.find("Remolque");
    Joint& joint = *trailerObject.getComponent<Joint>();
    RigidBody& tractor = *camion.getComponent<RigidBody>();
    w.seconds(1);
    if (!GetParam().authored) {
        EXPECT_EQ(joint.connectedBody, nullptr);
        joint.setConnectedBody(&tractor);
        for (int axis = 0; axis < 3; ++axis) joint.setLinearMotion(axis, JointMotion::Locked);
    }
    EXPECT_EQ(joint.connectedBody, &tractor);
    // The scene gives only `anchor`, so this checks a connected anchor that the test never wrote.
    // The tolerance leaves room for the truck settling on its springs.
    EXPECT_LT((joint.connectedAnchor - Vec3{0, 1.5f, -2.2f}).length(), 0.25f) << "placed where the kingpin is, on the fifth wheel";

    auto* driver = camion.getComponent<CruiseDriver>();
    driver->cruise = 5;
    const Vec3 start = trailerObject.position();
    // The largest gap over all 400 steps, so a brief separation fails even if the hitch closes
    // again.
    float worst = 0;
    for (int i = 0; i < 400; ++i) {
        // 200 steps straight, then 200 turning. The driver copies this value to the steered wheels
        // in its fixedUpdate.
        driver->steer = i < 200 ? 0 : 12;
        w.step();
        worst = std::max(worst, anchorGap(trailerObject, camion, joint));
    }
    EXPECT_LT(worst, 0.02f);
    EXPECT_GT((trailerObject.position() - start).length(), 10.0f) << "towed";
    // A dot product of 0.7 allows about 45 degrees between the two headings.
    EXPECT_GT(dot(trailerObject.forward(), camion.forward()), 0.7f) << "following through the turn";

    // Clearing the body alone is not enough: a joint with Locked motions and no connected body
    // holds the trailer to the world, which is how the run-time case begins.
    for (int axis = 0; axis < 3; ++axis) joint.setLinearMotion(axis, JointMotion::Free);
    joint.setConnectedBody(nullptr);
    EXPECT_EQ(joint.connectedBody, nullptr);
    // The driver still has its cruise speed, so the tractor pulls away by itself.
    w.seconds(3);
    EXPECT_GT(anchorGap(trailerObject, camion, joint), 1.0f) << "released, the tractor drives away";
}

INSTANTIATE_TEST_SUITE_P(Coupling, SceneTrailerJoint,
                         ::testing::Values(CoupleCase{"Authored", true}, CoupleCase{"AtRunTime", false}),
                         [](const auto& row) { return std::string(row.param.name); });

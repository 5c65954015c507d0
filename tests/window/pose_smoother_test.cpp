// Drawing between physics steps: tracked objects are drawn between their last two step poses,
// whatever a frame update did since rides on top, and jumps are not smeared.
#include <gtest/gtest.h>

#include "common/rotation.h"
#include "engine/headless/headless_platform.h"
#include "engine/render/pose_smoother.h"

namespace {

class PoseSmootherTest : public ::testing::Test {
protected:
    HeadlessPlatform headless{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, nullptr};
    PoseSmoother smoother;

    void SetUp() override {
        std::string err;
        ASSERT_TRUE(headless.engine().loadSceneJsonNow("Prueba", nlohmann::json::parse(R"({"objects":[
            {"name":"Camion","components":[{"type":"RigidBody"}],"children":[{"name":"Caja","position":[0,1,2]}]},
            {"name":"Camara","components":[{"type":"Camera"}]},
            {"name":"Farola","position":[3,0,0]}
        ]})"), "test", err)) << err;
    }
    Scene& scene() { return *headless.engine().scene(); }
    GameObject& at(const char* path) { return *scene().find(path); }
    WorldPose now(const GameObject& o) { return {o.position(), o.rotation(), o.lossyScale()}; }
    // The pose the object would be drawn at, as the renderer's walk asks for it.
    WorldPose drawn(GameObject& o, float alpha) {
        smoother.beginDraw(scene());
        WorldPose p = smoother.motionFor(o, now(o), alpha).apply(now(o));
        smoother.endDraw();
        return p;
    }
    void seen(float alpha = 0) { drawn(at("Camion"), alpha); }
};

TEST_F(PoseSmootherTest, DrawsBetweenTheLastTwoSteps) {
    GameObject& truck = at("Camion");
    seen();
    truck.setPosition({0, 0, 0});
    smoother.afterStep(scene());
    truck.setPosition({0, 0, 1});
    truck.setRotation(fromEuler(0, 90, 0));
    smoother.afterStep(scene());
    struct Case {
        float alpha;
        float z, heading;
    };
    for (Case c : {Case{0, 0, 0}, Case{0.25f, 0.25f, 22.5f}, Case{1, 1, 90}}) {
        SCOPED_TRACE(c.alpha);
        WorldPose p = drawn(truck, c.alpha);
        EXPECT_NEAR(p.position.z, c.z, 1e-5f);
        EXPECT_NEAR(heading(p.rotation), c.heading, 1.5f);  // nlerp is not quite uniform in angle
    }
}

TEST_F(PoseSmootherTest, ChildrenFollowTheirBodysDrawnPose) {
    GameObject& truck = at("Camion");
    seen();
    smoother.afterStep(scene());
    truck.setPosition({0, 0, 2});
    smoother.afterStep(scene());
    smoother.beginDraw(scene());
    RigidMotion m = smoother.motionFor(truck, now(truck), 0.5f);
    smoother.endDraw();
    // The box on the truck is drawn where the truck is drawn, one metre short of now.
    GameObject& box = at("Camion/Caja");
    EXPECT_NEAR(m.apply(now(box)).position.z, box.position().z - 1, 1e-5f);
}

TEST_F(PoseSmootherTest, FrameUpdatesSinceTheStepRideOnTop) {
    GameObject& cam = at("Camara");
    drawn(cam, 0);
    cam.setPosition({0, 0, 0});
    smoother.afterStep(scene());
    cam.setPosition({0, 0, 1});
    smoother.afterStep(scene());
    cam.translate({5, 0, 0});  // an update after the steps, e.g. touch look
    WorldPose p = drawn(cam, 0.5f);
    EXPECT_NEAR(p.position.x, 5, 1e-5f);
    EXPECT_NEAR(p.position.z, 0.5f, 1e-5f);
}

TEST_F(PoseSmootherTest, TeleportsAndUntrackedObjectsAreDrawnWhereTheyAre) {
    GameObject& truck = at("Camion");
    seen();
    smoother.afterStep(scene());
    truck.setPosition({0, 0, PoseSmoother::kTeleportDistance + 1});
    smoother.afterStep(scene());
    EXPECT_NEAR(drawn(truck, 0.5f).position.z, PoseSmoother::kTeleportDistance + 1, 1e-5f);

    EXPECT_FALSE(PoseSmoother::tracked(at("Farola")));
    EXPECT_TRUE(PoseSmoother::tracked(truck));
    EXPECT_TRUE(PoseSmoother::tracked(at("Camara")));
}

TEST_F(PoseSmootherTest, ForgetsObjectsNoLongerDrawnAndScenesThatEnded) {
    seen();
    EXPECT_EQ(smoother.trackedCount(), 1u);
    // A draw that does not see the truck (hidden, destroyed) drops it.
    smoother.beginDraw(scene());
    smoother.endDraw();
    EXPECT_EQ(smoother.trackedCount(), 0u);

    seen();
    std::string err;
    ASSERT_TRUE(headless.engine().loadSceneJsonNow("Otra", nlohmann::json::parse(R"({"objects":[]})"), "test", err));
    smoother.afterStep(scene());
    EXPECT_EQ(smoother.trackedCount(), 0u);
}

}  // namespace

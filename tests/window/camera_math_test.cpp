// The matrices cameras are drawn with, in the left-handed world (x right, y up, z forward).
#include <gtest/gtest.h>

#include "common/rotation.h"
#include "engine/render/mat4.h"

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CameraMath, PerspectiveMapsTheFrustumOntoClipSpace) {
    Mat4 p = perspective(90, 2, 1, 100);
    expectNear(transformPoint(p, {0, 0, 1}), {0, 0, -1});
    expectNear(transformPoint(p, {0, 0, 100}), {0, 0, 1});
    // At 90 degrees the top edge is as far up as the point is ahead; the side edge twice that.
    expectNear(transformPoint(p, {0, 10, 10}), {0, 1, transformPoint(p, {0, 0, 10}).z});
    expectNear(transformPoint(p, {20, 0, 10}), {1, 0, transformPoint(p, {0, 0, 10}).z});
}

TEST(CameraMath, OrthographicSizeIsHalfTheHeight) {
    Mat4 o = orthographic(5, 1.5f, 0.5f, 50);
    expectNear(transformPoint(o, {7.5f, 5, 0.5f}), {1, 1, -1});
    expectNear(transformPoint(o, {-7.5f, -5, 50}), {-1, -1, 1});
}

struct ViewCase {
    const char* what;
    Vec3 cameraAt;
    Vec3 angles;
    Vec3 world;
    Vec3 inView;  // where the point lies in camera space
};

TEST(CameraMath, ViewMatrixPutsTheWorldInFrontOfTheCamera) {
    const ViewCase cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}},
        {"to the right", {0, 0, 0}, {0, 0, 0}, {2, 0, 5}, {2, 0, 5}},
        {"heading 90 looks along +x", {1, 2, 3}, {0, 90, 0}, {6, 2, 3}, {0, 0, 5}},
        {"pitch 90 looks down, forward is up the screen", {0, 10, 0}, {90, 0, 0}, {0, 0, 3}, {0, 3, 10}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(transformPoint(viewFromPose(c.cameraAt, fromEuler(c.angles)), c.world), c.inView);
    }
}

TEST(CameraMath, ComposedPoseMatchesRotatingThenMoving) {
    Quat q = fromEuler(10, 35, -20);
    Mat4 m = composeTRS({1, 2, 3}, q, {2, 3, 4});
    Vec3 local{0.3f, -0.2f, 0.5f};
    expectNear(transformPoint(m, local), Vec3{1, 2, 3} + q * scaleEach({2, 3, 4}, local));
    // The view is the pose's inverse.
    expectNear(transformPoint(viewFromPose({1, 2, 3}, q) * composeTRS({1, 2, 3}, q, Vec3::one()), local), local);
}

}  // namespace

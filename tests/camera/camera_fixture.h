#pragma once
// Camera tests on the cut-down driving scene of camera_scene.h.
#include <cmath>

#include "camera/camara.h"
#include "camera/camera_scene.h"
#include "camera/control_camara.h"
#include "common/rotation.h"
#include "level/game_fixture.h"
#include "platform/rendering.h"

class CameraFixture : public GameFixture {
protected:
    // `chase` and `switcher` say which of the two camera components start switched on.
    void loadCameras(bool chase, bool switcher) {
        load(cameraScene(chase, switcher), "Escenario");
        // Looked up now: once the chase camera starts, the object moves under the pivot.
        camera_ = &at("MainCamera");
    }
    Camara& chase() { return *camera_->getComponent<Camara>(); }
    GameObject& cameraObject() { return *camera_; }
    Collider& wall() { return comp<BoxCollider>("Muro"); }
    // Pivot (5, 2, 5) plus the default offset (0, 1.63, 0).
    static constexpr Vec3 kLookAt{5, 3.63f, 5};

private:
    GameObject* camera_ = nullptr;
};

inline void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// q and -q are the same rotation.
inline void expectSameRotation(Quat actual, Quat expected, float tol = 1e-5f) {
    if (dot(actual, expected) < 0) actual = {-actual.x, -actual.y, -actual.z, -actual.w};
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

inline float radians(float deg) { return deg * 3.14159265f / 180; }

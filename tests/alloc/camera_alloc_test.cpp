// The chase camera's physics step (five casts and the placement) allocates nothing, with a clear
// view and with obstacles, while the touch look keeps changing the orbit.
#include <gtest/gtest.h>

#include "alloc/alloc_counter.h"
#include "app/game_components.h"
#include "camera/camara.h"
#include "camera/camera_scene.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"

TEST(CameraAllocation, ChaseCameraStepsAllocateNothing) {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    std::string err;
    ASSERT_TRUE(juego.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(cameraScene(true, false)), "t", err))
        << err;
    Scene& s = *juego.engine().scene();
    Camara* cam = s.find("MainCamera")->getComponent<Camara>();
    Collider* muro = s.find("Muro")->getComponent<Collider>();
    juego.engine().frame(0.02f);
    ASSERT_TRUE(cam->started());

    auto& fisica = static_cast<FakePhysics&>(juego.physics());
    constexpr int kSteps = 200;
    // The fake records every cast and serves queued hits; fill both up front so only the camera counts.
    fisica.casts.reserve(fisica.casts.size() + 2 * 5 * kSteps);
    RaycastHit golpe;
    golpe.collider = muro;
    golpe.distance = 2.5f;
    for (int i = 0; i < 5 * kSteps; ++i) fisica.castResults.push_back(golpe);

    for (bool obstaculos : {true, false}) {
        AllocationScope scope;
        for (int i = 0; i < kSteps; ++i) {
            cam->Monto.x += 3;
            cam->Monto.z += (i % 2) ? 4.f : -4.f;
            cam->fixedUpdate();
        }
        EXPECT_EQ(scope.count(), 0) << (obstaculos ? "with obstacles" : "clear view");
        EXPECT_EQ(cam->distanciaImpacto > 0, obstaculos);
    }
}

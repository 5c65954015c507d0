/*
 * Runs a chase camera through fixed steps and compares its pose and ray casts with values worked
 * out by hand. Each search casts five lines from the look-at point and leaves the obstacle
 * distance in distanciaImpacto. The placement then turns Monto (yaw, pitch, distance in tenths)
 * into a target pose and moves the camera object part of the way there, so target and object
 * differ until the follow settles.
 */
#include "camera/camera_fixture.h"

namespace {

class CamaraTest : public CameraFixture {
protected:
    // Exactly one step: the first two tests check the state and the five casts it leaves.
    void SetUp() override {
        loadCameras(/*chase*/ true, /*switcher*/ false);
        step();
    }
    // The view direction for a yaw value and pitch, worked out by hand: pitch tips forward down,
    // then the yaw of -x degrees swings it towards right.
    static Vec3 view(float yawValue, float pitch) {
        float psi = radians(-yawValue), th = radians(pitch);
        return {std::sin(psi) * std::cos(th), -std::sin(th), std::cos(psi) * std::cos(th)};
    }
};

TEST_F(CamaraTest, SetUpFindsPivotAndTruckAndFirstPlacementClamps) {
    Camara& c = chase();
    // Half the 60 degree field, scaled by the near distance: tan 30 * 0.3 = 0.173, the near
    // plane's half-height.
    EXPECT_NEAR(c.tanFov, std::tan(radians(30)) * 0.3f, 1e-6f);
    EXPECT_EQ(c.Objetivo, &at("Camion/Pivot"));
    EXPECT_EQ(cameraObject().parent(), c.Objetivo);
    EXPECT_EQ(c.CuerpoRigido, at("Camion").getComponent<RigidBody>());
    // The truck heads 90 degrees: the camera opens behind it, looking along +x.
    EXPECT_NEAR(c.Monto.x, -90, 1e-3f);
    EXPECT_FLOAT_EQ(c.Monto.y, 5);
    EXPECT_FLOAT_EQ(c.Monto.z, 40);
    const Vec3 mira = view(c.Monto.x, 5);
    expectVec(c.MiraA, mira);
    EXPECT_GT(mira.x, 0.99f);
    expectVec(c.PosicionCamara, kLookAt - mira * 4);
    // The camera began at the origin and moved a fifth of the way in the 0.02 s step.
    expectVec(cameraObject().position(), c.PosicionCamara * 0.2f);
}

TEST_F(CamaraTest, FirstSearchAimsAtTheNearPlaneOfACameraAtTheOriginIgnoringTheRig) {
    const auto& casts = physics().casts;
    ASSERT_EQ(casts.size(), 5u);
    // The half-width at 16:9 is 0.173 * 16 / 9 = 0.308. The search runs before the placement, so
    // the camera still faces +z from the origin.
    const float a = chase().tanFov, b = a * 16 / 9, n = 0.3f;
    const Vec3 corners[5] = {{-b, -a, n}, {-b, a, n}, {b, a, n}, {b, -a, n}, {0, 0, n}};
    for (int i = 0; i < 5; ++i) {
        expectVec(casts[std::size_t(i)].from, kLookAt);
        expectVec(casts[std::size_t(i)].to, corners[i]);
        const std::uint32_t m = casts[std::size_t(i)].mask;
        EXPECT_EQ(m & (layers::bit(layers::kRig) | layers::bit(layers::kTrigger)), 0u);
        EXPECT_NE(m & layers::bit(layers::kDefault), 0u);
        EXPECT_NE(m & layers::bit(layers::kGround), 0u);
        EXPECT_NE(m & layers::bit(layers::kVehicle), 0u);
        EXPECT_NE(m & layers::bit(layers::kCamera), 0u);
    }
}

TEST_F(CamaraTest, EachSearchUsesThePreviousPlacementNotTheTrailingCamera) {
    const Vec3 placed = chase().PosicionCamara, mira = chase().MiraA;
    step();
    const auto& casts = physics().casts;
    ASSERT_EQ(casts.size(), 10u);
    // Index 9 is the second search's centre line. The object had covered only a fifth of the way,
    // so its position would give another point.
    expectVec(casts[9].to, placed + mira * 0.3f);
}

TEST_F(CamaraTest, ClearViewSettlesAtTheChosenDistance) {
    chase().Monto = {30, 20, 55};
    // Each 0.02 s step leaves 0.8 of the gap, so about 150 steps shrink it far below the
    // tolerance.
    seconds(3);
    const Vec3 mira = view(30, 20);
    expectVec(chase().MiraA, mira);
    expectVec(cameraObject().position(), kLookAt - mira * 5.5f, 1e-3f);
    expectVec(cameraObject().forward(), mira, 1e-3f);
}

// Values the touch-look step may leave between steps, and what the next step makes of them.
TEST_F(CamaraTest, NextStepClampsPitchAndDistanceButNeverTheYaw) {
    struct Case {
        Vec3 before, after;
    } cases[] = {
        {{0, 90, 100}, {0, 80, 70}},
        {{0, 0, 10}, {0, 5, 40}},
        {{1000, 45, 55}, {1000, 45, 55}},
        {{-720, -30, 69.5f}, {-720, 5, 69.5f}},
    };
    // Pitch is held to 5..80 and distance to 40..70, while a yaw of 1000 is not wrapped to 280.
    for (auto& k : cases) {
        chase().Monto = k.before;
        step();
        expectVec(chase().Monto, k.after);
    }
}

TEST_F(CamaraTest, ObstaclesPullTheCameraIn) {
    constexpr float kMiss = -1;
    struct Case {
        float hits[5];  // distance from the look-at point per corner line, or a miss
        float distancia;
        float expected;  // distance from the look-at point the camera heads for
    } cases[] = {
        {{kMiss, 4, kMiss, 3, kMiss}, 3, 3},
        {{kMiss, kMiss, kMiss, kMiss, 0.5f}, 0.5f, 0.8f},  // within 2.5 near planes: one more back
        {{kMiss, kMiss, kMiss, 2, kMiss}, 2, 2},
        {{199.5f, kMiss, kMiss, kMiss, kMiss}, 0, 5.5f},   // beyond 199 counts as clear
        {{kMiss, kMiss, kMiss, kMiss, kMiss}, 0, 5.5f},
    };
    chase().Monto = {10, 30, 55};
    for (auto& k : cases) {
        for (float d : k.hits) {
            RaycastHit h;
            if (d >= 0) {
                h.collider = &wall();
                h.distance = d;
            }
            physics().castResults.push_back(h);
        }
        // The search goes first because colocar uses the distance it leaves. Of hits at 4 and 3
        // the nearer wins; 0.5 is under 2.5 * 0.3 = 0.75, so the camera heads for 0.5 + 0.3 = 0.8.
        // A step of 0.1 covers the whole gap at once.
        chase().buscarObstaculos();
        chase().colocar(0.1f);
        EXPECT_FLOAT_EQ(chase().distanciaImpacto, k.distancia);
        expectVec(cameraObject().position(), kLookAt - view(10, 30) * k.expected);
        EXPECT_TRUE(physics().castResults.empty());
    }
}

TEST_F(CamaraTest, PoseFollowsByTenTimesTheStepLength) {
    // The fraction is ten times paso, capped at 1: without the cap 0.25 would give 2.5 and
    // overshoot.
    struct Case {
        float paso, fraction;
    } cases[] = {{0.02f, 0.2f}, {0.05f, 0.5f}, {0.1f, 1}, {0.25f, 1}};
    chase().Monto = {-60, 25, 50};
    for (auto& k : cases) {
        const Vec3 p0{0, 10, 0};
        const Quat r0 = Quat::identity();
        cameraObject().setPosition(p0);
        cameraObject().setRotation(r0);
        chase().colocar(k.paso);
        const Vec3 target = chase().PosicionCamara;
        expectVec(cameraObject().position(), p0 + (target - p0) * k.fraction);
        Quat r1 = chase().RotacionCamara;
        // Flipping the sign keeps the rotation but makes the blend take the short arc; dividing by
        // len restores unit length.
        if (dot(r0, r1) < 0) r1 = {-r1.x, -r1.y, -r1.z, -r1.w};
        const float f = k.fraction;
        Quat blend{r0.x * (1 - f) + r1.x * f, r0.y * (1 - f) + r1.y * f, r0.z * (1 - f) + r1.z * f,
                   r0.w * (1 - f) + r1.w * f};
        float len = std::sqrt(blend.x * blend.x + blend.y * blend.y + blend.z * blend.z + blend.w * blend.w);
        expectSameRotation(cameraObject().rotation(), {blend.x / len, blend.y / len, blend.z / len, blend.w / len});
    }
}

TEST_F(CamaraTest, SwitchedOffItRidesWithThePivotAndCastsNothing) {
    chase().setEnabled(false);
    const Vec3 local = cameraObject().localPosition(), world = cameraObject().position();
    const std::size_t casts = physics().casts.size();
    // The truck moves from x = 5 to 8, and the camera, a child of the pivot, shifts by the same 3.
    at("Camion").setPosition({8, 0, 5});
    step(5);
    EXPECT_EQ(physics().casts.size(), casts);
    expectVec(cameraObject().localPosition(), local);
    expectVec(cameraObject().position(), world + Vec3{3, 0, 0});
}

}  // namespace

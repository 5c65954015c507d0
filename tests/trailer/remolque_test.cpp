#include <cmath>

#include "common/rotation.h"
#include "engine/headless/fake_physics.h"
#include "trailer/trailer_fixture.h"

namespace {

// Both lists use the same order, so index i names a wheel and its visible model.
const char* kRuedas[] = {"RuedaDI", "RuedaDD", "RuedaTI", "RuedaTD"};
const char* kModelos[] = {"ModeloRuedaDI", "ModeloRuedaDD", "ModeloRuedaTI", "ModeloRuedaTD"};

class RemolqueTest : public TrailerFixture {
protected:
    // Unlike the base fixture this takes no step, so a test can look at the scene before any start
    // has run.
    void SetUp() override { load(kTrailerScene, "Escenario"); }
    FakeWheel& wheel(int i) { return static_cast<FakeWheel&>(comp<Wheel>(std::string("Remolque/") + kRuedas[i])); }
    GameObject& model(int i) { return at(std::string("Remolque/") + kModelos[i]); }
};

TEST_F(RemolqueTest, StartTakesItsBodyAndCentreOfMassAndAlignsTheWheels) {
    // Proves the model begins away from its wheel; otherwise the equality below would hold even if
    // start moved nothing.
    ASSERT_NE(model(0).position(), wheel(0).gameObject().position());
    scene().runStarts();  // start only, no physics step yet
    EXPECT_EQ(trailer().CuerpoRigido, &comp<RigidBody>("Remolque"));
    EXPECT_EQ(trailer().Conexion, &joint());
    EXPECT_EQ(comp<RigidBody>("Remolque").centerOfMass, at("Remolque/CentroDeMasa").localPosition());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model(i).position(), wheel(i).gameObject().position()) << i;
}

TEST_F(RemolqueTest, GroundedWheelsGetATinyTorqueAndVisibleWheelsFollowEveryStep) {
    // Gets the starts out of the way, so the rounds below measure stepping alone.
    step();
    // Per step, which wheels touch the ground.
    const bool ground[][4] = {{true, true, true, true}, {true, false, true, false}, {false, false, false, false},
                              {true, true, true, true}};
    float lift = 0;
    for (auto& g : ground) {
        lift += 0.05f;
        for (int i = 0; i < 4; ++i) {
            if (g[i]) wheel(i).setGround({0, 1, 0}, 0);
            else wheel(i).setAirborne();
            // Lift is added to the current height, so the wheels move by a different amount each
            // round: 0.05, 0.1, 0.15, then 0.2, or 0.5 in total.
            wheel(i).gameObject().setLocalPosition(wheel(i).gameObject().localPosition() + Vec3{0, lift, 0});
            wheel(i).gameObject().setLocalRotation(fromEuler(lift * 100, 0, 0));
            wheel(i).brakeTorque = 0;
        }
        step();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(wheel(i).motorTorque, g[i] ? 0.05f : 0) << i;
            EXPECT_FLOAT_EQ(wheel(i).brakeTorque, 0);
            EXPECT_LT((model(i).position() - wheel(i).gameObject().position()).length(), 1e-5f);
            // The absolute value is needed because a quaternion and its negative describe the same
            // rotation.
            EXPECT_GT(std::abs(dot(model(i).rotation(), wheel(i).gameObject().rotation())), 1 - 1e-6f);
        }
    }
}

// Asleep, the trailer places its wheel models once and then leaves them, but every grounded wheel
// still gets its torque each step, so the drive is there the moment the trailer wakes.
TEST_F(RemolqueTest, SleepingTrailerPlacesItsWheelsOnceAndKeepsItsTorque) {
    step();
    auto& body = static_cast<FakeRigidBody&>(comp<RigidBody>("Remolque"));
    body.sleeping = true;
    for (float y : {0.1f, 0.2f}) {
        for (int i = 0; i < 4; ++i) {
            wheel(i).setGround({0, 1, 0}, 0);
            wheel(i).motorTorque = 0;
            wheel(i).gameObject().setLocalPosition({float(i), y, 0});
        }
        step();
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).motorTorque, 0.05f) << i;
    }
    EXPECT_GT((model(0).position() - wheel(0).gameObject().position()).length(), 0.05f) << "re-posed while asleep";
    body.sleeping = false;
    step();
    for (int i = 0; i < 4; ++i) EXPECT_LT((model(i).position() - wheel(i).gameObject().position()).length(), 1e-5f) << i;
}

}  // namespace

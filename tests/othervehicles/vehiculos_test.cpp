#include <cmath>

#include "common/rotation.h"
#include "engine/headless/fake_physics.h"
#include "level/game_fixture.h"
#include "othervehicles/control.h"
#include "othervehicles/vehiculo.h"
#include "othervehicles/vehiculo_ia.h"
#include "platform/widgets.h"

namespace {

// Entry i here and entry i of kModelos name a wheel and its visible model, so the two arrays must
// keep the same order. The names must match the children of the test car's template.
const char* kRuedas[] = {"RuedaDI", "RuedaDD", "RuedaTI", "RuedaTD"};
const char* kModelos[] = {"ModeloRuedaDI", "ModeloRuedaDD", "ModeloRuedaTI", "ModeloRuedaTD"};

// The passive test car, and a drivable car with its panel.
const char* kScene = R"({"objects":[
  {"template":"test/car_prueba","name":"Aparcado","position":[20,0,0]},
  {"name":"Coche","tag":"vehiculo","components":[{"type":"RigidBody","mass":1200},
    {"type":"Vehiculo","CentroDeMasa":"Coche/Centro","ColisionRueda":["Coche/R0","Coche/R1","Coche/R2"],
     "ModeloRueda":["Coche/M0","Coche/M1","Coche/M2"]}],
   "children":[{"name":"Centro","position":[0,0.4,0.2]},
     {"name":"R0","position":[-0.8,0.5,1.3],"components":[{"type":"Wheel"}]},
     {"name":"R1","position":[0.8,0.5,1.3],"components":[{"type":"Wheel"}]},
     {"name":"R2","position":[0,0.5,-1.3],"components":[{"type":"Wheel"}]},
     {"name":"M0"},{"name":"M1"},{"name":"M2"}]},
  {"name":"Panel","components":[{"type":"Control","TextoVelocidad":"Panel/Texto"}],
   "children":[{"name":"Texto","components":[{"type":"Text","text":"--"}]}]}
]})";

class VehiculosTest : public GameFixture {
protected:
    void SetUp() override {
        load(kScene);
        step();
    }
    Wheel& parkedWheel(int i) { return comp<Wheel>(std::string("Aparcado/") + kRuedas[i]); }
    GameObject& parkedModel(int i) { return at(std::string("Aparcado/") + kModelos[i]); }
    Vehiculo& car() { return comp<Vehiculo>("Coche"); }
    Control& panel() { return comp<Control>("Panel"); }
    Wheel& carWheel(int i) { return comp<Wheel>("Coche/R" + std::to_string(i)); }
    // Expects the same torque on the drivable car's three wheels; the count follows R0 to R2 in
    // the scene.
    void expectTorques(float motor, float brake) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(carWheel(i).motorTorque, motor) << i;
            EXPECT_FLOAT_EQ(carWheel(i).brakeTorque, brake) << i;
        }
    }
};

void expectAligned(GameObject& model, GameObject& wheel) {
    EXPECT_LT((model.position() - wheel.position()).length(), 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_GT(std::abs(dot(model.rotation(), wheel.rotation())), 1 - 1e-6f);
}

TEST_F(VehiculosTest, PassiveCarTakesItsCentreOfMassAndOnlyEverAlignsItsWheels) {
    auto& ia = comp<VehiculoIA>("Aparcado");
    EXPECT_EQ(ia.CuerpoRigido, &comp<RigidBody>("Aparcado"));
    EXPECT_EQ(ia.CuerpoRigido->centerOfMass, at("Aparcado/CentroDeMasa").localPosition());
    for (int i = 0; i < 4; ++i) static_cast<FakeWheel&>(parkedWheel(i)).setGround({0, 1, 0}, 0.1f);
    // Each pass moves the car and gives the wheels new angles, so models aligned just once at the
    // start would be left behind. In pass 3, wheel 2 is turned by 90 and 10 degrees.
    for (int s = 1; s <= 3; ++s) {
        at("Aparcado").setPosition({20, 0, float(s)});  // pushed along
        for (int i = 0; i < 4; ++i)
            parkedWheel(i).gameObject().setLocalRotation(fromEuler(float(30 * s), float(5 * i), 0));
        step();
        for (int i = 0; i < 4; ++i) {
            expectAligned(parkedModel(i), parkedWheel(i).gameObject());
            // Being pushed must not make the parked car drive, brake or steer.
            EXPECT_EQ(parkedWheel(i).motorTorque, 0);
            EXPECT_EQ(parkedWheel(i).brakeTorque, 0);
            EXPECT_EQ(parkedWheel(i).steerAngle, 0);
        }
    }
}

// A sleeping body's wheels cannot move: the models are placed in the first step that finds the car
// asleep, left alone while it sleeps, and follow again as soon as it wakes.
TEST_F(VehiculosTest, PassiveCarPlacesItsWheelsOnceWhileItSleeps) {
    auto& body = static_cast<FakeRigidBody&>(comp<RigidBody>("Aparcado"));
    auto moveWheels = [&](float y) {
        for (int i = 0; i < 4; ++i) parkedWheel(i).gameObject().setLocalPosition({float(i), y, 0});
    };
    body.sleeping = true;
    moveWheels(0.1f);
    step();
    for (int i = 0; i < 4; ++i) expectAligned(parkedModel(i), parkedWheel(i).gameObject());
    const Vec3 placed = parkedModel(0).position();
    moveWheels(0.2f);
    step();
    EXPECT_EQ(parkedModel(0).position(), placed) << "re-posed while asleep";
    body.sleeping = false;
    step();
    for (int i = 0; i < 4; ++i) expectAligned(parkedModel(i), parkedWheel(i).gameObject());
}

TEST_F(VehiculosTest, DrivableCarAlignsItsWheelsAndTakesItsCentreOfMass) {
    // The scene doesn't name the rigid body, so the component has to find it on its own object.
    EXPECT_EQ(car().CuerpoRigido, &comp<RigidBody>("Coche"));
    EXPECT_EQ(car().CuerpoRigido->centerOfMass, (Vec3{0, 0.4f, 0.2f}));
    // Lowers one wheel from 0.5 to 0.3 so that its model has to follow in the next frame.
    at("Coche/R2").setLocalPosition({0, 0.3f, -1.3f});
    step();
    for (int i = 0; i < 3; ++i) expectAligned(at("Coche/M" + std::to_string(i)), at("Coche/R" + std::to_string(i)));
}

// Only exactly full or exactly none changes a wheel; anything between leaves it.
TEST_F(VehiculosTest, ThrottleAndBrakeAreAllOrNothing) {
    // The rows depend on their order, since an ignored value leaves the torques of the row before:
    // 0.5 keeps 3000 and 800 from the 1, while 0.99, -1 and 2 keep the zeros.
    struct Case {
        float value, motor, brake;
    } cases[] = {{1, 3000, 800}, {0.5f, 3000, 800}, {0, 0, 0}, {0.99f, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {1, 3000, 800}};
    for (auto& k : cases) {
        car()._Acelerar(k.value);
        car()._Frenar(k.value);
        expectTorques(k.motor, k.brake);
    }
}

TEST_F(VehiculosTest, PanelButtonsDriveTheCarFromTheNextFrame) {
    panel()._Acelerador();
    step();
    expectTorques(3000, 0);
    // The accelerator was not released, so both torques must stand together, and each release
    // below clears just its own.
    panel()._Freno();  // both held at once
    step();
    expectTorques(3000, 800);
    panel()._SueltaAcelerador();
    step();
    expectTorques(0, 800);
    panel()._SueltaFreno();
    step();
    expectTorques(0, 0);
}

TEST_F(VehiculosTest, SpeedReadsInMilesPerHourWithTwoDigits) {
    struct Case {
        Vec3 velocity;
        const char* text;
    } cases[] = {{{10, 0, 0}, "22"}, {{0, 0, 0.2f}, "00"}, {{0, 30, 40}, "112"}, {{0, 0, 0}, "00"}};
    // Speed is the length of the whole velocity times 2.2369363, rounded to the nearest number:
    // (0, 30, 40) has length 50, giving 111.85 and "112". A speed of 0.2 gives 0.45, padded to
    // "00".
    for (auto& k : cases) {
        car().CuerpoRigido->setVelocity(k.velocity);
        step();
        EXPECT_EQ(comp<Text>("Panel/Texto").text, k.text);
        EXPECT_NEAR(car().velocidadActual(), k.velocity.length() * 2.2369363f, 1e-4f);
    }
}

}  // namespace

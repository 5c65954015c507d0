// The truck's steady driving frames allocate nothing: engine running, throttle held, wheels
// slipping on and off, gears changing, read-outs rewritten every frame.
#include <gtest/gtest.h>

#include "alloc/alloc_counter.h"
#include "app/game_components.h"
#include "controls/entrada.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"
#include "support/truck_test_scene.h"
#include "vehicle/control_vehiculo.h"

TEST(TruckAllocation, SteadyDrivingFramesAllocateNothing) {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    juego.prefs().setInt("marcha", 1);  // automatic: the engine starts in drive
    std::string err;
    ASSERT_TRUE(loadTruckTestScene(juego.engine(), err)) << err;
    Engine& motor = juego.engine();
    motor.frame(1 / 60.f);
    Scene& s = *motor.scene();
    Entrada* e = s.find("Escenario")->getComponent<Entrada>();
    ControlVehiculo* k = s.findWithTag("Player")->getComponent<ControlVehiculo>();
    ASSERT_TRUE(k->valido());

    e->_Encendido();
    for (int i = 0; i < 300; ++i) motor.frame(1 / 60.f);
    ASSERT_TRUE(e->encendido);
    e->_Acelerador();
    auto* cuerpo = static_cast<FakeRigidBody*>(k->CuerpoRigido);
    std::vector<FakeWheel*> ruedas;
    for (Wheel* w : k->ColisionRueda) ruedas.push_back(static_cast<FakeWheel*>(w));
    // Warm-up: one of every kind of frame before counting.
    for (int i = 0; i < 120; ++i) {
        cuerpo->setVelocity({0, 0, float(i % 30)});
        motor.frame(1 / 60.f);
    }

    AllocationScope alloc;
    for (int i = 0; i < 100; ++i) {
        cuerpo->setVelocity({0.5f, 0, 5.0f + float(i % 25)});
        for (std::size_t w = 0; w < ruedas.size(); ++w) ruedas[w]->setGround({0, 1, 0}, (i + int(w)) % 4 ? 0.1f : 0.5f);
        motor.frame(1 / 60.f);
    }
    EXPECT_EQ(alloc.count(), 0);
    EXPECT_GT(ruedas[2]->motorTorque, 0) << "the counted frames drove the truck";
    EXPECT_GT(k->marchaActual, 0) << "the counted frames changed gear";
}

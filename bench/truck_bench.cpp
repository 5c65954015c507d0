// The truck's per-frame logic with fake physics: the driver input's frame (ignition button, the aids
// pipeline, steering, drive torque, brakes, read-outs) and the wheel visuals. Goal: at most 5 us per
// frame. The baseline is the floor any implementation pays: reading each wheel's contact and the
// body's velocity and writing each wheel's commands once.
#include <benchmark/benchmark.h>

#include "app/game_components.h"
#include "controls/entrada.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"
#include "support/truck_test_scene.h"
#include "vehicle/control_vehiculo.h"

namespace {

struct Escena {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    Entrada* entrada = nullptr;
    ControlVehiculo* camion = nullptr;
    FakeRigidBody* cuerpo = nullptr;

    bool cargar(benchmark::State& state) {
        juego.prefs().setInt("marcha", 1);  // automatic: the engine starts in drive
        std::string err;
        if (!loadTruckTestScene(juego.engine(), err)) {
            state.SkipWithError(err.c_str());
            return false;
        }
        Engine& motor = juego.engine();
        motor.frame(1 / 60.f);
        Scene& s = *motor.scene();
        entrada = s.find("Escenario")->getComponent<Entrada>();
        camion = s.findWithTag("Player")->getComponent<ControlVehiculo>();
        cuerpo = static_cast<FakeRigidBody*>(camion->CuerpoRigido);
        entrada->_Encendido();
        for (int i = 0; i < 300; ++i) motor.frame(1 / 60.f);
        entrada->_Acelerador();
        entrada->_Volante(false);
        cuerpo->setVelocity({1, 0, 15});
        for (Wheel* w : camion->ColisionRueda) static_cast<FakeWheel*>(w)->setGround({0, 1, 0}, 0.1f);
        return true;
    }
};

void BM_TruckFrame(benchmark::State& state) {
    Escena e;
    if (!e.cargar(state)) return;
    for (auto _ : state) {
        e.entrada->update();
        e.camion->update();
        benchmark::DoNotOptimize(e.camion->revoluciones);
    }
}
BENCHMARK(BM_TruckFrame);

void BM_TruckFrameBaseline(benchmark::State& state) {
    Escena e;
    if (!e.cargar(state)) return;
    WheelHit hit;
    for (auto _ : state) {
        Vec3 v = e.cuerpo->velocity();
        float slip = 0;
        for (Wheel* w : e.camion->ColisionRueda) {
            w->groundHit(hit);
            slip += hit.forwardSlip;
        }
        for (Wheel* w : e.camion->ColisionRueda) {
            w->motorTorque = slip;
            w->brakeTorque = v.z;
            w->steerAngle = v.x;
        }
        e.cuerpo->setVelocity(v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TruckFrameBaseline);

}  // namespace

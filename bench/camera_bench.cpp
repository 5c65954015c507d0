// The chase camera's physics step with fake physics: five line casts from the look-at point to the
// near-plane corners, then the placement with its clamps, pull-in and smoothing. Goal: at most
// 20 us per step (allocations are checked in tests/alloc). The baseline is the floor: five bare
// casts to the same points on the same fake.
#include <benchmark/benchmark.h>

#include "app/game_components.h"
#include "camera/camara.h"
#include "camera/camera_scene.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"

namespace {

struct Escena {
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    Camara* camara = nullptr;
    Collider* muro = nullptr;
    FakePhysics& fisica() { return static_cast<FakePhysics&>(juego.physics()); }

    bool cargar(benchmark::State& state) {
        std::string err;
        if (!juego.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(cameraScene(true, false)), "bench",
                                             err)) {
            state.SkipWithError(err.c_str());
            return false;
        }
        Scene& s = *juego.engine().scene();
        camara = s.find("MainCamera")->getComponent<Camara>();
        muro = s.find("Muro")->getComponent<Collider>();
        for (int i = 0; i < 50; ++i) juego.engine().frame(0.02f);
        return true;
    }
    // With obstacles, every cast of the next step hits the wall, as behind a building.
    void prepararPaso(bool obstaculos) {
        fisica().casts.clear();
        if (!obstaculos) return;
        RaycastHit h;
        h.collider = muro;
        h.distance = 3;
        for (int i = 0; i < 5; ++i) fisica().castResults.push_back(h);
    }
};

void BM_CameraStep(benchmark::State& state) {
    Escena e;
    if (!e.cargar(state)) return;
    const bool obstaculos = state.range(0) != 0;
    for (auto _ : state) {
        e.prepararPaso(obstaculos);
        e.camara->Monto.x += 0.5f;  // the player keeps turning the view
        e.camara->fixedUpdate();
        benchmark::DoNotOptimize(e.camara->PosicionCamara);
    }
}
BENCHMARK(BM_CameraStep)->Arg(0)->Arg(1)->ArgName("obstacles");

void BM_CameraStepBaseline(benchmark::State& state) {
    Escena e;
    if (!e.cargar(state)) return;
    const bool obstaculos = state.range(0) != 0;
    const Vec3 desde = e.camara->puntoMira();
    RaycastHit hit;
    for (auto _ : state) {
        e.prepararPaso(obstaculos);
        float d = 200;
        for (const Vec3& p : e.camara->Esquinas)
            if (e.fisica().lineCast(desde, p, hit, Camara::kCapasObstaculo)) d = hit.distance < d ? hit.distance : d;
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_CameraStepBaseline)->Arg(0)->Arg(1)->ArgName("obstacles");

}  // namespace

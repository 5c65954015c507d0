// Kerbs in the real driving scene, on every map: a truck set on a pavement stands on it, every
// wheel on the kerb's top (so a wheel feels the step and climbs it), and standing there is no touch.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_components.h"
#include "engine/headless/headless_platform.h"
#include "engine/physics/bullet_backend.h"
#include "parking/valoracion_nivel.h"
#include "platform/physics.h"
#include "platform/prefs.h"

namespace {

class Bordillos : public ::testing::TestWithParam<int> {
protected:
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents,
                          std::make_unique<BulletPhysics>()};

    Scene& cargar(int nivel) {
        game.prefs().setInt("primerPartida", 5);
        game.prefs().setInt("tutorial", 5);
        game.prefs().setInt("nivelActual", nivel);
        game.prefs().setInt("vehiculoActual", 0);
        std::ifstream f(std::string(RIGPARK_ASSETS) + "/scenes/Escenario.json");
        std::string err;
        EXPECT_TRUE(game.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(f), "Escenario.json", err)) << err;
        for (int i = 0; i < 70; ++i) game.engine().frame(0.02f);  // past the loading sequence
        return *game.engine().scene();
    }
};

TEST_P(Bordillos, ATruckOnAPavementStandsOnItsKerbWithEveryWheelAndTouchesNothing) {
    const int nivel = GetParam();
    Scene& s = cargar(nivel);
    GameObject* entorno = s.find("Niveles/Contenido/N" + std::to_string(nivel) + "/Entorno");
    GameObject* camion = s.find("#Player");
    ASSERT_NE(entorno, nullptr);
    ASSERT_NE(camion, nullptr);
    // The longest pavement of the level.
    const BoxCollider* acera = nullptr;
    for (std::size_t i = 0; i < entorno->childCount(); ++i) {
        const GameObject* o = entorno->child(i);
        const BoxCollider* b = o->getComponent<BoxCollider>();
        if (o->name().rfind("Acera", 0) == 0 && b && (!acera || b->size.z > acera->size.z)) acera = b;
    }
    ASSERT_NE(acera, nullptr) << "the map has no pavement";
    ASSERT_EQ(acera->layer, layers::kGround) << "a wheel stands on ground colliders, and they are never a touch";
    ASSERT_GT(acera->size.z, 12.0f);
    const float alto = acera->size.y;
    EXPECT_GE(alto, 0.1f) << "too low for a wheel to feel";
    EXPECT_LE(alto, 0.2f) << "too high for a truck to climb";

    // Set down along the middle of the pavement, a little above it.
    const GameObject& o = acera->gameObject();
    const Vec3 centro = o.transformPoint(acera->center);
    const float yCarretera = camion->position().y;
    camion->setPose(Vec3{centro.x, yCarretera + alto + 0.05f, centro.z}, o.rotation());
    camion->getComponent<RigidBody>()->setVelocity({0, 0, 0});
    for (int i = 0; i < 100; ++i) game.engine().frame(0.02f);

    std::vector<Wheel*> ruedas;
    camion->getComponentsInChildren(ruedas, false);
    ASSERT_GE(ruedas.size(), 4u);
    for (const Wheel* w : ruedas) {
        WheelHit hit;
        ASSERT_TRUE(w->groundHit(hit)) << w->gameObject().path() << " hangs in the air";
        EXPECT_EQ(hit.collider, acera) << w->gameObject().path() << " is not on the pavement";
        EXPECT_NEAR(hit.point.y, centro.y + alto / 2, 0.02f) << w->gameObject().path();
    }
    EXPECT_NEAR(camion->position().y - yCarretera, alto, 0.05f) << "the truck stands the kerb's height up";
    std::vector<ValoracionNivel*> valoracion;
    for (std::size_t r = 0; r < s.rootCount(); ++r) s.root(r)->getComponentsInChildren(valoracion, false);
    ASSERT_EQ(valoracion.size(), 1u);
    EXPECT_EQ(valoracion[0]->toques, 0) << "standing on a kerb counted as a touch";
}

// Each map's first level.
INSTANTIATE_TEST_SUITE_P(Mapas, Bordillos, ::testing::Values(0, 12, 24),
                         [](const auto& caso) { return "N" + std::to_string(caso.param); });

}  // namespace

// The rim paint chosen in the garage reaches every rim of the rig in the real driving scene: each
// wheel model of the truck and of the trailer it meets carries a rim on the material the scene paints.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/headless/headless_platform.h"
#include "frontend/personalizacion.h"
#include "platform/prefs.h"
#include "platform/rendering.h"
#include "trailer/remolque.h"
#include "vehicle/control_vehiculo.h"

namespace {

// The wheel models among `ruedas` with no rim renderer on `material`.
std::vector<std::string> sinRin(const std::vector<GameObject*>& ruedas, const std::string& material) {
    std::vector<std::string> faltan;
    for (const GameObject* r : ruedas) {
        if (!r) continue;
        std::vector<MeshRenderer*> mallas;
        r->getComponentsInChildren(mallas, true);
        bool hay = false;
        for (const MeshRenderer* m : mallas) hay = hay || m->sharedMaterial == material;
        if (!hay) faltan.push_back(r->path());
    }
    return faltan;
}

}  // namespace

class PinturaRig : public ::testing::TestWithParam<int> {};

TEST_P(PinturaRig, EveryRimOfTruckAndTrailerWearsTheSavedRimColour) {
    const int camion = GetParam();
    HeadlessPlatform game{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};
    PreferencesStore& p = game.prefs();
    p.setInt("primerPartida", 5);
    p.setInt("tutorial", 5);
    p.setInt("nivelActual", 8);  // the first trailer level
    p.setInt("vehiculoActual", camion);
    p.setInt("colorRin" + std::to_string(camion), 3);
    std::ifstream f(std::string(RIGPARK_ASSETS) + "/scenes/Escenario.json");
    std::string err;
    ASSERT_TRUE(game.engine().loadSceneJsonNow("Escenario", nlohmann::json::parse(f), "Escenario.json", err)) << err;
    for (int i = 0; i < 70; ++i) game.engine().frame(0.02f);
    Scene& s = *game.engine().scene();

    std::vector<Personalizacion*> pinturas;
    for (std::size_t i = 0; i < s.rootCount(); ++i) s.root(i)->getComponentsInChildren(pinturas, true);
    ASSERT_EQ(pinturas.size(), 1u);
    const Personalizacion& pintura = *pinturas.front();
    ASSERT_FALSE(pintura.MaterialRin.empty());
    ASSERT_GT(pintura._Color.size(), 3u);
    const Color rin = game.engine().services().rendering.sharedMaterial(pintura.MaterialRin).color;
    EXPECT_EQ(rin, pintura._Color[3]);

    GameObject* truck = s.find("#Player");
    ASSERT_NE(truck, nullptr);
    const ControlVehiculo* control = truck->getComponent<ControlVehiculo>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(sinRin(control->ModeloRueda, pintura.MaterialRin), std::vector<std::string>{});
    std::vector<Remolque*> remolques;
    for (std::size_t i = 0; i < s.rootCount(); ++i) s.root(i)->getComponentsInChildren(remolques, false);
    ASSERT_EQ(remolques.size(), 1u);
    EXPECT_FALSE(remolques.front()->ModeloRueda.empty());
    EXPECT_EQ(sinRin(remolques.front()->ModeloRueda, pintura.MaterialRin), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Camiones, PinturaRig, ::testing::Range(0, 4));

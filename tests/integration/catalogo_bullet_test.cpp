// Every truck of the catalogue with the trailer its hitch takes, on real Bullet: the trailer stands
// level on its own, the truck backs onto it and couples, and tows it through a turn without the
// coupling drifting or the trailer tipping.
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "controls/entrada.h"
#include "integration/bullet_fixture.h"
#include "trailer/enganche.h"
#include "vehicle/control_vehiculo.h"

namespace {

// One truck and the trailer it is paired with, as template names without the .json ending. The
// same strings serve as file names in plantilla and as "template" values in the loaded scene.
struct Enganche0 {
    const char* camion;
    const char* remolque;
};

// Reads the raw template from disk, so positions can be taken from it before any scene is loaded.
// A missing file leaves the parser with no input, and it throws.
nlohmann::json plantilla(const std::string& nombre) {
    std::ifstream f(std::string(RIGPARK_ASSETS) + "/templates/" + nombre + ".json");
    return nlohmann::json::parse(f);
}

float z(const nlohmann::json& v) { return v.at(2).get<float>(); }

class CatalogoRemolque : public BulletFixture, public ::testing::WithParamInterface<Enganche0> {
protected:
    void SetUp() override {
        // The trailer waits with its coupling point 1.5 m behind the truck's hitch.
        float quinta = 0, ojo = 0;
        const nlohmann::json camionJson = plantilla(GetParam().camion), remolqueJson = plantilla(GetParam().remolque);
        for (const auto& o : camionJson.at("children"))
            if (o.at("name") == "Quinta") quinta = z(o.at("position"));
        for (const auto& c : remolqueJson.at("components"))
            if (c.at("type") == "Joint") ojo = z(c.at("anchor"));
        // Zero stands for "not found", so a hitch or joint really placed at z 0 would be refused
        // too. A fatal failure here keeps the test body from running with null pointers.
        ASSERT_NE(quinta, 0.0f) << "no hitch in " << GetParam().camion;
        ASSERT_NE(ojo, 0.0f) << "no coupling joint in " << GetParam().remolque;
        // Both z values are local to their own roots and the truck's root is at z 0. With a hitch
        // at -2 and an anchor at 5, say, the trailer's root goes to -8.5 and its coupling point to
        // -3.5, which is 1.5 m behind the hitch.
        remolqueZ = quinta - ojo - 1.5f;
        game.prefs().setInt("control", 1);
        load(R"({"objects":[)" + groundJson() + R"(,{"template":")" + GetParam().camion +
             R"(","name":"Camion","position":[0,0.3,0]},{"template":")" + GetParam().remolque +
             R"(","name":"Remolque","position":[0,0.3,)" + std::to_string(remolqueZ) + R"(]},
             {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"}]}]})");
        frames(2);
        entrada = &comp<Entrada>("Escenario");
        camion = scene().find("Camion");
        remolque = scene().find("Remolque");
    }
    float kmh() { return camion->getComponent<ControlVehiculo>()->velocidadActual(); }
    void cruise(float target) { holdSpeed(*entrada, kmh(), target); }
    void select(int marcha) { selectGear(*entrada, marcha); }
    bool coupled() { return comp<Enganche>("Camion/Quinta").enganchado; }
    // Takes the joint's anchor from trailer space to world space and then into truck space. While
    // the coupling holds, the result stays the same however the pair moves or turns, so a change
    // in it measures separation.
    Vec3 anchorInTruck() {
        Vec3 a = remolque->getComponent<Joint>()->anchor;
        return camion->inverseTransformPoint(remolque->transformPoint(a));
    }
    float remolqueZ = 0;
    Entrada* entrada = nullptr;
    GameObject* camion = nullptr;
    GameObject* remolque = nullptr;
};

TEST_P(CatalogoRemolque, StandsAloneCouplesAndTowsThroughATurn) {
    // Dropped from 0.3 m, the trailer tips onto its legs and its wheels roll a few centimetres while
    // it lands; from then on it must not creep at all.
    seconds(1);
    const float landed = remolque->position().z;
    EXPECT_LT(std::abs(landed - remolqueZ), 0.06f) << "the trailer lands where it was put";
    entrada->_Encendido();
    seconds(4.2);
    // The y of the up vector is the cosine of the tilt, so 0.995 allows a lean of about 5.7
    // degrees.
    EXPECT_GT(remolque->up().y, 0.995f) << "the trailer stands level on its own";
    EXPECT_LT(std::abs(remolque->position().z - landed), 0.002f) << "and stays there";
    EXPECT_FALSE(coupled());

    select(-1);
    // At 3 km/h, about 0.83 m/s, the 1.5 m gap takes around two seconds; the limit of 1200 frames
    // only stops a run that never couples.
    for (int f = 0; f < 20 * 60 && !coupled(); ++f) cruise(3);
    ASSERT_TRUE(coupled()) << "the hitch never reached the coupling point";
    entrada->_SueltaAcelerador();
    entrada->_Freno(true);
    seconds(2);
    // Taken after two seconds under the brake, so the drift is measured from where the coupling
    // settled and not from an ideal zero.
    Vec3 held = anchorInTruck();
    entrada->_Freno(false);
    select(1);
    float drift = 0, lowestUp = 1;
    double turned = 0;
    const float startHeading = camion->eulerAngles().y;
    for (int f = 0; f < 60 * 60 && turned < 90; ++f) {
        // Steering is asked for only above 8 km/h, so the pair pulls away straight before it
        // turns.
        if (kmh() > 8) entrada->_Volante(false);
        cruise(12);
        drift = std::max(drift, (anchorInTruck() - held).length());
        lowestUp = std::min(lowestUp, remolque->up().y);
        // The remainder brings the difference into -180 to 180, so crossing the 0/360 seam does no
        // harm: from 350 to 20 the raw -330 becomes 30.
        turned = std::abs(std::remainder(camion->eulerAngles().y - startHeading, 360.0));
    }
    EXPECT_GE(turned, 89.0);
    EXPECT_LT(drift, 0.03f) << "the coupling separated while towing";
    EXPECT_GT(lowestUp, 0.95f) << "the trailer tipped or dragged its nose";
    EXPECT_GT((remolque->position() - Vec3{0, 0, remolqueZ}).length(), 6.0f) << "the trailer was towed";
}

// Dropping the nine characters of "camiones/" leaves "camion0", since a test name may not hold a
// slash. Names come from the truck alone, so listing one truck twice would give a duplicate name.
INSTANTIATE_TEST_SUITE_P(Catalogo, CatalogoRemolque,
                         ::testing::Values(Enganche0{"camiones/camion0", "remolques/remolque0"},
                                           Enganche0{"camiones/camion1", "remolques/remolque0"},
                                           Enganche0{"camiones/camion2", "remolques/remolque0"},
                                           Enganche0{"camiones/camion3", "remolques/remolque1"}),
                         [](const auto& caso) { return std::string(caso.param.camion).substr(9); });

}  // namespace

// The test truck template and its small scene, loaded from the asset files on fake physics.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_components.h"
#include "controls/entrada.h"
#include "engine/headless/fake_physics.h"
#include "engine/headless/headless_platform.h"
#include "platform/physics.h"
#include "sound/sonido_vehiculo.h"
#include "support/truck_test_scene.h"
#include "vehicle/control_vehiculo.h"

namespace {

class PlantillaCamionTest : public ::testing::Test {
protected:
    HeadlessPlatform juego{HeadlessOptions{RIGPARK_ASSETS, "", true, 1}, registerGameComponents};

    Scene& cargarEscena() {
        std::string err;
        EXPECT_TRUE(loadTruckTestScene(juego.engine(), err)) << err;
        EXPECT_TRUE(juego.setupError().empty()) << juego.setupError();
        return *juego.engine().scene();
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame, since a quotient such as 4.1 /
    // 0.02 may land just below 205 and would lose a frame.
    void segundos(double s) {
        for (int i = 0, n = int(s / 0.02 + 0.5); i < n; ++i) juego.engine().frame(0.02f);
    }
};

// One frame runs first so that the controller has started and filled its references before they
// are read; an asset that breaks a rule would also have left a line in the log by then.
TEST_F(PlantillaCamionTest, TemplateHasTheRigTheGameLooksFor) {
    Scene& s = cargarEscena();
    segundos(0.02);
    // front() is evaluated only when the check fails, which means the list has a line; on an empty
    // list it is not reached.
    EXPECT_TRUE(juego.log().lines().empty()) << juego.log().lines().front();
    GameObject* camion = s.findWithTag("Player");
    ASSERT_NE(camion, nullptr);
    ControlVehiculo* k = camion->getComponent<ControlVehiculo>();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->valido());
    EXPECT_EQ(k->_TipoTraccion, TipoTraccion::TraccionSeisPorCuatro);
    EXPECT_GE(k->totalMarcha, 4);
    EXPECT_EQ(k->ColisionRueda.size(), 6u);
    ASSERT_NE(k->CuerpoRigido, nullptr);
    EXPECT_NEAR(k->CuerpoRigido->mass, 12000, 1000);
    ASSERT_NE(k->_SonidoVehiculo, nullptr);
    EXPECT_NE(k->_SonidoVehiculo->RecursoAudio, k->_SonidoVehiculo->RecursoReversa);
    EXPECT_NE(k->_SonidoVehiculo->Llave, nullptr);
    EXPECT_NE(k->Piloto, nullptr);
    EXPECT_NE(s.findWithTag("PivotCamara"), nullptr);
    std::vector<Collider*> colliders;
    camion->getComponentsInChildren(colliders, true);
    auto tagged = [&](const char* tag) {
        return std::count_if(colliders.begin(), colliders.end(), [&](Collider* c) { return c->tag() == tag; });
    };
    EXPECT_GE(tagged("Cuerpo"), 1);
    EXPECT_EQ(tagged("Frontal"), 1);
    EXPECT_EQ(tagged("Reversa"), 1);
    // Each visible wheel must have something to draw and already stand where its physics wheel is,
    // after a single frame.
    for (std::size_t i = 0; i < k->ModeloRueda.size(); ++i) {
        EXPECT_NE(k->ModeloRueda[i]->getComponent<MeshRenderer>(), nullptr) << i;
        EXPECT_EQ(k->ModeloRueda[i]->position(), k->ColisionRueda[i]->gameObject().position()) << i;
    }
}

TEST_F(PlantillaCamionTest, SceneDrivesThroughItsBoundControls) {
    Scene& s = cargarEscena();
    segundos(0.02);
    ControlVehiculo* k = s.findWithTag("Player")->getComponent<ControlVehiculo>();
    Entrada* e = s.find("Escenario")->getComponent<Entrada>();
    // Controls are pressed through the scene's Entrada but torque is read from k, so both must
    // mean the same truck before going on.
    ASSERT_EQ(e->_ControlVehiculo, k);
    // The bound ignition button, then the bound throttle pedal, as a finger would press them.
    s.find("Cabina/BotonEncendido")->getComponent<Button>()->click();
    // The ignition gets 4.1 s, or 205 frames, before encendido is read.
    segundos(4.1);
    EXPECT_TRUE(e->encendido);
    // A new install drives the manual gearbox: the engine starts in neutral, so select drive.
    EXPECT_EQ(s.find("Cabina/Indicador")->getComponent<Text>()->text, "N");
    s.find("Cabina/PanelCajaMarcha/MarchaArriba")->getComponent<Button>()->click();
    EXPECT_EQ(e->marchaActual, 1);
    auto* pedal = s.find("Cabina/Acelerador")->getComponent<EventTrigger>();
    pedal->onPointerDown(PointerEvent{});
    segundos(0.1);
    // In the 6x4 layout the front pair is not driven, so the throttle has to reach wheels 2 to 5
    // and leave 0 and 1 at zero.
    for (int i : {0, 1}) EXPECT_EQ(k->ColisionRueda[std::size_t(i)]->motorTorque, 0) << i;
    for (int i : {2, 3, 4, 5}) EXPECT_GT(k->ColisionRueda[std::size_t(i)]->motorTorque, 0) << i;
}

// The way the spawner makes the truck: a copy of the template's prototype.
TEST_F(PlantillaCamionTest, RunTimeCopyOfTheTemplateValidates) {
    Scene& s = cargarEscena();
    std::string err;
    GameObject* proto = juego.engine().files().prototype(s, "test/camion_prueba", err);
    ASSERT_NE(proto, nullptr) << err;
    // The copy joins the truck the scene already holds and needs a frame of its own before valido
    // can be read.
    GameObject* copia = s.instantiate(*proto, {10, 0, 5}, Quat::identity());
    segundos(0.02);
    ControlVehiculo* k = copia->getComponent<ControlVehiculo>();
    EXPECT_TRUE(k->valido());
    // A reference still aimed at the prototype would give the prototype as parent here; the sound
    // is compared with the copy's own component for the same reason.
    EXPECT_EQ(k->ColisionRueda[0]->gameObject().parent(), copia) << "references point into the copy";
    EXPECT_EQ(k->_SonidoVehiculo, copia->getComponent<SonidoVehiculo>());
}

}  // namespace

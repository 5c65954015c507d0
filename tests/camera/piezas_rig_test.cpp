// What the views find of the rig: the remembered form must answer as a fresh look-up does while the
// trailer couples and lets go (no change to the tree) and when the tree changes under it.
#include <gtest/gtest.h>

#include <functional>

#include "camera/piezas_rig.h"
#include "level/game_fixture.h"
#include "platform/physics.h"
#include "trailer/enganche.h"
#include "trailer/remolque.h"

namespace {

const char* kRig = R"({"objects":[
  {"name":"Camion","tag":"Player","components":[{"type":"RigidBody","mass":8000}],"children":[
    {"name":"Quinta","components":[{"type":"Enganche"}]},
    {"name":"Reversa","position":[0,0,-4]}]},
  {"name":"Trailer","components":[{"type":"RigidBody","mass":4000},{"type":"Joint"},{"type":"Remolque"}],
   "children":[{"name":"Caja","tag":"Remolque"},{"name":"Cola","position":[0,0,-12]}]}]})";

class PiezasRigTest : public GameFixture {};

TEST_F(PiezasRigTest, TheRememberedRigAnswersAsAFreshLookUpThroughCouplingAndTreeChanges) {
    load(kRig);
    Enganche& hitch = comp<Enganche>("Camion/Quinta");
    Remolque& trailer = comp<Remolque>("Trailer");
    Joint& joint = comp<Joint>("Trailer");
    RigidBody& truckBody = comp<RigidBody>("Camion");
    hitch.Conexion = &joint;
    hitch.CuerpoRigido = &truckBody;
    RecuerdoRig recuerdo;
    struct Stage {
        const char* what;
        std::function<void()> change;
        GameObject* remolque;
        bool acoplado;
        const char* cola;
    };
    GameObject* caja = &at("Trailer");
    Stage stages[] = {
        {"waiting", [] {}, caja, false, "Reversa"},
        {"coupled", [&] { hitch._Remolque = &trailer; joint.connectedBody = &truckBody; }, caja, true, "Cola"},
        {"let go", [&] { joint.connectedBody = nullptr; }, caja, false, "Reversa"},
        {"coupled again", [&] { joint.connectedBody = &truckBody; }, caja, true, "Cola"},
        {"trailer's tag hidden, still coupled", [&] { at("Trailer/Caja").setShown(false); }, caja, true, "Cola"},
        {"let go with no trailer standing", [&] { joint.connectedBody = nullptr; }, nullptr, false, "Reversa"},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.what);
        s.change();
        const PiezasRig fresco = PiezasRig::de(scene());
        for (int vez = 0; vez < 2; ++vez) {
            const PiezasRig& r = recuerdo.de(scene());
            EXPECT_EQ(r.camion, &at("Camion"));
            EXPECT_EQ(r.remolque, fresco.remolque);
            EXPECT_EQ(r.acoplado, fresco.acoplado);
            EXPECT_EQ(r.remolque, s.remolque);
            EXPECT_EQ(r.acoplado, s.acoplado);
            ASSERT_NE(r.cola(), nullptr);
            EXPECT_EQ(r.cola()->name(), s.cola);
        }
    }
    // The truck itself gone: nothing is left to find.
    at("Camion").destroy();
    step();
    EXPECT_EQ(recuerdo.de(scene()).camion, nullptr);
    EXPECT_EQ(recuerdo.de(scene()).remolque, nullptr);
}

}  // namespace

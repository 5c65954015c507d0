/*
 * Sets brake and reverse on the Entrada component by hand, advances the game one step and compares
 * the renderers' colours with those in the scene data. Truck and trailer each carry their own
 * LucesVehiculo; the trailer's one also depends on whether its Joint has a connected body. One
 * scene serves all the cases, so each case writes input and coupling before its step, and lights
 * left on by one case must go out in the next.
 */
#include "controls/entrada.h"
#include "level/game_fixture.h"
#include "platform/physics.h"
#include "vehicle/luces_vehiculo.h"

namespace {

// A truck and a trailer with a brake and a reverse light each; the trailer's lights follow its joint.
const char* kLuces = R"({"objects":[
  {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada","enabled":false}]},
  {"name":"Camion","components":[{"type":"RigidBody","mass":1000},
    {"type":"LucesVehiculo","Freno":["Camion/Freno"],"Reversa":["Camion/Reversa"],
     "_Color":["#330000","#ff0000","#333333","#ffffff"]}],
   "children":[{"name":"Freno","components":[{"type":"MeshRenderer"}]},
               {"name":"Reversa","components":[{"type":"MeshRenderer"}]}]},
  {"name":"Remolque","components":[{"type":"RigidBody","mass":500},{"type":"Joint"},
    {"type":"LucesVehiculo","Freno":["Remolque/Freno"],"Reversa":["Remolque/Reversa"],"Conexion":"Remolque",
     "_Color":["#330000","#ff0000","#333333","#ffffff"]}],
   "children":[{"name":"Freno","components":[{"type":"MeshRenderer"}]},
               {"name":"Reversa","components":[{"type":"MeshRenderer"}]}]}
]})";

class LucesTest : public GameFixture {
protected:
    void SetUp() override {
        load(kLuces);
        step();
    }
    Color luz(const std::string& p) { return comp<MeshRenderer>(p).color; }
};

TEST_F(LucesTest, BrakeAndReverseLightFollowTheDriverInputOnTheTruckAndACoupledTrailer) {
    // Hex 33 in the scene data is 51 of 255, that is 0.2.
    const Color off{0.2f, 0, 0, 1}, on{1, 0, 0, 1}, rOff{0.2f, 0.2f, 0.2f, 1}, rOn{1, 1, 1, 1};
    auto near = [](Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.02f; };
    // The component is disabled in the scene; the test plays the driver by writing its fields.
    Entrada& e = comp<Entrada>("Escenario");
    Joint& junta = comp<Joint>("Remolque");
    struct Case {
        const char* what;
        float freno;
        bool reversa, acoplado;
        bool trailerLit;
    } cases[] = {
        {"released in drive", 0, false, true, true},
        {"braking", 0.8f, false, true, true},
        {"reversing", 0, true, true, true},
        {"braking in reverse", 1, true, true, true},
        {"braking with the trailer alone", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.freno = c.freno;
        e.reversa = c.reversa;
        junta.setConnectedBody(c.acoplado ? &comp<RigidBody>("Camion") : nullptr);
        step();
        // The brake light has no half state: 0.8 gives the same colour as 1.
        EXPECT_TRUE(near(luz("Camion/Freno"), c.freno > 0 ? on : off));
        EXPECT_TRUE(near(luz("Camion/Reversa"), c.reversa ? rOn : rOff));
        // The case before lights both trailer lamps, so the uncoupled case shows that they are
        // switched off, not just left alone.
        EXPECT_TRUE(near(luz("Remolque/Freno"), c.trailerLit && c.freno > 0 ? on : off));
        EXPECT_TRUE(near(luz("Remolque/Reversa"), c.trailerLit && c.reversa ? rOn : rOff));
    }
}

}  // namespace

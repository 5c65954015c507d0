// The player truck backs its hitch onto a trailer, tows it through a turn and drags it over a
// parking zone; and the chase camera follows it around a wall without ending up inside anything.
#include <algorithm>

#include "camera/camara.h"
#include "controls/entrada.h"
#include "integration/bullet_fixture.h"
#include "parking/control_parqueo.h"
#include "platform/prefs.h"
#include "trailer/enganche.h"
#include "vehicle/control_vehiculo.h"

namespace {
// A bare run of objects with no enclosing brackets, which start() places in the scene's list. The
// trailer's z of -12.2 is written again in the towing test, and the two must agree.
const char* kRig = R"({"template":"camiones/camion0","name":"Camion","position":[0,0.3,0]},
  {"template":"remolques/remolque0","name":"Remolque","position":[0,0.3,-12.2]},
  {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"},{"type":"ControlParqueo","modoCronometro":false}]},
  {"name":"Marca","tag":"MarcaZonaParqueo","components":[{"type":"MeshRenderer"}]})";
}  // namespace

class RemolqueBullet : public BulletFixture {
protected:
    // Called by each test itself, because the scenes differ. The text in extra goes straight after
    // the rig, so it must begin with a comma unless it is empty. The preference is written before
    // the load, so it is already in place when the scene's components start.
    void start(const std::string& extra = "") {
        game.prefs().setInt("control", 1);
        load(std::string(R"({"objects":[)") + groundJson() + "," + kRig + extra + "]}");
        frames(2);
        entrada = &comp<Entrada>("Escenario");
        camion = scene().find("Camion");
        remolque = scene().find("Remolque");
        entrada->_Encendido();
        seconds(4.2);
    }
    void select(int marcha) { selectGear(*entrada, marcha); }
    float kmh() { return camion->getComponent<ControlVehiculo>()->velocidadActual(); }
    void cruise(float target) { holdSpeed(*entrada, kmh(), target); }
    bool coupled() { return comp<Enganche>("Camion/Quinta").enganchado; }
    // The trailer's joint anchor, seen from the truck.
    Vec3 anchorInTruck() {
        Vec3 a = remolque->getComponent<Joint>()->anchor;
        return camion->inverseTransformPoint(remolque->transformPoint(a));
    }
    Entrada* entrada = nullptr;
    GameObject* camion = nullptr;
    GameObject* remolque = nullptr;
};

TEST_F(RemolqueBullet, BacksOntoTheTrailerCouplesAndTowsItThroughATurn) {
    start();
    select(-1);
    for (int f = 0; f < 20 * 60 && !coupled(); ++f) cruise(3);
    ASSERT_TRUE(coupled()) << "the hitch never reached the coupling point";
    // Exactly one line: the coupling must be logged once, not again on each frame it holds.
    EXPECT_EQ(std::count(game.log().lines().begin(), game.log().lines().end(), "ENGANCHADO"), 1);
    entrada->_SueltaAcelerador();
    entrada->_Freno(true);
    seconds(3);
    // The rig has stood braked for three seconds, so this is the settled offset that later drift
    // is compared with.
    Vec3 held = anchorInTruck();

    entrada->_Freno(false);
    select(1);
    float drift = 0, startHeading = camion->eulerAngles().y;
    double turned = 0;
    for (int f = 0; f < 60 * 60 && turned < 90; ++f) {
        if (kmh() > 12) entrada->_Volante(false);
        cruise(15);
        drift = std::max(drift, (anchorInTruck() - held).length());
        // Wrapped into -180 to 180 before the sign is dropped: a heading that goes from 10 to 300
        // counts as 70 degrees turned, not 290.
        turned = std::abs(std::remainder(camion->eulerAngles().y - startHeading, 360.0));
    }
    // One degree under the loop's own limit of 90, which leaves room for a run that ends on the
    // frame limit just short of it.
    EXPECT_GE(turned, 89.0);
    EXPECT_LT(drift, 0.02f) << "the hitch separated while towing";
    EXPECT_GT((remolque->position() - Vec3{0, 0, -12.2f}).length(), 10.0f) << "the trailer was towed";

    entrada->_SoltarVolante();
    entrada->_SueltaAcelerador();
    entrada->_Freno(true);
    // The long wait lets the rig roll out and settle. The position is taken only afterwards, so
    // the two seconds that follow measure jitter and not the end of the stop.
    seconds(15);
    Vec3 a = remolque->position();
    seconds(2);
    EXPECT_LT((remolque->position() - a).length(), 0.02f) << "the parked rig jitters";
}

TEST_F(RemolqueBullet, TowedTrailerBodyReachesTheZoneCorners) {
    // A zone the truck drives through: its corners see the trailer once the truck has passed.
    start(R"(,{"template":"zonas/zona_camion0","name":"Zona","position":[0,0,30]})");
    select(-1);
    for (int f = 0; f < 20 * 60 && !coupled(); ++f) cruise(3);
    ASSERT_TRUE(coupled());
    entrada->_Freno(false);
    select(1);
    ControlParqueo& parking = comp<ControlParqueo>("Escenario");
    bool trailerOnCorners = false;
    // Forty seconds at 8 km/h is about 89 m, well beyond the 40.5 m the truck needs to count as
    // past the zone.
    for (int f = 0; f < 40 * 60 && !trailerOnCorners; ++f) {
        cruise(8);
        // The truck is well past the zone while the trailer is over it.
        bool truckPast = camion->position().z - 4.9f > 30 + 5.6f;
        // Corner flags count only once the truck is past, because before that the truck's own body
        // could be what raised them. One corner is enough.
        if (truckPast && (parking.tr1 || parking.tr2 || parking.tr3 || parking.tr4)) trailerOnCorners = true;
    }
    EXPECT_TRUE(trailerOnCorners);
}

TEST_F(RemolqueBullet, ChaseCameraStaysClearOfTheWallAndTheTruck) {
    // The driving scene's distances: 16 to 30 m out, orbiting through the wall.
    start(R"(,{"name":"Muro","components":[{"type":"BoxCollider","size":[1,10,40]}],"position":[-4.5,5,0]},
      {"name":"MainCamera","tag":"MainCamera","components":[{"type":"Camera"},
        {"type":"Camara","Monto":[0,14,190],"montoMinimo":160,"montoMaximo":300}]})");
    select(1);
    // Moves the point into the object's own space, so a turned box is tested with plain half
    // sizes. The box is taken as centred on the object's origin, and a point exactly on a face
    // counts as outside.
    auto insideBox = [](const GameObject& o, Vec3 size, Vec3 p) {
        Vec3 l = o.inverseTransformPoint(p);
        return std::abs(l.x) < size.x / 2 && std::abs(l.y) < size.y / 2 && std::abs(l.z) < size.z / 2;
    };
    GameObject* camara = scene().find("#MainCamera");
    GameObject* muro = scene().find("Muro");
    int clear = 0;
    bool pulledIn = false;
    for (int f = 0; f < 10 * 60; ++f) {
        if (f > 60) entrada->_Volante(true);  // turn left, round the wall's end
        // Grows from 0 to 359.4 over the 600 frames.
        comp<Camara>("#MainCamera").Monto.x = float(f) * 0.6f;  // keep orbiting while driving
        cruise(10);
        Vec3 p = camara->position();
        // The size repeats the one given to Muro in the scene text; change both together.
        ASSERT_FALSE(insideBox(*muro, {1, 10, 40}, p)) << "frame " << f;
        for (const char* part : {"Chasis", "Cabina/Cuerpo", "Caja"}) {
            const GameObject* o = scene().find(std::string("Camion/") + part);
            ASSERT_FALSE(insideBox(*o, o->getComponent<BoxCollider>()->size, p)) << part << " frame " << f;
        }
        // Remembers whether the camera's impact distance was above zero in some frame. Without it
        // the test would also pass if the wall never got in the way.
        pulledIn = pulledIn || comp<Camara>("#MainCamera").distanciaImpacto > 0;
        ++clear;
    }
    // A failed check inside the loop ends the test at once, so this count is reached only when the
    // camera was clear in all 600 frames.
    EXPECT_EQ(clear, 600);
    EXPECT_TRUE(pulledIn) << "the wall never came between the camera and the truck";
}

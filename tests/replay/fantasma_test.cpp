// The ghost drives the rig the run was recorded with, whatever truck the player drives now, rolls
// its wheels with the distance it covers and steers its front wheels with the recorded steering. A
// run whose truck the catalogue lacks falls back to the player's truck, with a log line.
#include <gtest/gtest.h>

#include <cmath>

#include "common/build_id.h"
#include "common/rotation.h"
#include "level/game_fixture.h"
#include "platform/rendering.h"
#include "replay/fantasma.h"
#include "replay/registro_entradas.h"

namespace {

constexpr float kVelocidad = 5;  // m/s, straight along +z
constexpr float kVolante = 0.5f;

// The catalogue holds a rigid truck (0) and the tractor (1); the player drives another rigid truck.
const char* kEscena = R"({"objects":[
  {"name":"Escenario","components":[
    {"type":"GeneraCamion","enabled":false,"Vehiculo":[{"template":"camiones/camion0"},{"template":"camiones/camion3"}]},
    {"type":"Fantasma"}]},
  {"template":"camiones/camion1","name":"Jugador","position":[30,0,0]}
]})";

// The same, on a level whose trailer spot offers each truck the trailer its hitch takes.
const char* kEscenaRemolque = R"({"objects":[
  {"name":"Escenario","components":[
    {"type":"GeneraCamion","enabled":false,"Vehiculo":[{"template":"camiones/camion0"},{"template":"camiones/camion3"}]},
    {"type":"Fantasma"}]},
  {"template":"camiones/camion1","name":"Jugador","position":[30,0,0]},
  {"name":"PuntoRemolque","position":[30,0,-20],"components":[
    {"type":"GeneraRemolque","Remolque":[{"template":"remolques/remolque0"},{"template":"remolques/remolque1"}]}]}
]})";

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class FantasmaTest : public GameFixture {
protected:
    // A run of truck `vehiculo` of level 0: 2 s at kVelocidad, steering held at kVolante from 0.2 s;
    // with `remolque`, a trailer 10 m behind is coupled from 1 s on.
    void guardarRun(int vehiculo, bool remolque = false, int nivelFicha = 0) {
        RegistroEntradas r;
        r.empezar(4096);
        PistaPoses pista;
        pista.empezar(64);
        for (int k = 0; k < 100; ++k) {
            r.volante(k < 10 ? 0.0f : kVolante);
            r.cerrarCuadro(0.02f);
        }
        for (int i = 0; i <= 20; ++i) {
            const float z = kVelocidad * float(i) * PistaPoses::kIntervalo;
            const Vec3 detras{0, 0, z - 10};
            const Quat recto = Quat::identity();
            const bool enganchado = remolque && i >= 10;
            pista.anadir(i * PistaPoses::kIntervalo, {0, 0, z}, recto, enganchado ? &detras : nullptr,
                         enganchado ? &recto : nullptr);
        }
        FichaRecorrido f;
        f.build = std::string(buildId());
        f.nivel = nivelFicha;
        f.vehiculo = vehiculo;
        f.cuadros = r.cuadros();
        prefs().setInt("nivelActual", 0);
        prefs().setBytes("recorrido0", guardarRecorrido(f, r, pista));
    }
    Fantasma& fantasma() { return comp<Fantasma>("Escenario"); }
    // A wheel model's turn relative to the ghost's body: its steer (about the vertical, degrees,
    // positive to the right) and its roll (about its axle, degrees, forward positive).
    struct Giro {
        float direccion, vuelta;
    };
    Giro giro(const std::string& rueda) {
        const Quat rel = inverse(at("FantasmaCamion").rotation()) * at("FantasmaCamion/" + rueda).rotation();
        const Vec3 eje = rel * Vec3::right();
        const float direccion = std::atan2(-eje.z, eje.x) * 57.29578f;
        // Undo the steer, then read the roll from where the wheel's up has turned.
        const Vec3 arriba = inverse(angleAxis(direccion, Vec3::up())) * (rel * Vec3::up());
        return {direccion, std::atan2(arriba.z, arriba.y) * 57.29578f};
    }
};

TEST_F(FantasmaTest, DrivesTheRecordedTruckRollingAndSteeringItsWheels) {
    guardarRun(1);
    load(kEscena, "Escenario");
    step();
    ASSERT_TRUE(fantasma().visible);
    EXPECT_EQ(fantasma().camion, 1);
    EXPECT_NE(scene().find("FantasmaCamion/Plato"), nullptr) << "the tractor's fifth wheel";
    EXPECT_EQ(scene().find("FantasmaCamion/Caja"), nullptr) << "not the player's box truck";
    const float z0 = at("FantasmaCamion").position().z;
    const Giro quieto = giro("ModeloRueda0");
    EXPECT_NEAR(quieto.direccion, 0, 0.01f) << "the run had not steered yet";

    step(9);  // 0.2 s in: 1 m on
    const float z1 = at("FantasmaCamion").position().z;
    ASSERT_NEAR(z1 - z0, 0.9f, 1e-3f);
    // A 0.5 m wheel: 0.9 m rolled is 103 degrees.
    for (const char* r : {"ModeloRueda2", "ModeloRueda3"})
        EXPECT_NEAR(giro(r).vuelta, (z1 - z0) / 0.5f * 57.29578f, 0.1f) << r;

    step(10);
    // The tractor steers 45 degrees less a third of its speed in km/h; half the wheel at 18 km/h.
    const float esperado = kVolante * (45 - kVelocidad * 3.6f / 3);
    for (const char* r : {"ModeloRueda0", "ModeloRueda1"}) EXPECT_NEAR(giro(r).direccion, esperado, 0.1f) << r;
    for (const char* r : {"ModeloRueda2", "ModeloRueda3"}) EXPECT_NEAR(giro(r).direccion, 0, 0.01f) << r;

    // After the run's end the ghost stands: its wheels stop turning.
    step(100);
    const float parada = giro("ModeloRueda2").vuelta;
    step(5);
    EXPECT_NEAR(giro("ModeloRueda2").vuelta, parada, 1e-3f);
}

TEST_F(FantasmaTest, TowsTheTrailerTheRecordedTruckMeetsOnceTheRunCoupledIt) {
    guardarRun(1, true);
    load(kEscenaRemolque, "Escenario");
    step();
    ASSERT_TRUE(fantasma().visible);
    ASSERT_NE(scene().find("FantasmaRemolque"), nullptr);
    EXPECT_EQ(scene().find("FantasmaRemolque/Lanza"), nullptr) << "the tractor's semi-trailer, not the drawbar one";
    EXPECT_NE(scene().find("Remolque0/Lanza"), nullptr) << "while the player meets the drawbar trailer";
    EXPECT_FALSE(at("FantasmaRemolque").shown()) << "not coupled yet";
    step(50);  // 1.02 s
    ASSERT_TRUE(at("FantasmaRemolque").shown());
    const float z0 = at("FantasmaRemolque").position().z;
    expectNear(at("FantasmaRemolque").position(), {0, 0, at("FantasmaCamion").position().z - 10});
    const Quat r0 = at("FantasmaRemolque/ModeloRueda0").localRotation();
    step(5);
    const float rodado = at("FantasmaRemolque").position().z - z0;
    ASSERT_NEAR(rodado, 0.5f, 1e-3f);
    const Quat r1 = at("FantasmaRemolque/ModeloRueda0").localRotation();
    // 0.5 m on a 0.5 m wheel: one radian more about the axle.
    EXPECT_NEAR(std::fabs(dot(r0, r1)), std::cos(0.5f), 1e-3f);
}

TEST_F(FantasmaTest, ATruckOutsideTheCatalogueFallsBackToThePlayersTruckWithALogLine) {
    guardarRun(7);
    load(kEscena, "Escenario");
    step();
    ASSERT_TRUE(fantasma().visible);
    EXPECT_EQ(fantasma().camion, -1);
    EXPECT_NE(scene().find("FantasmaCamion/Caja"), nullptr) << "the player's box truck";
    bool dicho = false;
    for (const std::string& l : game.log().lines()) dicho = dicho || l.find("truck 7 is outside the catalogue") != std::string::npos;
    EXPECT_TRUE(dicho);
    step(3);
    EXPECT_GT(giro("ModeloRueda2").vuelta, 10) << "its wheels roll too";
}

// Visuals only, on their own layer, casting no shadow: a ghost on the ground is no rig.
TEST_F(FantasmaTest, CastsNoShadow) {
    guardarRun(0, true);
    load(kEscenaRemolque, "Escenario");
    step(60);
    ASSERT_TRUE(fantasma().visible);
    for (const char* raiz : {"FantasmaCamion", "FantasmaRemolque"}) {
        std::vector<MeshRenderer*> piezas;
        at(raiz).getComponentsInChildren(piezas, true);
        ASSERT_FALSE(piezas.empty()) << raiz;
        for (const MeshRenderer* m : piezas) {
            EXPECT_FALSE(m->castShadows) << m->gameObject().path();
            EXPECT_EQ(m->layer, fantasma().capa) << m->gameObject().path();
        }
    }
}

// The replay and the ghost read stored runs alike: what the replay refuses, no ghost shows.
TEST_F(FantasmaTest, ARunOfAnotherLevelShowsNoGhost) {
    guardarRun(0, false, 5);
    load(kEscena, "Escenario");
    step(3);
    EXPECT_FALSE(fantasma().visible);
    EXPECT_EQ(scene().find("FantasmaCamion"), nullptr);
    ASSERT_FALSE(game.log().lines().empty());
    EXPECT_NE(game.log().lines().back().find("belongs to level 5"), std::string::npos) << game.log().lines().back();
}

}  // namespace

// The ghost drives the rig the run was recorded with, whatever truck the player drives now, rolls
// its wheels with the distance it covers and steers its front wheels with the recorded steering. A
// run whose truck the catalogue lacks falls back to the player's truck, with a log line.
#include <gtest/gtest.h>

#include <cmath>

#include "common/build_id.h"
#include "common/rotation.h"
#include "level/game_fixture.h"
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

class FantasmaTest : public GameFixture {
protected:
    // A run of truck `vehiculo` of level 0: 2 s at kVelocidad, steering held at kVolante from 0.2 s.
    void guardarRun(int vehiculo) {
        RegistroEntradas r;
        r.empezar(4096);
        PistaPoses pista;
        pista.empezar(64);
        for (int k = 0; k < 100; ++k) {
            r.volante(k < 10 ? 0.0f : kVolante);
            r.cerrarCuadro(0.02f);
        }
        for (int i = 0; i <= 20; ++i)
            pista.anadir(i * PistaPoses::kIntervalo, {0, 0, kVelocidad * i * PistaPoses::kIntervalo}, Quat::identity(),
                         nullptr, nullptr);
        FichaRecorrido f;
        f.build = std::string(buildId());
        f.nivel = 0;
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

}  // namespace

// How each truck of the catalogue feels on real Bullet, driven through the driver input on flat
// ground: the stop from 30 km/h, the pull-away to 30 km/h and the turning circle at full lock. The
// figures are printed, so a change of tuning shows what it did.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "controls/entrada.h"
#include "integration/bullet_fixture.h"
#include "vehicle/control_vehiculo.h"

namespace {

struct Medidas {
    double frenada = 0;    // metres from 30 km/h to rest
    double arranque = 0;   // seconds from rest to 30 km/h
    double radioGiro = 0;  // metres, path of the outer front wheel at full lock
};

struct Camion {
    const char* plantilla;
    bool rigido;
};

class Sensacion : public BulletFixture, public ::testing::WithParamInterface<Camion> {
protected:
    void SetUp() override {
        load(R"({"objects":[)" + groundJson() + R"(,{"template":")" + std::string(GetParam().plantilla) +
             R"(","name":"Camion","position":[0,0.3,0]},
             {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"}]}]})");
        frames(2);
        entrada = &comp<Entrada>("Escenario");
        camion = &comp<ControlVehiculo>("Camion");
        entrada->_Encendido();
        seconds(4.2);
        while (entrada->marchaActual < 1) {
            entrada->_MarchaArriba();
            frames(1);
        }
    }
    Vec3 donde() { return scene().find("Camion")->position(); }
    double kmh() { return camion->velocidadActual(); }

    Medidas medir() {
        Medidas m;
        // Pull-away: throttle held from rest.
        entrada->_Acelerador();
        int f = 0;
        while (kmh() < 30 && f < 20 * 60) frames(1), ++f;
        m.arranque = f / 60.0;
        // Stop: throttle off and brake on at 30 km/h.
        while (kmh() < 31 && f < 30 * 60) frames(1), ++f;
        entrada->_SueltaAcelerador();
        while (kmh() > 30) frames(1);
        entrada->_Freno(true);
        Vec3 desde = donde();
        for (int g = 0; g < 20 * 60 && kmh() > 0.05; ++g) frames(1);
        m.frenada = (donde() - desde).length();
        entrada->_Freno(false);
        frames(10);

        // Turning circle: full right lock at walking pace, the outer (left) front wheel traced over a
        // whole turn; the radius is the mean distance from the traced circle's centre.
        entrada->_Volante(false);
        std::vector<Vec3> rastro;
        Wheel* exterior = camion->ColisionRueda[0];
        for (int g = 0; g < 60 * 60 && rastro.size() < 900; ++g) {
            const bool lento = kmh() < 6;
            if (lento) entrada->_Acelerador();
            else entrada->_SueltaAcelerador();
            frames(1);
            if (g > 4 * 60) {
                Vec3 p;
                Quat q;
                exterior->worldPose(p, q);
                rastro.push_back(p);
            }
        }
        Vec3 centro;
        for (const Vec3& p : rastro) centro = centro + p;
        centro = centro * (1.0f / float(rastro.size()));
        double suma = 0;
        for (const Vec3& p : rastro) suma += std::hypot(p.x - centro.x, p.z - centro.z);
        m.radioGiro = suma / double(rastro.size());
        return m;
    }

    Entrada* entrada = nullptr;
    ControlVehiculo* camion = nullptr;
};

TEST_P(Sensacion, BrakesPullsAwayAndTurnsLikeATruckMeantForParking) {
    const Medidas m = medir();
    std::printf("[ feel ] %-18s stop from 30 km/h %5.2f m (%.2f m/s2), 0-30 km/h %4.2f s, full-lock radius %4.2f m\n",
                GetParam().plantilla, m.frenada, (30 / 3.6) * (30 / 3.6) / (2 * m.frenada), m.arranque, m.radioGiro);
    EXPECT_GE(m.frenada, 6.0);
    EXPECT_LE(m.frenada, 10.0);
    EXPECT_GE(m.arranque, 3.0);
    EXPECT_LE(m.arranque, 6.0);
    if (GetParam().rigido) {
        EXPECT_LE(m.radioGiro, 9.0);
    }
    EXPECT_GT(m.radioGiro, 4.0) << "a truck, not a forklift";
}

INSTANTIATE_TEST_SUITE_P(Catalogo, Sensacion,
                         ::testing::Values(Camion{"camiones/camion0", true}, Camion{"camiones/camion1", true},
                                           Camion{"camiones/camion2", true}, Camion{"camiones/camion3", false}),
                         [](const auto& caso) { return std::string(caso.param.plantilla).substr(9); });

}  // namespace

// Touches on real Bullet: the truck driven into a wall counts one touch however long it leans on
// it, a second knock counts again, and driving on open ground counts none.
#include "controls/entrada.h"
#include "integration/bullet_fixture.h"
#include "parking/valoracion_nivel.h"
#include "vehicle/control_vehiculo.h"

class ToquesBullet : public BulletFixture {
protected:
    void SetUp() override {
        load(R"({"objects":[)" + groundJson() + R"(,
          {"template":"camiones/camion0","name":"Camion","position":[0,0.3,0]},
          {"name":"Muro","components":[{"type":"BoxCollider","size":[8,3,1]}],"position":[0,1.5,14]},
          {"name":"Escenario","tag":"Escenario","components":[{"type":"Entrada"},
            {"type":"ControlParqueo","modoCronometro":false},{"type":"ValoracionNivel"}]}]})");
        frames(2);
        entrada = &comp<Entrada>("Escenario");
        entrada->_Encendido();
        seconds(4.2);
    }
    void marcha(int m) { selectGear(*entrada, m); }
    void conducir(double s, float kmh) {
        for (int f = 0; f < int(s * 60); ++f) {
            const float v = comp<ControlVehiculo>("Camion").velocidadActual();
            if (v < kmh) entrada->_Acelerador();
            else entrada->_SueltaAcelerador();
            frames(1);
        }
        entrada->_SueltaAcelerador();
    }
    int toques() { return comp<ValoracionNivel>("Escenario").toques; }
    Entrada* entrada = nullptr;
};

TEST_F(ToquesBullet, AKnockOnAWallIsOneTouchAndASecondKnockAnother) {
    marcha(1);
    conducir(2, 8);
    EXPECT_EQ(toques(), 0) << "open ground touches nothing";
    conducir(8, 8);  // into the wall, then pressing on it
    EXPECT_EQ(toques(), 1);
    entrada->_Freno(true);
    seconds(1);
    entrada->_Freno(false);
    marcha(-1);
    conducir(2.5, 5);
    entrada->_Freno(true);
    seconds(1.5);
    entrada->_Freno(false);
    marcha(1);
    conducir(8, 8);
    EXPECT_EQ(toques(), 2);
}

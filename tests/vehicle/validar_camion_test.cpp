// Truck data that breaks the controller's rules is named in the log and leaves the truck inert.
#include <cmath>
#include <functional>
#include <limits>

#include "vehicle/camion_fixture.h"
#include "vehicle/validar_camion.h"

namespace {

using Dano = std::function<void(ControlVehiculo&)>;

struct CasoRegla {
    const char* nombre;
    Dano dano;
    ReglaCamion regla;
    const char* enElLog;  // a word the log line must carry
};

// Each entry breaks one thing in a truck that is otherwise valid. Gear 4 is the first index past
// the four ratios 0 to 3. NaN has its own entry because ordered comparisons with it are false, so
// a test such as limit <= 0 would let it through.
const CasoRegla kCasos[] = {
    {"no gear ratios", [](ControlVehiculo& c) { c.radioMarcha.clear(); }, ReglaCamion::HayMarchas, "radioMarcha"},
    {"gear outside the table", [](ControlVehiculo& c) { c.marchaActual = 4; }, ReglaCamion::MarchaEnRango,
     "marchaActual"},
    {"speed limit 0", [](ControlVehiculo& c) { c.limiteVelocidad = 0; }, ReglaCamion::LimiteVelocidad,
     "limiteVelocidad"},
    {"negative speed limit", [](ControlVehiculo& c) { c.limiteVelocidad = -90; }, ReglaCamion::LimiteVelocidad,
     "limiteVelocidad"},
    {"NaN speed limit", [](ControlVehiculo& c) { c.limiteVelocidad = std::numeric_limits<float>::quiet_NaN(); },
     ReglaCamion::LimiteVelocidad, "limiteVelocidad"},
    {"six-wheel layout on four wheels",
     [](ControlVehiculo& c) { c._TipoTraccion = TipoTraccion::TraccionSeisPorCuatro; },
     ReglaCamion::RuedasDeLaTraccion, "TraccionSeisPorCuatro"},
    {"not even the steered pair",
     [](ControlVehiculo& c) {
         // Front drive needs only wheels 0 and 1, so the layout is switched before the list is cut
         // to one wheel, and the steered pair itself is what is missing. The spare visible wheels
         // are not reported as a fault.
         c._TipoTraccion = TipoTraccion::TraccionFrontal;
         c.ColisionRueda.resize(1);
     },
     ReglaCamion::RuedasDeLaTraccion, "ColisionRueda"},
    {"an empty wheel slot", [](ControlVehiculo& c) { c.ColisionRueda[2] = nullptr; }, ReglaCamion::RuedaPresente,
     "ColisionRueda[2]"},
    {"fewer visible wheels", [](ControlVehiculo& c) { c.ModeloRueda.resize(3); }, ReglaCamion::ModeloPorRueda,
     "ModeloRueda[3]"},
    {"an empty visible wheel", [](ControlVehiculo& c) { c.ModeloRueda[0] = nullptr; }, ReglaCamion::ModeloPorRueda,
     "ModeloRueda[0]"},
    {"no centre of mass", [](ControlVehiculo& c) { c.CentroDeMasa = nullptr; }, ReglaCamion::CentroDeMasa,
     "CentroDeMasa"},
    {"no rigid body", [](ControlVehiculo& c) { c.CuerpoRigido = nullptr; }, ReglaCamion::CuerpoRigido, "RigidBody"},
    {"no engine sound", [](ControlVehiculo& c) { c._SonidoVehiculo = nullptr; }, ReglaCamion::SonidoVehiculo,
     "SonidoVehiculo"},
};

class ValidarCamionTest : public CamionFixture {};

TEST_F(ValidarCamionTest, EachBrokenRuleIsReportedAlone) {
    Camion c = crearCamion();
    cuadros(1);
    // If the undamaged truck had a fault of its own, the cases below could report more than the
    // one they cause.
    ASSERT_TRUE(validarCamion(*c.control).empty());
    for (const CasoRegla& caso : kCasos) {
        SCOPED_TRACE(caso.nombre);
        // A fresh, unattached controller takes the working references and the ratios, so the
        // damage of one case cannot reach the next or the real truck; its remaining fields keep
        // their defaults.
        ControlVehiculo copia;
        copia.radioMarcha = c.control->radioMarcha;
        copia.ColisionRueda = c.control->ColisionRueda;
        copia.ModeloRueda = c.control->ModeloRueda;
        copia.CentroDeMasa = c.control->CentroDeMasa;
        copia.CuerpoRigido = c.control->CuerpoRigido;
        copia._SonidoVehiculo = c.control->_SonidoVehiculo;
        caso.dano(copia);
        const std::vector<FalloCamion> fallos = validarCamion(copia);
        // The count must be one before the first element is read; it also shows that one broken
        // rule does not set off a second.
        ASSERT_EQ(fallos.size(), 1u);
        EXPECT_EQ(fallos[0].regla, caso.regla);
        EXPECT_NE(fallos[0].detalle.find(caso.enElLog), std::string::npos) << fallos[0].detalle;
    }
}

// At run time, through the real start: a log line naming the truck and the rule, and a controller
// that touches nothing however it is driven.
TEST_F(ValidarCamionTest, RejectedTruckIsLoggedAndInert) {
    struct Caso {
        const char* nombre;
        OpcionesCamion opciones;
        Dano dano;
        const char* enElLog;
    };
    // Body and sound are left out while the truck is built; the other cases damage the
    // controller's fields afterwards.
    OpcionesCamion sinCuerpo, sinSonido, normal;
    sinCuerpo.cuerpo = false;
    sinSonido.sonido = false;
    const Caso casos[] = {
        {"no rigid body", sinCuerpo, [](ControlVehiculo&) {}, "RigidBody"},
        {"no sound", sinSonido, [](ControlVehiculo&) {}, "SonidoVehiculo"},
        {"empty wheel slot", normal, [](ControlVehiculo& c) { c.ColisionRueda[1] = nullptr; }, "ColisionRueda[1]"},
        {"no gears", normal, [](ControlVehiculo& c) { c.radioMarcha.clear(); }, "radioMarcha"},
        {"speed limit 0", normal, [](ControlVehiculo& c) { c.limiteVelocidad = 0; }, "limiteVelocidad"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SetUp();
        Camion c = crearCamion(caso.opciones);
        // The damage has to come before the frame, because the controller is checked when it
        // starts in that frame; a later change would hit a truck already accepted.
        caso.dano(*c.control);
        const std::size_t lineas = log().lines().size();
        cuadros(1);
        ControlVehiculo& k = *c.control;
        EXPECT_FALSE(k.valido());
        ASSERT_EQ(log().lines().size(), lineas + 1);
        const std::string& linea = log().lines().back();
        EXPECT_NE(linea.find("CamionPrueba"), std::string::npos) << linea;
        EXPECT_NE(linea.find(caso.enElLog), std::string::npos) << linea;

        // Without a body there is nothing to give a speed. 80 km/h lies in the top gear's band
        // above 67.5, so a running gearbox would leave gear 0 and fail the last check.
        if (c.cuerpo) c.kmh(80);
        for (int f = 0; f < 60; ++f) {
            k._Asistente();
            k._Volante(1);
            k._Acelerador(1);
            k._Freno(1);
            k._Bloqueo();
            cuadros(1);
        }
        // These wheels come from the fixture's own list, so the check also covers the wheel whose
        // slot in ColisionRueda was emptied.
        for (FakeWheel* w : c.ruedas) {
            EXPECT_EQ(w->motorTorque, 0);
            EXPECT_EQ(w->brakeTorque, 0);
            EXPECT_EQ(w->steerAngle, 0);
        }
        EXPECT_EQ(k.marchaActual, 0) << "no gearbox runs";
    }
}

}  // namespace

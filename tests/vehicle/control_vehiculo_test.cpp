// The truck controller against fake wheels and a fake body: drivetrain, gearbox, aids and visuals.
#include <cmath>

#include "common/rotation.h"
#include "vehicle/camion_fixture.h"

namespace {

// Every test builds its truck through arrancar. Tables whose cases need a fresh truck call SetUp
// again inside the loop, so power, gear and timing left by one case cannot reach the next.
class ControlVehiculoTest : public CamionFixture {
protected:
    Camion c;
    ControlVehiculo* k = nullptr;
    // The single frame lets the controller start, which fills its references and decides valido.
    // ASSERT_TRUE ends only this helper, not the test that called it.
    void arrancar(const OpcionesCamion& o = {}) {
        c = crearCamion(o);
        k = c.control;
        cuadros(1);
        ASSERT_TRUE(k->valido());
    }
};

TEST_F(ControlVehiculoTest, StartPreparesBodyPowerAndGears) {
    arrancar();
    EXPECT_EQ(c.cuerpo->centerOfMass, (Vec3{0, 0.8f, 0.4f}));
    EXPECT_EQ(k->potenciaActual, k->potencia);
    EXPECT_EQ(k->totalMarcha, 4);
    EXPECT_EQ(k->_SonidoVehiculo, c.sonido);
    EXPECT_EQ(k->CuerpoRigido, c.cuerpo);
}

struct CasoLimitador {
    const char* nombre;
    TipoVelocidad unidad;
    Vec3 velocidad;  // m/s
    Vec3 esperada;
};

TEST_F(ControlVehiculoTest, SpeedLimiterCapsWholeVelocityStrictlyAboveTheLimit) {
    const float mph = 90 / 2.2369363f;  // 90 mph in m/s
    // The limit is 90 in the selected unit and scales the whole vector: {30, 0, 40} is 50 m/s or
    // 180 km/h, so it is halved to 25 m/s. 36.1 m/s is only about 81 mph and passes.
    const CasoLimitador casos[] = {
        {"exactly 90 km/h stays", TipoVelocidad::KPH, {0, 0, 25}, {0, 0, 25}},
        {"just above is cut", TipoVelocidad::KPH, {0, 0, 25.05f}, {0, 0, 25}},
        {"direction kept", TipoVelocidad::KPH, {30, 0, 40}, {15, 0, 20}},
        {"vertical part counts", TipoVelocidad::KPH, {0, -30, 0}, {0, -25, 0}},
        {"90 mph is about 145 km/h", TipoVelocidad::MPH, {0, 0, 50}, {0, 0, mph}},
        {"mph limit lets 130 km/h through", TipoVelocidad::MPH, {0, 0, 36.1f}, {0, 0, 36.1f}},
    };
    arrancar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        k->_TipoVelocidad = caso.unidad;
        c.cuerpo->setVelocity(caso.velocidad);
        k->_Asistente();
        const Vec3 v = c.cuerpo->velocity();
        EXPECT_NEAR(v.x, caso.esperada.x, 1e-4f);
        EXPECT_NEAR(v.y, caso.esperada.y, 1e-4f);
        EXPECT_NEAR(v.z, caso.esperada.z, 1e-4f);
    }
    // The read-out stays in km/h whatever the limit's unit.
    k->_TipoVelocidad = TipoVelocidad::MPH;
    // 50 m/s is cut to 90 mph, about 40.23 m/s; times 3.6 that is 144.84, so the read-out reflects
    // the velocity after the cut.
    c.cuerpo->setVelocity({0, 0, 50});
    k->_Asistente();
    EXPECT_NEAR(k->velocidadActual(), 144.84f, 0.01f);
}

struct CasoTraccion {
    const char* nombre;
    TipoTraccion traccion;
    int ruedas;
    std::vector<int> patinan;
    int cuadros;
    float esperada;  // potenciaActual after the last frame
};

// Driven wheels are examined in index order: grip adds 10, capped at 3000, and slip takes 10. In
// the 6x4 case wheels 2 and 3 restore the cap before 4 and 5 take 20, so five frames still end at
// 2980. With all four slipping, ten frames take 400 and leave 2600.
TEST_F(ControlVehiculoTest, TractionControlStepsTenPerExaminedWheelPerFrame) {
    const CasoTraccion casos[] = {
        {"6x4: grip first, slip after, ends at -20", TipoTraccion::TraccionSeisPorCuatro, 6, {4, 5}, 5, 2980},
        {"4x2 both driven slipping", TipoTraccion::TraccionCuatroPorDos, 4, {2, 3}, 3, 2940},
        {"4x2 ignores undriven wheels", TipoTraccion::TraccionCuatroPorDos, 4, {0, 1}, 3, 3000},
        {"6x2 examines 4 and 5 only: 4 grips, 5 slips", TipoTraccion::TraccionSeisPorDos, 6, {2, 3, 5}, 2, 2990},
        {"front drive", TipoTraccion::TraccionFrontal, 4, {0, 1}, 1, 2980},
        {"all-wheel, all slipping", TipoTraccion::TraccionTotal, 4, {0, 1, 2, 3}, 10, 2600},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SetUp();
        OpcionesCamion o;
        o.ruedas = caso.ruedas;
        o.traccion = caso.traccion;
        arrancar(o);
        for (int i : caso.patinan) c.ruedas[std::size_t(i)]->setGround(Vec3::up(), 0.5f);
        for (int f = 0; f < caso.cuadros; ++f) k->_Asistente();
        EXPECT_FLOAT_EQ(k->potenciaActual, caso.esperada);
    }
}

TEST_F(ControlVehiculoTest, TractionControlThresholdAirborneAndFloor) {
    arrancar();
    // Exactly at the threshold counts as slipping; a wheel in the air reads no slip.
    c.ruedas[2]->setGround(Vec3::up(), 0.3f);
    c.ruedas[3]->setAirborne();
    k->_Asistente();
    EXPECT_FLOAT_EQ(k->potenciaActual, 3000);  // -10 for wheel 2, +10 (capped) for wheel 3

    SetUp();
    OpcionesCamion o;
    o.traccion = TipoTraccion::TraccionTotal;
    arrancar(o);
    for (FakeWheel* w : c.ruedas) w->setGround(Vec3::up(), 0.9f);
    // Four slipping wheels take 40 per frame, so 3000 is used up after 75 frames, f = 0 to 74.
    // From then on the power may swing one step of 10 around zero, hence a band and not a fixed
    // value.
    for (int f = 0; f < 200; ++f) {
        k->_Asistente();
        if (f >= 75) {
            EXPECT_GE(k->potenciaActual, -10) << "frame " << f;
            EXPECT_LE(k->potenciaActual, 10) << "frame " << f;
        }
    }
}

struct CasoPar {
    const char* nombre;
    TipoTraccion traccion;
    int ruedas;
    int marcha;
    float acelerador;
    std::vector<float> par;  // expected motor torque per wheel; 7 = untouched
};

// Each driven wheel gets throttle x power x gear ratio, divided by the number of driven wheels:
// 4x2 in first is 3000 x 6.0 / 2 = 9000, 6x4 in first is 18000 / 4 = 4500. A negative throttle
// turns the sign.
TEST_F(ControlVehiculoTest, DriveTorqueSplitByLayoutAndScaledByGear) {
    // potencia 3000, ratios 6.0 3.6 2.4 1.7
    const CasoPar casos[] = {
        {"4x2 first gear", TipoTraccion::TraccionCuatroPorDos, 4, 0, 1, {7, 7, 9000, 9000}},
        {"4x2 reverse third gear", TipoTraccion::TraccionCuatroPorDos, 4, 2, -1, {7, 7, -3600, -3600}},
        {"6x2", TipoTraccion::TraccionSeisPorDos, 6, 1, 1, {7, 7, 7, 7, 5400, 5400}},
        {"6x4 quarter each", TipoTraccion::TraccionSeisPorCuatro, 6, 0, 1, {7, 7, 4500, 4500, 4500, 4500}},
        {"front", TipoTraccion::TraccionFrontal, 4, 3, 1, {2550, 2550, 7, 7}},
        {"all-wheel over six", TipoTraccion::TraccionTotal, 6, 0, 1, {3000, 3000, 3000, 3000, 3000, 3000}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SetUp();
        OpcionesCamion o;
        o.ruedas = caso.ruedas;
        o.traccion = caso.traccion;
        arrancar(o);
        // The marker goes in after the start frame and before the one call under test, so a 7 left
        // over shows that _Acelerador skipped the wheel.
        for (FakeWheel* w : c.ruedas) w->motorTorque = 7;
        k->marchaActual = caso.marcha;
        k->_Acelerador(caso.acelerador);
        for (std::size_t i = 0; i < caso.par.size(); ++i) EXPECT_FLOAT_EQ(c.ruedas[i]->motorTorque, caso.par[i]) << i;
    }
}

// A pedal at exactly 1 writes 1000 and at exactly 0 releases; at 0.5 nothing is written, so the
// earlier 123 stays. _Bloqueo runs after _Freno and must replace what it wrote, giving 4000 with
// the pedal at either end.
TEST_F(ControlVehiculoTest, BrakeActsOnlyOnItsTwoPositionsAndParkHoldsHarder) {
    arrancar();
    struct {
        float freno;
        bool bloqueo;
        float esperado;
    } casos[] = {{1, false, 1000}, {0.5f, false, 123}, {0, false, 0}, {1, true, 4000}, {0, true, 4000}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.freno);
        for (FakeWheel* w : c.ruedas) w->brakeTorque = 123;
        k->_Freno(caso.freno);
        if (caso.bloqueo) k->_Bloqueo();
        for (FakeWheel* w : c.ruedas) EXPECT_FLOAT_EQ(w->brakeTorque, caso.esperado);
    }
}

struct CasoCambio {
    const char* nombre;
    int marcha;
    float kmh;
    bool reversa;
    int esperada;
};

TEST_F(ControlVehiculoTest, GearboxShiftPointsAreStrict) {
    // Four gears below 90 km/h: bands of 22.5 km/h.
    const CasoCambio casos[] = {
        {"on the first edge stays", 0, 22.5f, false, 0},
        {"just above shifts up", 0, 22.6f, false, 1},
        {"on the second edge stays", 1, 45, false, 1},
        {"just above the second", 1, 45.1f, false, 2},
        {"on the lower edge stays", 1, 22.5f, false, 1},
        {"just below shifts down", 1, 22.4f, false, 0},
        {"third edge from above stays", 3, 67.5f, false, 3},
        {"below third edge", 3, 67.4f, false, 2},
        {"top gear never rises", 3, 89, false, 3},
        {"top gear over the limit stays", 3, 120, false, 3},
        {"reverse blocks upshift", 0, 60, true, 0},
        {"reverse still downshifts", 2, 30, true, 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SetUp();
        arrancar();
        k->marchaActual = caso.marcha;
        k->reversa = caso.reversa;
        c.kmh(caso.kmh);
        segundos(0.65);  // one check (0.3 s) and a full upshift (+0.3 s), not a second check's shift
        EXPECT_EQ(k->marchaActual, caso.esperada);
    }
}

TEST_F(ControlVehiculoTest, OverTheLimitTheGearboxStopsAtTheTopGearAndDrivesOnItsRatio) {
    arrancar();
    // Faster than the limit (a downhill, a push): every check sees the truck past the top band.
    c.kmh(130);
    // Three upshifts need only 1.8 s, so the checks go on in top gear for the rest of the time. An
    // index past 3 would have no ratio in the four-entry table.
    segundos(6);
    EXPECT_EQ(k->marchaActual, 3);
    k->_Acelerador(1);
    EXPECT_FLOAT_EQ(c.ruedas[2]->motorTorque, 3000 * 0.5f * 1.7f);
}

// An upshift takes 0.6 s: 0.3 s until the check, which lowers the volume to 0.3, and 0.3 s more
// until the gear changes and the volume returns to 1. A downshift happens at the check itself.
TEST_F(ControlVehiculoTest, GearboxTimingAndEngineVolumeHooks) {
    arrancar();
    c.motor->volume = 0.5f;
    c.kmh(80);  // belongs in the top gear: three upshifts
    segundos(0.32);
    EXPECT_EQ(k->marchaActual, 0);
    EXPECT_FLOAT_EQ(c.motor->volume, 0.3f) << "quiet while the upshift is under way";
    segundos(0.3);
    EXPECT_EQ(k->marchaActual, 1);
    EXPECT_FLOAT_EQ(c.motor->volume, 1);
    segundos(0.6 * 2);
    EXPECT_EQ(k->marchaActual, 3);

    c.motor->volume = 0.5f;
    c.kmh(50);
    segundos(0.3);
    EXPECT_EQ(k->marchaActual, 2);
    EXPECT_FLOAT_EQ(c.motor->volume, 1) << "a downshift sets full volume";

    // Paused, a pending upshift waits and completes afterwards.
    c.kmh(80);
    segundos(0.32);
    tiempo().setTimeScale(0);
    segundos(2);
    EXPECT_EQ(k->marchaActual, 2);
    tiempo().setTimeScale(1);
    segundos(0.3);
    EXPECT_EQ(k->marchaActual, 3);
}

// No frames run after the start, only direct _Asistente calls, so the gearbox does not act and the
// gear stays as the test sets it, even at 30 km/h in first.
TEST_F(ControlVehiculoTest, EngineSpeedFollowsTheGearBand) {
    arrancar();
    // At rest the engine speed falls to 0 and stays in first gear.
    k->factorMarcha = 0.8f;
    for (int f = 0; f < 100; ++f) k->_Asistente();
    EXPECT_NEAR(k->revoluciones, 0, 1e-4f);
    EXPECT_EQ(k->marchaActual, 0);

    // Third of four gears at 56.25 km/h, mid-band: factor 0.5 between 0.75 and 1.
    k->marchaActual = 2;
    k->factorMarcha = 0;
    c.kmh(56.25f);
    k->_Asistente();
    EXPECT_NEAR(k->factorMarcha, 0.5f * 5 * kDt, 1e-5f) << "smoothed by 5 x dt";
    for (int f = 0; f < 200; ++f) k->_Asistente();
    EXPECT_NEAR(k->factorMarcha, 0.5f, 1e-4f);
    EXPECT_NEAR(k->revoluciones, 0.875f, 1e-4f);

    // A wider band boundary lifts the top of first gear above 1.
    k->marchaActual = 0;
    k->rangoRevoluciones = 1.2f;
    // 30 km/h is past first gear's band of 0 to 22.5, so the factor settles at its upper end, 1,
    // and the engine speed at the top of the range, 1.2.
    c.kmh(30);
    for (int f = 0; f < 200; ++f) k->_Asistente();
    EXPECT_NEAR(k->revoluciones, 1.2f, 1e-3f);
}

struct CasoVolante {
    float mando;
    float kmh;
    float angulo;
};

// The limit falls in a straight line from 45 degrees at rest to 15 at 90 km/h: at 12 it is 41, at
// 45 it is 30, so -0.5 gives -15. The command is held within -1 to 1, so 1.7 acts as 1.
TEST_F(ControlVehiculoTest, SteeringLimitShrinksWithSpeed) {
    const CasoVolante casos[] = {{1.7f, 0, 45}, {1, 12, 41}, {1, 90, 15}, {-0.5f, 45, -15}, {-3, 0, -45}};
    arrancar();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.kmh);
        c.kmh(caso.kmh);
        k->_Volante(caso.mando);
        EXPECT_NEAR(k->anguloVolante, caso.angulo, 1e-3f);
        EXPECT_FLOAT_EQ(c.ruedas[0]->steerAngle, k->anguloVolante);
        EXPECT_FLOAT_EQ(c.ruedas[1]->steerAngle, k->anguloVolante);
        EXPECT_FLOAT_EQ(c.ruedas[2]->steerAngle, 0);
        EXPECT_FLOAT_EQ(c.ruedas[3]->steerAngle, 0);
    }
}

struct CasoAsistente {
    const char* nombre;
    float antes, despues;  // headings
    bool ruedaEnElAire;
    float giro;             // expected turn of the velocity, degrees
    float recordado;        // anguloInicial afterwards
};

// The aid compares the heading with anguloInicial from the call before and turns the velocity by
// 0.8 of the difference. From 359 to 1 the plain difference is -358, beyond the 10 degree bound,
// so nothing turns but the new heading is stored. A wheel off the ground ends the step before that
// storing.
TEST_F(ControlVehiculoTest, SteeringAssistTurnsVelocityWithTheHeading) {
    const CasoAsistente casos[] = {
        {"follows 80% of a 5 degree turn", 20, 25, false, 4, 25},
        {"left turn", 20, 15, false, -4, 15},
        {"a wheel in the air: nothing, old heading kept", 20, 25, true, 0, 20},
        {"across the seam: no correction", 359, 1, false, 0, 1},
        {"a jump of over 10 degrees is not followed", 20, 31, false, 0, 31},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SetUp();
        arrancar();
        c.raiz->setRotation(angleAxis(caso.antes, Vec3::up()));
        k->_Asistente();
        ASSERT_NEAR(k->anguloInicial, caso.antes, 1e-3f);
        if (caso.ruedaEnElAire) c.ruedas[3]->setAirborne();
        // 10 m/s is 36 km/h, under the 90 km/h limit, so a change of the velocity comes from the
        // assist and not from the limiter.
        const Vec3 v{0, 0, 10};
        c.cuerpo->setVelocity(v);
        c.raiz->setRotation(angleAxis(caso.despues, Vec3::up()));
        k->_Asistente();
        const Vec3 esperada = angleAxis(caso.giro, Vec3::up()) * v;
        EXPECT_NEAR(c.cuerpo->velocity().x, esperada.x, 1e-3f);
        EXPECT_NEAR(c.cuerpo->velocity().z, esperada.z, 1e-3f);
        EXPECT_NEAR(k->anguloInicial, caso.recordado, 1e-3f);
    }
    EXPECT_GT((angleAxis(4, Vec3::up()) * Vec3{0, 0, 10}).x, 0) << "a growing heading turns toward +x";
}

// The force is 100 per m/s: 90 km/h is 25 m/s and gives 2500, 12.5 m/s gives 1250.
TEST_F(ControlVehiculoTest, DownforceIsLinearInSpeedAlongTheTrucksDownAxis) {
    arrancar();
    c.cuerpo->forceThisStep = {};
    k->_Asistente();
    EXPECT_EQ(c.cuerpo->forceThisStep, Vec3{});

    c.kmh(90);
    k->_Asistente();
    EXPECT_NEAR(c.cuerpo->forceThisStep.y, -2500, 0.1f);

    c.cuerpo->forceThisStep = {};
    // Rolling about the forward axis leaves the heading as it was, so the assist does not turn the
    // velocity while the down axis tilts by 30 degrees.
    c.raiz->setRotation(angleAxis(30, Vec3::forward()));
    c.cuerpo->setVelocity({0, 0, 12.5f});
    k->_Asistente();
    const Vec3 esperada = -c.raiz->up() * 1250;
    EXPECT_NEAR(c.cuerpo->forceThisStep.x, esperada.x, 0.1f);
    EXPECT_NEAR(c.cuerpo->forceThisStep.y, esperada.y, 0.1f);
}

TEST_F(ControlVehiculoTest, CabWheelSpinsTenTimesTheSteerAngleOppositeInSign) {
    arrancar();
    const Quat camion = angleAxis(30, Vec3::up());
    c.raiz->setRotation(camion);
    k->anguloVolante = -45;
    k->_Asistente();
    // Taking out the truck's own rotation leaves the wheel's angle in the cab. 450 ends a quarter
    // turn one way and -450 a quarter turn the other, so the second check really tests the sign.
    const Quat relativa = inverse(camion) * c.volanteCabina->rotation();
    EXPECT_TRUE(mismaRotacion(relativa, fromEuler(45, 0, 450)));
    EXPECT_FALSE(mismaRotacion(relativa, fromEuler(45, 0, -450)));
}

TEST_F(ControlVehiculoTest, PivotSwingsTowardSteeringAndRestsAtTheThreshold) {
    arrancar();
    k->anguloVolante = 30;
    // The pivot covers retraso x dt of the remaining angle, and retraso is renewed after the move.
    // So the first call stands still and the second covers 3 x kDt of 30 degrees.
    k->retraso = 0;
    // A new controller's rate is 0: the first frame does not move the pivot.
    k->_Asistente();
    EXPECT_TRUE(mismaRotacion(c.piloto->rotation(), Quat::identity()));
    EXPECT_FLOAT_EQ(k->retraso, 3) << "at rest the rate saturates";
    k->_Asistente();
    EXPECT_NEAR(heading(c.piloto->rotation()), 30 * 3 * kDt, 0.05f);

    // Exactly at factorable the pivot keeps its rotation for that frame.
    const Quat antes = c.piloto->rotation();
    c.kmh(40);
    k->factorable = k->velocidadActual();  // exactly, whatever the float rounding of 40 km/h
    k->_Asistente();
    EXPECT_EQ(c.piloto->rotation(), antes);

    // Above it the target shrinks with speed: 30 degrees at 60 km/h aims at 0.5.
    k->factorable = 40;
    c.kmh(60);
    for (int f = 0; f < 400; ++f) k->_Asistente();
    EXPECT_NEAR(heading(c.piloto->rotation()), 0.5f, 0.01f);
}

TEST_F(ControlVehiculoTest, VisibleWheelsFollowPhysicsWheelsEveryFrame) {
    arrancar();
    c.ruedas[2]->gameObject().setLocalPosition({-1, 0.3f, -2});
    c.ruedas[2]->gameObject().setLocalRotation(angleAxis(70, Vec3::right()));
    cuadros(1);
    for (std::size_t i = 0; i < c.ruedas.size(); ++i) {
        EXPECT_EQ(c.modelos[i]->position(), c.ruedas[i]->gameObject().position()) << i;
        EXPECT_TRUE(mismaRotacion(c.modelos[i]->rotation(), c.ruedas[i]->gameObject().rotation())) << i;
    }
}

}  // namespace

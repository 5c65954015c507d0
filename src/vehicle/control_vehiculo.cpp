/*
 * Drives the truck from its current speed: the speed's share of the limit picks the gear and the
 * engine speed, and wheel slip trims the torque available to the pedal. Data is validated once at
 * start, and the resulting flag guards the public driving operations and the per-frame wheel
 * update. The gearbox runs beside them as a timed sequence, sharing the current gear with the
 * torque and engine-speed calculations. Steering works across frames: the angle set by the
 * driver's call is used by the next assist pass to pose the cab's wheel and the pivot.
 */
#include "vehicle/control_vehiculo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/interp.h"
#include "common/rotation.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/time.h"
#include "sound/sonido_vehiculo.h"
#include "vehicle/validar_camion.h"

void ControlVehiculo::describe(TypeBuilder<ControlVehiculo>& t) {
    t.field<&ControlVehiculo::limiteAnguloVolante>("limiteAnguloVolante")
        .field<&ControlVehiculo::asistenteVolante>("asistenteVolante")
        .field<&ControlVehiculo::anguloVolante>("anguloVolante")
        .field<&ControlVehiculo::anguloInicial>("anguloInicial")
        .field<&ControlVehiculo::potencia>("potencia")
        .field<&ControlVehiculo::potenciaActual>("potenciaActual")
        .field<&ControlVehiculo::limiteVelocidad>("limiteVelocidad")
        .field<&ControlVehiculo::CentroDeMasa>("CentroDeMasa")
        .field<&ControlVehiculo::aerodinamica>("aerodinamica")
        .field<&ControlVehiculo::radioMarcha>("radioMarcha")
        .field<&ControlVehiculo::totalMarcha>("totalMarcha")
        .field<&ControlVehiculo::marchaActual>("marchaActual")
        .field<&ControlVehiculo::retrasoMarcha>("retrasoMarcha")
        .field<&ControlVehiculo::rangoRevoluciones>("rangoRevoluciones")
        .field<&ControlVehiculo::factorMarcha>("factorMarcha")
        .field<&ControlVehiculo::revoluciones>("revoluciones")
        .field<&ControlVehiculo::reversa>("reversa")
        .field<&ControlVehiculo::limiteDeslice>("limiteDeslice")
        .field<&ControlVehiculo::CuerpoRigido>("CuerpoRigido")
        .field<&ControlVehiculo::_TipoTraccion>("_TipoTraccion")
        .field<&ControlVehiculo::_TipoVelocidad>("_TipoVelocidad")
        .field<&ControlVehiculo::ColisionRueda>("ColisionRueda")
        .field<&ControlVehiculo::ModeloRueda>("ModeloRueda")
        .field<&ControlVehiculo::ModeloVolante>("ModeloVolante")
        .field<&ControlVehiculo::Piloto>("Piloto")
        .field<&ControlVehiculo::factorable>("factorable")
        .field<&ControlVehiculo::_SonidoVehiculo>("_SonidoVehiculo")
        .field<&ControlVehiculo::empuje>("empuje")
        .field<&ControlVehiculo::retraso>("retraso")
        .property<&ControlVehiculo::velocidadActual>("velocidadActual")
        .property<&ControlVehiculo::velocidadMaxima>("velocidadMaxima")
        .op<&ControlVehiculo::_Asistente>("_Asistente")
        .op<&ControlVehiculo::_Volante>("_Volante")
        .op<&ControlVehiculo::_Acelerador>("_Acelerador")
        .op<&ControlVehiculo::_Freno>("_Freno")
        .op<&ControlVehiculo::_Bloqueo>("_Bloqueo");
}

namespace {

// Wheels in the order the drive step sets them, and each one's share of the torque.
struct Reparto {
    std::array<int, 4> ruedas;
    int cuantas;  // 0: every wheel, from 0 to the last
    float parte;  // 0: one over the number of wheels
};

// With 3000 of torque, a four-by-two gives wheels 3 and 2 1500 each. The all-wheel layout carries
// no list or share, so the caller derives both from the wheel count: six wheels get a sixth each.
Reparto reparto(TipoTraccion t) {
    switch (t) {
        case TipoTraccion::TraccionCuatroPorDos: return {{3, 2}, 2, 0.5f};
        case TipoTraccion::TraccionSeisPorDos: return {{5, 4}, 2, 0.5f};
        case TipoTraccion::TraccionSeisPorCuatro: return {{5, 4, 3, 2}, 4, 0.25f};
        case TipoTraccion::TraccionFrontal: return {{1, 0}, 2, 0.5f};
        case TipoTraccion::TraccionTotal: return {{}, 0, 0};
    }
    return {{}, 0, 0};
}

// Wheels traction control examines, in order (the drive order reversed).
Reparto examinadas(TipoTraccion t) {
    switch (t) {
        case TipoTraccion::TraccionCuatroPorDos: return {{2, 3}, 2, 0};
        case TipoTraccion::TraccionSeisPorDos: return {{4, 5}, 2, 0};
        case TipoTraccion::TraccionSeisPorCuatro: return {{2, 3, 4, 5}, 4, 0};
        case TipoTraccion::TraccionFrontal: return {{0, 1}, 2, 0};
        case TipoTraccion::TraccionTotal: return {{}, 0, 0};
    }
    return {{}, 0, 0};
}

// Factor from metres per second to the chosen unit; anything but MPH counts as km/h.
float factorVelocidad(TipoVelocidad t) { return t == TipoVelocidad::MPH ? 2.2369363f : 3.6f; }

}  // namespace

float ControlVehiculo::velocidadActual() const {
    return CuerpoRigido ? CuerpoRigido->velocity().length() * 3.6f : 0.0f;
}

float ControlVehiculo::relacionVelocidad() const { return std::fabs(velocidadActual() / limiteVelocidad); }

// The body is looked up before validation because the check receives this truck as it stands. A
// rejected truck returns before the gearbox starts, and the flag stays false, so the guarded
// operations do nothing.
void ControlVehiculo::start() {
    _SonidoVehiculo = getComponent<SonidoVehiculo>();
    CuerpoRigido = getComponent<RigidBody>();
    const std::vector<FalloCamion> fallos = validarCamion(*this);
    valido_ = fallos.empty();
    if (!valido_) {
        const std::string quien = gameObject().path();
        for (const FalloCamion& f : fallos)
            services().log.write(quien + ": truck data rejected, the truck stays inert: " + f.detalle);
        return;
    }
    _AlineacionRueda();
    CuerpoRigido->setCenterOfMass(CentroDeMasa->localPosition());
    potenciaActual = potencia;
    // The ratio table sets the gear count, replacing any authored value. The gearbox stops at the
    // last entry, which keeps the current gear a valid index into the table. It must be set before
    // the sequence starts, which divides by it.
    totalMarcha = int(radioMarcha.size());
    startSequence(_CambiaMarcha(), "_CambiaMarcha");
}

std::string ControlVehiculo::fieldFault() const {
    // The same rules the truck's start applies; an inert truck has nothing left to break.
    if (!valido_) return {};
    const std::vector<FalloCamion> fallos = validarCamion(*this);
    return fallos.empty() ? std::string() : fallos.front().detalle;
}

void ControlVehiculo::update() {
    if (valido_) _AlineacionRueda();
}

// Order matters. Engine speed is taken before the limiter trims the velocity, and the assist then
// turns that trimmed velocity without changing its length. Traction control settles the available
// torque before the accelerator call later in the frame uses it. The cab's wheel comes last and
// still shows the previous frame's steer angle.
void ControlVehiculo::_Asistente() {
    if (!valido_) return;
    _CalculaRevoluciones();
    _MedidorVelocidad();
    _AsistenteVolante();
    _Aerodinamica();
    _ControlTraccion();
    _ControlVolante();
}

// Each gear covers an equal slice of the speed range. With five gears, gear 2 spans 0.4 to 0.6 of
// the limit, so 45 km/h out of 90 aims at 0.5, halfway through. The factor closes only part of the
// gap each frame, 10% at 0.02 s, so a gear change doesn't make the engine speed jump.
void ControlVehiculo::_calculaFactorMarcha() {
    const float n = float(totalMarcha), g = float(marchaActual);
    const float objetivo = InverseLerp(g / n, (g + 1) / n, relacionVelocidad());
    factorMarcha = Lerp(factorMarcha, objetivo, 5 * services().time.deltaTime());
}

// Blends between a low and a high engine speed for the gear. In gear 2 of 5 with a range of 1, a
// is 0.4, the low end 1 - 0.6 * 0.6 = 0.64 and the high end 1, so a factor of 0.5 gives 0.82.
void ControlVehiculo::_CalculaRevoluciones() {
    _calculaFactorMarcha();
    const float a = float(marchaActual) / float(totalMarcha);
    const float bajo = rangoRevoluciones * _FactorCurva(a);
    const float alto = (1 - a) * rangoRevoluciones + a;
    revoluciones = (1 - factorMarcha) * bajo + factorMarcha * alto;
}

// Scales the velocity without turning it: 30 m/s is 108 km/h, so a limit of 90 multiplies it by
// 0.833 and leaves 25 m/s.
void ControlVehiculo::_MedidorVelocidad() {
    const float k = factorVelocidad(_TipoVelocidad);
    const Vec3 v = CuerpoRigido->velocity();
    const float rapidez = v.length();
    // The whole velocity is capped, vertical part included; exactly at the limit it stays.
    if (rapidez * k > limiteVelocidad) CuerpoRigido->setVelocity(v * (limiteVelocidad / k / rapidez));
}

// Each examined wheel makes its own adjustment, so the steps add up within a frame and their order
// counts. At a full 3000 on two wheels, a slip on the first is won back by a gripping second,
// ending at 3000; a slip on the second ends at 2990.
void ControlVehiculo::_ControlTraccion() {
    WheelHit hit;
    const Reparto r = examinadas(_TipoTraccion);
    const int n = r.cuantas ? r.cuantas : int(ColisionRueda.size());
    for (int i = 0; i < n; ++i) {
        ColisionRueda[std::size_t(r.cuantas ? r.ruedas[std::size_t(i)] : i)]->groundHit(hit);
        _AjustarTorque(hit.forwardSlip);
    }
}

void ControlVehiculo::_AjustarTorque(float forwardSlip) {
    // No floor beyond the sign test: one more slipping wheel can take it to -10.
    if (forwardSlip >= limiteDeslice && potenciaActual >= 0) {
        potenciaActual -= 10;
    } else {
        // Also reached while the wheel still slips if the torque is already negative, so -10
        // climbs back to 0 rather than sinking further.
        potenciaActual += 10;
        if (potenciaActual > potencia) potenciaActual = potencia;
    }
}

void ControlVehiculo::_Acelerador(float acelerador) {
    if (!valido_) return;
    const Reparto r = reparto(_TipoTraccion);
    const int n = r.cuantas ? r.cuantas : int(ColisionRueda.size());
    const float parte = r.cuantas ? r.parte : 1.0f / float(ColisionRueda.size());
    // Thrust per wheel before gearing: 3000 available, a half share and full pedal give 1500,
    // which the current gear's ratio then multiplies.
    empuje = potenciaActual * parte * acelerador;
    const float par = empuje * radioMarcha[std::size_t(marchaActual)];
    for (int i = 0; i < n; ++i) ColisionRueda[std::size_t(r.cuantas ? r.ruedas[std::size_t(i)] : i)]->motorTorque = par;
}

void ControlVehiculo::_Freno(float freno) {
    if (!valido_) return;
    // Only the two pedal positions act; anything between leaves the brakes as they are.
    if (freno != 1.0f && freno != 0.0f) return;
    const float par = freno == 1.0f ? 1000.0f : 0.0f;
    for (Wheel* w : ColisionRueda) w->brakeTorque = par;
}

// Must come after _Freno in the frame, since both write the same brake torque. Once parking ends,
// a _Freno call with 0 or 1 replaces the 4000; a pedal in between leaves it on.
void ControlVehiculo::_Bloqueo() {
    if (!valido_) return;
    for (Wheel* w : ColisionRueda) w->brakeTorque = 4000;
}

// With a standing limit of 45, 60 km/h leaves 25 degrees, so half a turn steers 12.5. Only wheels
// 0 and 1 steer.
void ControlVehiculo::_Volante(float volante) {
    if (!valido_) return;
    const float v = std::clamp(volante, -1.0f, 1.0f);
    const float limite = limiteGiro(limiteAnguloVolante, velocidadActual());
    anguloVolante = v * limite;
    ColisionRueda[0]->steerAngle = anguloVolante;
    ColisionRueda[1]->steerAngle = anguloVolante;
}

void ControlVehiculo::_AsistenteVolante() {
    WheelHit hit;
    for (Wheel* w : ColisionRueda) {
        w->groundHit(hit);
        if (hit.normal.lengthSquared() < 1e-10f) return;  // a wheel in the air: no assist, keep the old heading
    }
    const float yaw = heading(gameObject().rotation());
    // A jump of 10 degrees or more (the 360 seam included) is not a turn to follow.
    if (std::fabs(anguloInicial - yaw) < 10) {
        // Turns the velocity by a share of the truck's own turn: from heading 90 to 92 with an
        // assist of 0.8, it swings 1.6 degrees. A share of 0 leaves the velocity alone.
        const float giro = (yaw - anguloInicial) * asistenteVolante;
        CuerpoRigido->setVelocity(angleAxis(giro, Vec3::up()) * CuerpoRigido->velocity());
    }
    // Stored even when the jump was too large to follow; otherwise later frames would keep
    // measuring from the old heading and the assist could stay off.
    anguloInicial = yaw;
}

void ControlVehiculo::_Aerodinamica() {
    RigidBody* cuerpo = ColisionRueda[0]->attachedRigidBody();
    if (!cuerpo) return;
    // Linear in speed, along the truck's own down axis.
    cuerpo->addForce(-gameObject().up() * (aerodinamica * cuerpo->velocity().length()));
}

void ControlVehiculo::_ControlVolante() {
    const Quat camion = gameObject().rotation();
    // The cab's wheel turns ten times the road wheels' angle, the opposite way in sign, on a
    // column tilted 45 degrees: a steer of 25 gives -250.
    if (ModeloVolante) ModeloVolante->setRotation(camion * fromEuler(45, 0, -10 * anguloVolante));
    const float s = velocidadActual();
    if (Piloto && s != factorable) {
        // Above the threshold the pivot's angle is divided by the speed, so 12 degrees at 60 km/h
        // becomes 0.2. At exactly the threshold the pivot is left as it is.
        const float angulo = s > factorable ? anguloVolante / s : anguloVolante;
        const Quat objetivo = camion * angleAxis(angulo, Vec3::up());
        // Uses the rate worked out in the previous frame, as the new one is set only below; the
        // initial 0 therefore holds the pivot still on the first pass.
        Piloto->setRotation(nlerp(Piloto->rotation(), objetivo, retraso * services().time.deltaTime()));
    }
    // At rest the quotient is infinite and the rate saturates at 3.
    retraso = Lerp(0, 3, limiteVelocidad / s);
}

// Wheel i moves model i, with no null or size check here, so it must run only once the truck's
// data has been accepted.
void ControlVehiculo::_AlineacionRueda() {
    Vec3 p;
    Quat r;
    for (std::size_t i = 0; i < ColisionRueda.size(); ++i) {
        ColisionRueda[i]->worldPose(p, r);
        ModeloRueda[i]->setPose(p, r);
    }
}

void ControlVehiculo::volumenMotor(float volumen) {
    if (_SonidoVehiculo && _SonidoVehiculo->RecursoAudio) _SonidoVehiculo->RecursoAudio->volume = volumen;
}

// Moves one gear at a time. In gear 2 of 5 with a limit of 90, it shifts up above 54 km/h and down
// below 36. Reverse blocks only the upshift. The wait at the top also paces the passes that change
// nothing; without it the loop would never yield.
Sequence ControlVehiculo::_CambiaMarcha() {
    for (;;) {
        co_await wait(0.3);
        const float n = float(totalMarcha), g = float(marchaActual);
        const float r = relacionVelocidad();
        if (r < g / n && marchaActual >= 1) {
            volumenMotor(1);
            --marchaActual;
        } else if (r > (g + 1) / n && !reversa && marchaActual < totalMarcha - 1) {
            // The engine dips while the clutch is out; the gear goes up whatever the speed did meanwhile.
            volumenMotor(0.3f);
            co_await wait(retrasoMarcha);
            volumenMotor(1);
            ++marchaActual;
        }
    }
}

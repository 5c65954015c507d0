#include "othervehicles/cruce_carro.h"

#include <algorithm>
#include <cmath>

#include "common/rotation.h"
#include "othervehicles/vehiculo.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "platform/time.h"

namespace {
constexpr float kLlegada = 3.0f;       // metres: a point this close counts as reached
constexpr float kMargenFreno = 4.0f;   // km/h over the set speed before it brakes
constexpr float kVistaRig = 9.0f;      // metres ahead within which the player's rig makes it wait
}  // namespace

void CruceCarro::describe(TypeBuilder<CruceCarro>& t) {
    t.field<&CruceCarro::Ruta>("Ruta")
        .field<&CruceCarro::velocidad>("velocidad")
        .field<&CruceCarro::retraso>("retraso")
        .field<&CruceCarro::giroMaximo>("giroMaximo")
        .field<&CruceCarro::puntoActual>("puntoActual");
}

void CruceCarro::start() {
    vehiculo_ = getComponent<Vehiculo>();
    inicio_ = services().time.time();
}

void CruceCarro::fixedUpdate() {
    if (!vehiculo_ || Ruta.empty()) return;
    if (services().time.time() - inicio_ < retraso) {
        vehiculo_->_Frenar(1);
        return;
    }
    puntoActual = std::clamp(puntoActual, 0, int(Ruta.size()) - 1);
    const Vec3 aqui = gameObject().position();
    Vec3 hacia = Ruta[std::size_t(puntoActual)] - aqui;
    if (std::hypot(hacia.x, hacia.z) < kLlegada) {
        puntoActual = (puntoActual + 1) % int(Ruta.size());
        hacia = Ruta[std::size_t(puntoActual)] - aqui;
    }
    // Angle from the car's heading to the point, positive to the right (as wheels steer).
    const Vec3 f = gameObject().forward(), r = gameObject().right();
    const float angulo = std::atan2(hacia.x * r.x + hacia.z * r.z, hacia.x * f.x + hacia.z * f.z) * kDegreesPerRadian;
    const float giro = std::clamp(angulo, -giroMaximo, giroMaximo);
    for (std::size_t i = 0; i < 2 && i < vehiculo_->ColisionRueda.size(); ++i)
        if (Wheel* w = vehiculo_->ColisionRueda[i]) w->steerAngle = giro;
    const float kmh = vehiculo_->CuerpoRigido ? vehiculo_->CuerpoRigido->velocity().length() * 3.6f : 0;
    // The rig in its way: it waits, as a driver would, rather than shoving a truck aside.
    RaycastHit golpe;
    const Vec3 ojos = aqui + Vec3{0, 0.8f, 0} + f * 2.4f;
    const bool cedeElPaso = services().physics.rayCast(ojos, f, kVistaRig, golpe, layers::bit(layers::kRig));
    vehiculo_->_Acelerar(!cedeElPaso && kmh < velocidad ? 1.0f : 0.0f);
    vehiculo_->_Frenar(cedeElPaso || kmh > velocidad + kMargenFreno ? 1.0f : 0.0f);
}

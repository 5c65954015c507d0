#include "trailer/remolque.h"

#include "platform/log.h"
#include "platform/services.h"
#include "platform/time.h"

void Remolque::describe(TypeBuilder<Remolque>& t) {
    t.field<&Remolque::Soporte>("Soporte")
        .field<&Remolque::subirSoporte>("subirSoporte")
        .field<&Remolque::bajarSoporte>("bajarSoporte")
        .field<&Remolque::Conexion>("Conexion")
        .field<&Remolque::CuerpoRigido>("CuerpoRigido")
        .field<&Remolque::CentroDeMasa>("CentroDeMasa")
        .field<&Remolque::ColisionRueda>("ColisionRueda")
        .field<&Remolque::ModeloRueda>("ModeloRueda");
}

void Remolque::start() {
    CuerpoRigido = getComponent<RigidBody>();
    // The joint the legs release is normally authored; the trailer's own joint is the sensible default.
    if (!Conexion) Conexion = getComponent<Joint>();
    if (CuerpoRigido && CentroDeMasa) CuerpoRigido->setCenterOfMass(CentroDeMasa->localPosition());
    _AlineacionRueda();
}

void Remolque::fixedUpdate() {
    _AlineacionRueda();
    _Soporte();
}

void Remolque::_AlineacionRueda() {
    // A sleeping body's wheels keep their poses: placed once after it falls asleep, the models stay right.
    const bool dormido = CuerpoRigido && CuerpoRigido->isSleeping();
    const bool colocar = !(dormido && ruedasEnReposo_);
    ruedasEnReposo_ = dormido;
    WheelHit suelo;
    for (std::size_t i = 0; i < ColisionRueda.size(); ++i) {
        Wheel* rueda = ColisionRueda[i];
        if (!rueda) continue;
        if (colocar && i < ModeloRueda.size() && ModeloRueda[i]) {
            Vec3 p;
            Quat r;
            rueda->worldPose(p, r);
            ModeloRueda[i]->setPosition(p);
            ModeloRueda[i]->setRotation(r);
        }
        rueda->motorTorque = rueda->groundHit(suelo) ? kParRueda : 0;
    }
}

void Remolque::_Soporte() {
    if (!Soporte) return;
    const float paso = kVelocidadSoporte * services().time.fixedDeltaTime();
    if (subirSoporte) {
        if (Soporte->localPosition().y <= kAlturaSoporte) {
            Soporte->translate({0, paso, 0});
            // Raising wins: a release asked for while the legs go up is dropped.
            bajarSoporte = false;
        } else {
            subirSoporte = false;
        }
    }
    if (bajarSoporte) {
        if (Soporte->localPosition().y >= 0) {
            // Legs lowered on the move would be dragged: they wait for the rig to stop.
            if (enReposo()) Soporte->translate({0, -paso, 0});
            subirSoporte = false;
        } else {
            // The ground takes over the coupling where it is. Freeing the linear axes instead would
            // drop the drawbar through the hitch, which couples it again at once, nose down.
            if (Conexion) Conexion->setConnectedBody(nullptr);
            services().log.write("DES - ENGANCHADO");
            bajarSoporte = false;
        }
    }
}

bool Remolque::enReposo() const {
    if (!CuerpoRigido) return true;
    return CuerpoRigido->velocity().lengthSquared() < kReposo * kReposo;
}

/*
 * Applies throttle and brake to a car's wheels as torques and keeps the visible wheels on the
 * physics ones at every fixed step. A torque stays on the wheels until a later call changes it, so
 * a caller must send 0 to release it.
 */
#include "othervehicles/vehiculo.h"

#include "othervehicles/ruedas.h"

void Vehiculo::describe(TypeBuilder<Vehiculo>& t) {
    t.field<&Vehiculo::CuerpoRigido>("CuerpoRigido")
        .field<&Vehiculo::CentroDeMasa>("CentroDeMasa")
        .field<&Vehiculo::ColisionRueda>("ColisionRueda")
        .field<&Vehiculo::ModeloRueda>("ModeloRueda")
        .property<&Vehiculo::velocidadActual>("velocidadActual")
        .op<&Vehiculo::_Acelerar>("_Acelerar")
        .op<&Vehiculo::_Frenar>("_Frenar");
}

void Vehiculo::start() {
    CuerpoRigido = getComponent<RigidBody>();
    // The marker's local position is used, so it should sit directly under the body's object.
    if (CuerpoRigido && CentroDeMasa) CuerpoRigido->setCenterOfMass(CentroDeMasa->localPosition());
    _AlineacionRueda();
}

void Vehiculo::fixedUpdate() { _AlineacionRueda(); }

void Vehiculo::_AlineacionRueda() { alinearRuedas(ColisionRueda, ModeloRueda); }

void Vehiculo::_Acelerar(float acelerador) {
    if (acelerador != 1 && acelerador != 0) return;
    for (Wheel* w : ColisionRueda)
        if (w) w->motorTorque = acelerador * kParMotor;
}

void Vehiculo::_Frenar(float freno) {
    if (freno != 1 && freno != 0) return;
    for (Wheel* w : ColisionRueda)
        if (w) w->brakeTorque = freno * kParFreno;
}

// Uses the length of the velocity, so reversing also reads positive; 10 m/s gives about 22.4.
float Vehiculo::velocidadActual() const {
    return CuerpoRigido ? CuerpoRigido->velocity().length() * kMsAMph : 0;
}

#include "othervehicles/vehiculo_ia.h"

#include "othervehicles/ruedas.h"

void VehiculoIA::describe(TypeBuilder<VehiculoIA>& t) {
    t.field<&VehiculoIA::ColisionRueda>("ColisionRueda")
        .field<&VehiculoIA::ModeloRueda>("ModeloRueda")
        .field<&VehiculoIA::CuerpoRigido>("CuerpoRigido")
        .field<&VehiculoIA::CentroDeMasa>("CentroDeMasa");
}

void VehiculoIA::start() {
    CuerpoRigido = getComponent<RigidBody>();
    // Without a body or a marker, the centre of mass is left untouched.
    if (CuerpoRigido && CentroDeMasa) CuerpoRigido->setCenterOfMass(CentroDeMasa->localPosition());
    _AlineacionRueda();
}

void VehiculoIA::fixedUpdate() { _AlineacionRueda(); }

void VehiculoIA::_AlineacionRueda() {
    // A sleeping body's wheels keep their poses: aligned once after it falls asleep, they stay right.
    const bool enReposo = CuerpoRigido && CuerpoRigido->isSleeping();
    if (enReposo && alineadasEnReposo_) return;
    alineadasEnReposo_ = enReposo;
    alinearRuedas(ColisionRueda, ModeloRueda);
}

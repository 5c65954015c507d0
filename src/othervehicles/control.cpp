/*
 * Links the driver panel to the car: the button methods just store 0 or 1, and each update passes
 * both values to the car and then refreshes the speed text.
 */
#include "othervehicles/control.h"

#include "common/numtext.h"
#include "othervehicles/vehiculo.h"

void Control::describe(TypeBuilder<Control>& t) {
    t.field<&Control::acelerador>("acelerador")
        .field<&Control::freno>("freno")
        .field<&Control::_Vehiculo>("_Vehiculo")
        .field<&Control::TextoVelocidad>("TextoVelocidad")
        .op<&Control::_Acelerador>("_Acelerador")
        .op<&Control::_SueltaAcelerador>("_SueltaAcelerador")
        .op<&Control::_Freno>("_Freno")
        .op<&Control::_SueltaFreno>("_SueltaFreno");
}

// Replaces any reference wired in the scene. The search runs once, so a tagged car that appears
// later is not picked up here.
void Control::start() {
    GameObject* o = scene().findWithTag("vehiculo");
    _Vehiculo = o ? o->getComponent<Vehiculo>() : nullptr;
}

void Control::update() {
    if (!_Vehiculo) return;
    _Vehiculo->_Acelerar(acelerador);
    _Vehiculo->_Frenar(freno);
    // Tested after the driving calls, so a panel without a speed text still drives the car.
    if (!TextoVelocidad) return;
    FixedText<kNumberTextCapacity> texto;
    TextoVelocidad->setText(texto.number(_Vehiculo->velocidadActual(), "00").view());
}

void Control::_Acelerador() { acelerador = 1; }
void Control::_SueltaAcelerador() { acelerador = 0; }
void Control::_Freno() { freno = 1; }
void Control::_SueltaFreno() { freno = 0; }

#pragma once
// The rules a truck template must keep for the controller to run. The controller checks them once
// at start, after finding its rigid body and sound component; a truck that breaks any of them is
// logged and left inert instead of crashing on a null wheel or an empty gear table.
#include <string>
#include <vector>

class ControlVehiculo;

enum class ReglaCamion {
    HayMarchas,            // radioMarcha holds at least one ratio
    MarchaEnRango,         // marchaActual indexes radioMarcha
    LimiteVelocidad,       // limiteVelocidad is a finite number above 0
    RuedasDeLaTraccion,    // ColisionRueda has every index the layout drives, and the steered pair
    RuedaPresente,         // no ColisionRueda slot is empty
    ModeloPorRueda,        // ModeloRueda has a visible wheel for every physics wheel
    CentroDeMasa,          // the centre-of-mass marker is set
    CuerpoRigido,          // a rigid body on the truck's root object
    SonidoVehiculo,        // a SonidoVehiculo on the truck's root object
};

struct FalloCamion {
    ReglaCamion regla;
    std::string detalle;
};

// Every rule the controller's current data breaks, in the order above; empty when it may run.
std::vector<FalloCamion> validarCamion(const ControlVehiculo& c);

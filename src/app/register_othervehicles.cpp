/*
 * Enters the component types for the other vehicles in the caller's registry; each add needs the
 * full class, hence the includes.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "othervehicles/carro.h"
#include "othervehicles/control.h"
#include "othervehicles/cruce_carro.h"
#include "othervehicles/vehiculo.h"
#include "othervehicles/vehiculo_ia.h"

void registerOtherVehiclesComponents(Registry& r) {
    r.add<VehiculoIA>();
    r.add<Vehiculo>();
    r.add<Control>();
    r.add<Carro>();
    r.add<CruceCarro>();
}

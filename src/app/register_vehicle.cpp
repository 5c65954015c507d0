/*
 * Enters the vehicle control and lights component types in the caller's registry.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "vehicle/control_vehiculo.h"
#include "vehicle/luces_vehiculo.h"

void registerVehicleComponents(Registry& r) {
    r.add<ControlVehiculo>();
    r.add<LucesVehiculo>();
}

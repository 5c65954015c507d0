#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "sound/freno_aire.h"
#include "sound/impacto.h"
#include "sound/sonido_vehiculo.h"

void registerSoundComponents(Registry& r) {
    r.add<SonidoVehiculo>();
    r.add<Impacto>();
    r.add<FrenoAire>();
}

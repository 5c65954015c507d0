/*
 * Enters the parking component types in the caller's registry, from the parking point and
 * direction to the level's rating.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "parking/control_parqueo.h"
#include "parking/direccion_parqueo.h"
#include "parking/indicador_zona.h"
#include "parking/punto_parqueo.h"
#include "parking/valoracion_nivel.h"

void registerParkingComponents(Registry& r) {
    r.add<PuntoParqueo>();
    r.add<DireccionParqueo>();
    r.add<ControlParqueo>();
    r.add<ValoracionNivel>();
    r.add<IndicadorZona>();
}

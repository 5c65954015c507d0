/*
 * Enters the level component types in the caller's registry. Seven level headers supply ten types,
 * so the list of includes alone does not show what is registered.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "level/ambiente_mapa.h"
#include "level/borrar_prefs.h"
#include "level/cargar_nivel.h"
#include "level/datos_nivel.h"
#include "level/elegir_nivel.h"
#include "level/escenario.h"
#include "level/genera_camion.h"

void registerLevelComponents(Registry& r) {
    r.add<AmbienteMapa>();
    r.add<BorrarPrefs>();
    r.add<CargarNivel>();
    r.add<GeneraCamion>();
    r.add<ElegirNivel>();
    r.add<Escenario>();
    r.add<Generador>();
    r.add<DatosNivel>();
    r.add<ZonaNivel>();
    r.add<GeneraRemolque>();
}

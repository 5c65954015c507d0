#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "level/borrar_prefs.h"

void registerLevelComponents(Registry& r) { r.add<BorrarPrefs>(); }

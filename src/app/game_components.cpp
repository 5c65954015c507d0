#include "app/game_components.h"

#include "engine/scene/registry.h"
#include "level/borrar_prefs.h"

void registerGameComponents(Registry& r) {
    r.add<BorrarPrefs>();
}

/*
 * At start, gives the two tagged cameras this map's sky colour and fog, skipping a tag with no
 * object or no Camera.
 */
#include "level/ambiente_mapa.h"

#include "platform/rendering.h"

void AmbienteMapa::describe(TypeBuilder<AmbienteMapa>& t) {
    t.field<&AmbienteMapa::cielo>("cielo").field<&AmbienteMapa::niebla>("niebla");
}

void AmbienteMapa::start() {
    for (const char* tag : {"MainCamera", "Camara1"}) {
        GameObject* o = scene().findWithTag(tag);
        Camera* c = o ? o->getComponent<Camera>() : nullptr;
        if (!c) continue;
        c->clearColor = cielo;
        // A negative density counts as no fog.
        c->fogDensity = niebla < 0 ? 0 : niebla;
    }
}

/*
 * Enters the component types for the trailer and its coupling in the caller's registry.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "trailer/enganche.h"
#include "trailer/mando_remolque.h"
#include "trailer/remolque.h"

void registerTrailerComponents(Registry& r) {
    r.add<Enganche>();
    r.add<Remolque>();
    r.add<MandoRemolque>();
}

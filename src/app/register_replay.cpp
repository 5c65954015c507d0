/*
 * Enters the replay component types in the registry the caller passes in.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "replay/fantasma.h"
#include "replay/repeticion.h"

void registerReplayComponents(Registry& r) {
    r.add<Repeticion>();
    r.add<Fantasma>();
}

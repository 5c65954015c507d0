/*
 * Enters the driving input component types in the registry that the caller passes in.
 */
#include "app/register_subsystems.h"
#include "controls/entrada.h"
#include "controls/pista_arranque.h"
#include "controls/volante.h"
#include "engine/scene/registry.h"

void registerControlsComponents(Registry& r) {
    r.add<Volante>();
    r.add<Entrada>();
    r.add<PistaArranque>();
}

#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "frontend/ajustes.h"

void registerFrontendComponents(Registry& r) { r.add<Ajustes>(); }

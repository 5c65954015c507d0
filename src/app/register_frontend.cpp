#include "app/register_subsystems.h"
#include "engine/scene/registry.h"

void registerFrontendComponents(Registry&) {}

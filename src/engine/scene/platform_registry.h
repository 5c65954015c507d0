#pragma once
class Registry;
// The platform components every back end shares: widgets, cameras, mesh renderers.
void registerPlatformComponents(Registry& registry);

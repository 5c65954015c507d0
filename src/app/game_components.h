#pragma once
class Registry;
// Registers every component the game defines, by subsystem.
void registerGameComponents(Registry& registry);

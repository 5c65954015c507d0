#pragma once
#include <memory>
#include <string>

#include "engine/core/physics_backend.h"

// The physics the simulator runs on; null selects the headless fake.
std::unique_ptr<PhysicsBackend> makeSimPhysics();
// The physics the windowed game runs on. A build without Bullet has none: the fake would let the
// truck float through a level that looks playable, so this returns null with the reason instead.
std::unique_ptr<PhysicsBackend> makeGamePhysics(std::string& error);

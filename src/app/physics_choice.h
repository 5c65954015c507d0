#pragma once
#include <memory>

#include "engine/core/physics_backend.h"

// The physics the simulator runs on; null selects the headless fake.
std::unique_ptr<PhysicsBackend> makeSimPhysics();

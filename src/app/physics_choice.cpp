#include "app/physics_choice.h"

std::unique_ptr<PhysicsBackend> makeSimPhysics() { return nullptr; }

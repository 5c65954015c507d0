#include "app/physics_choice.h"

#ifdef RIGPARK_WITH_BULLET
#include "engine/physics/bullet_backend.h"

std::unique_ptr<PhysicsBackend> makeSimPhysics() { return std::make_unique<BulletPhysics>(); }
#else
std::unique_ptr<PhysicsBackend> makeSimPhysics() { return nullptr; }
#endif

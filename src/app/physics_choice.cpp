/*
 * Picks the physics back end at compile time: with RIGPARK_WITH_BULLET both factories build a new
 * BulletPhysics that the caller owns, otherwise both return null and only the game's sets a
 * message.
 */
#include "app/physics_choice.h"

#ifdef RIGPARK_WITH_BULLET
#include "engine/physics/bullet_backend.h"

std::unique_ptr<PhysicsBackend> makeSimPhysics() { return std::make_unique<BulletPhysics>(); }
std::unique_ptr<PhysicsBackend> makeGamePhysics(std::string&) { return std::make_unique<BulletPhysics>(); }
#else
std::unique_ptr<PhysicsBackend> makeSimPhysics() { return nullptr; }
std::unique_ptr<PhysicsBackend> makeGamePhysics(std::string& error) {
    error = "this build has no physics (Bullet was not found when it was configured); install libbullet-dev and "
            "build again";
    return nullptr;
}
#endif

#pragma once
// What the engine's loop needs from a physics back end beyond the casts game code uses.
#include "platform/physics.h"

class Registry;

class PhysicsBackend : public Physics {
public:
    // Registers the physics components this back end implements.
    virtual void registerComponents(Registry& registry) = 0;
    // One game physics step (the back end may substep inside).
    virtual void simulate(float dt) = 0;
    // Enter / stay / leave for every trigger, once per game step, through Scene::dispatchTrigger.
    virtual void reportTriggers(Scene& scene) = 0;
    // Where a simulated body's object is drawn `alpha` (0..1) of the way from the previous game
    // step's pose to the current one; false when the object has no such body.
    virtual bool interpolatedPose(const GameObject& /*object*/, float /*alpha*/, Vec3& /*position*/,
                                  Quat& /*rotation*/) const {
        return false;
    }
};

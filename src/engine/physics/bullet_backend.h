#pragma once
// The Bullet back end of the scene's physics: registers the components of bullet_components.h, steps
// the core once per game step with the scene's poses and wheel commands going in and the simulated
// poses coming out, reports trigger volumes to the scene and answers casts with Collider components.
//
// Known limits: a dynamic body's object may be moved by code (the body teleports there, keeping its
// velocity), but colliders and wheels keep the place in their body they had when they awoke; static
// colliders and free trigger volumes take their object's pose when they awake and when they are
// switched on, not every step.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/physics_backend.h"
#include "engine/physics/bullet_components.h"
#include "engine/physics/physics_world.h"

class BulletPhysics final : public PhysicsBackend {
public:
    explicit BulletPhysics(const physics::WorldConfig& config = {});
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // PhysicsBackend
    void registerComponents(Registry& registry) override;
    void simulate(float dt) override;
    void reportTriggers(Scene& scene) override;
    bool interpolatedPose(const GameObject& object, float alpha, Vec3& position, Quat& rotation) const override;
    // Physics: triggers are never hit.
    bool lineCast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask = layers::kAll) override;
    bool rayCast(Vec3 origin, Vec3 direction, float length, RaycastHit& hit,
                 std::uint32_t mask = layers::kAll) override;

    physics::PhysicsWorld& world() { return world_; }
    const physics::PhysicsWorld& world() const { return world_; }

    // Component side.
    int addCollider(BulletColliderPart& collider);  // returns the collider's core id
    // Reports leaving to every trigger the collider is in, while it still exists, then forgets it.
    void removeCollider(BulletColliderPart& collider);
    Collider* collider(int id) const;
    int tagId(const std::string& tag);
    void addBody(BulletRigidBody& body);
    // Detaches the body's wheels, colliders and joints before the core removes it.
    void removeBody(BulletRigidBody& body);
    void addJoint(BulletJoint& joint) { joints_.push_back(&joint); }
    void removeJoint(BulletJoint& joint);
    void addTrigger(BulletColliderPart& trigger) { triggers_.push_back(&trigger); }
    void removeTrigger(BulletColliderPart& trigger);

private:
    bool toHit(bool found, const physics::CastHit& core, RaycastHit& hit) const;

    physics::PhysicsWorld world_;
    int nextId_ = 1;
    std::unordered_map<int, BulletColliderPart*> colliders_;
    std::unordered_map<const GameObject*, BulletRigidBody*> bodyOfObject_;
    std::vector<BulletRigidBody*> bodies_;  // creation order, which keeps steps deterministic
    std::vector<BulletJoint*> joints_;
    std::vector<BulletColliderPart*> triggers_;
    std::vector<std::string> tags_;
};

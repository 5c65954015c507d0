#pragma once
// The scene's physics components on the physics core. Each creates its core object when it awakes
// (at its object's world pose; prototypes never awake), follows its object's on / off state, and
// removes the core object when destroyed.
//
// A rigid body's compound holds every collider on its object and on descendants up to the next
// rigid body; other colliders become static bodies of their own; trigger colliders become trigger
// volumes that ride on their body, if they have one. Wheels mount on the body above them.
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel.h"
#include "platform/physics.h"

class BulletPhysics;
class BulletRigidBody;

// The part every collider kind shares: where its shape lives in the core.
class BulletColliderPart {
public:
    explicit BulletColliderPart(BulletPhysics& physics) : physics_(&physics) {}
    virtual ~BulletColliderPart() = default;
    BulletColliderPart(const BulletColliderPart&) = delete;
    BulletColliderPart& operator=(const BulletColliderPart&) = delete;

    virtual Collider& self() = 0;
    const Collider& self() const { return const_cast<BulletColliderPart*>(this)->self(); }
    // The shape at this object scale (absolute, per axis).
    virtual physics::Shape shape(Vec3 scale) const = 0;

    int id() const { return id_; }
    // The core id that maps hits and trigger reports back to this collider, assigned on first use.
    int ensureId();
    BulletRigidBody* body() const { return body_; }
    int childIndex() const { return childIndex_; }
    // This collider as a compound child of a body whose frame is at (position, rotation).
    physics::ColliderDesc describe(Vec3 framePosition, Quat frameRotation) const;
    void poseIn(Vec3 framePosition, Quat frameRotation, Vec3& position, Quat& rotation) const;

    // Engine side.
    void bind(BulletRigidBody* body, int childIndex);
    // Tells the log, naming the object, that the world will not use this collider as authored.
    void refused(const std::string& what) const;
    void unbind();       // its body went away
    void carrierGone() { carrier_ = nullptr; }  // the core left the trigger volume where it was
    // Colliders inside this trigger now, as reported to the scene.
    std::vector<Collider*>& inside() { return inside_; }

protected:
    void awakePart();
    void setLive(bool live);
    void destroyPart();

private:
    void createTrigger(BulletRigidBody* body);
    void createStatic();

    BulletPhysics* physics_;
    int id_ = 0;
    BulletRigidBody* body_ = nullptr;
    int childIndex_ = -1;
    physics::Body* static_ = nullptr;
    physics::Trigger* trigger_ = nullptr;
    BulletRigidBody* carrier_ = nullptr;  // the body a trigger volume rides on
    std::vector<Collider*> inside_;
};

// Each kind's core shape at an object scale (absolute, per axis).
physics::Shape colliderShape(const BoxCollider& c, Vec3 scale);
physics::Shape colliderShape(const SphereCollider& c, Vec3 scale);
physics::Shape colliderShape(const CapsuleCollider& c, Vec3 scale);
physics::Shape colliderShape(const CylinderCollider& c, Vec3 scale);
// A height grid centred on the collider's centre, `cells` quads along each side.
physics::Shape colliderShape(const MeshCollider& c, Vec3 scale);

template <class Base> class BulletCollider final : public Base, public BulletColliderPart {
public:
    using DescribedAs = Base;
    explicit BulletCollider(BulletPhysics& physics) : BulletColliderPart(physics) {}
    Collider& self() override { return *this; }
    physics::Shape shape(Vec3 scale) const override { return colliderShape(*this, scale); }
    RigidBody* attachedRigidBody() const override {
        return this->gameObject().template getComponentInParent<RigidBody>();
    }
    void awake() override { awakePart(); }
    void onActivated() override { setLive(true); }
    void onDeactivated() override { setLive(false); }
    void onDestroy() override { destroyPart(); }
};

class BulletWheel;
class BulletJoint;

class BulletRigidBody final : public RigidBody {
public:
    using DescribedAs = RigidBody;
    explicit BulletRigidBody(BulletPhysics& physics) : physics_(&physics) {}

    Vec3 velocity() const override;
    void setVelocity(Vec3 v) override;
    Vec3 angularVelocity() const override;
    void setKinematic(bool kinematic) override;
    void setCenterOfMass(Vec3 bodySpace) override;
    void addForce(Vec3 force) override;
    int contacts(ContactHit* out, int max) const override;
    bool isSleeping() const override;

    void awake() override { build(); }
    void onActivated() override;
    void onDeactivated() override;
    void onDestroy() override;

    // Builds the core body if it is not built yet: a collider, wheel or joint that awakes first needs
    // it. Null on a prototype.
    physics::Body* build();
    physics::Body* core() const { return core_; }
    bool live() const { return core_ && core_->enabled(); }

    // Engine side.
    void adopt(BulletColliderPart& collider);  // a collider that awoke after the body was built
    void forget(BulletColliderPart& collider);
    void addWheel(BulletWheel& wheel) { wheels_.push_back(&wheel); }
    void removeWheel(BulletWheel& wheel);
    void addTrigger(BulletColliderPart& trigger) { triggers_.push_back(&trigger); }
    void removeTrigger(BulletColliderPart& trigger);
    // Around each game step: the object's pose in (teleports, kinematic motion) and wheel commands;
    // then the simulated pose out.
    void beforeStep();
    void afterStep();
    bool interpolated(float alpha, Vec3& position, Quat& rotation) const;

private:
    void collect(GameObject& o, bool isRoot, std::vector<BulletColliderPart*>& out);
    void takeObjectPose();
    void rememberObjectPose();

    BulletPhysics* physics_;
    physics::Body* core_ = nullptr;
    bool syncedAtRest_ = false;  // asleep, and its object already holds the pose it sleeps in
    std::vector<BulletColliderPart*> colliders_;  // by child index; null once destroyed
    std::vector<BulletWheel*> wheels_;
    std::vector<BulletColliderPart*> triggers_;   // trigger volumes riding on this body
    // The object's world pose as last synchronised, to notice code moving it.
    Vec3 syncedPosition_;
    Quat syncedRotation_;
    // The last two simulated poses, for drawing between steps.
    Vec3 previousPosition_, currentPosition_;
    Quat previousRotation_, currentRotation_;
};

class BulletWheel final : public Wheel {
public:
    using DescribedAs = Wheel;
    explicit BulletWheel(BulletPhysics& physics) : physics_(&physics) {}

    bool groundHit(WheelHit& hit) const override;
    void worldPose(Vec3& position, Quat& rotation) const override;
    RigidBody* attachedRigidBody() const override;
    float rpm() const override;

    void awake() override;
    void onActivated() override;
    void onDeactivated() override;
    void onDestroy() override;

    // Engine side.
    void pushCommands();
    void bodyGone();  // the core removed this wheel with its body

private:
    void create();
    void release();
    physics::WheelSettings settings() const;

    BulletPhysics* physics_;
    BulletRigidBody* body_ = nullptr;
    physics::Wheel* core_ = nullptr;
    Vec3 mount_;  // body space, where the object sat when it awoke
};

// The connected anchor is placed where the anchor is when the joint is made, unless it is authored
// (non-zero); a new connected body is always held where it is.
class BulletJoint final : public Joint {
public:
    using DescribedAs = Joint;
    explicit BulletJoint(BulletPhysics& physics) : physics_(&physics) {}

    void setLinearMotion(int axis, JointMotion m) override;
    void setConnectedBody(RigidBody* body) override;

    void awake() override;
    void onActivated() override;
    void onDeactivated() override;
    void onDestroy() override;

    // Engine side: a rigid body is going away.
    void bodyGone(BulletRigidBody& body);

private:
    // `placeAnchor`: put the connected anchor where the anchor is now rather than where it was set.
    void create(bool placeAnchor);
    void release();

    BulletPhysics* physics_;
    BulletRigidBody* body_ = nullptr;
    physics::Joint* core_ = nullptr;
};

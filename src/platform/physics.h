#pragma once
// Physics: rigid bodies with compound colliders, our own wheels, 6-DOF joints, trigger volumes and
// casts. The components hold their authored settings; the running back end (Bullet, or a fake in unit
// tests) supplies the behaviour. A collider's tag is its object's tag; each collider on a child object
// is a child of the nearest ancestor's rigid body and is reported on its own.
#include <cstdint>

#include "platform/scene.h"

// Collision layers (bit indices). Casts take a mask of layers to consider.
namespace layers {
constexpr int kDefault = 0;
constexpr int kGround = 1;
constexpr int kRig = 2;       // the player's truck and its trailer
constexpr int kVehicle = 3;   // other cars
constexpr int kTrigger = 4;   // trigger volumes; casts skip them unless asked
constexpr int kCamera = 5;    // camera-only blockers
constexpr std::uint32_t bit(int layer) { return 1u << layer; }
constexpr std::uint32_t kAll = 0xffffffffu & ~bit(kTrigger);
}  // namespace layers

class RigidBody;

class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";
    static void describe(TypeBuilder<Collider>& t);
    bool isTrigger = false;
    int layer = layers::kDefault;
    Vec3 center;
    float friction = 1;  // multiplies tyre grip on this surface
    const std::string& tag() const { return gameObject().tag(); }
    // The rigid body this collider is part of (on its object or the nearest ancestor), if any.
    virtual RigidBody* attachedRigidBody() const = 0;
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void describe(TypeBuilder<BoxCollider>& t);
    Vec3 size = Vec3::one();
};

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void describe(TypeBuilder<SphereCollider>& t);
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void describe(TypeBuilder<CapsuleCollider>& t);
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
};

class CylinderCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CylinderCollider";
    static void describe(TypeBuilder<CylinderCollider>& t);
    float radius = 0.5f;
    float height = 1;
    int direction = 1;
};

// Static level ground: a triangle mesh, generated from a height grid description.
class MeshCollider : public Collider {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    static void describe(TypeBuilder<MeshCollider>& t);
    Vec2 extent{100, 100};    // metres along x and z
    int cells = 10;           // grid cells per side
    float undulation = 0;     // height of a gentle swell, metres
    float slopePercent = 0;   // rise along +z, percent
};

// Another collider this body pressed on in the last physics step.
struct ContactHit {
    Collider* collider = nullptr;
    float impulse = 0;  // N·s, the strongest of the contact's points
};

class RigidBody : public Component {
public:
    static constexpr const char* kTypeName = "RigidBody";
    static void describe(TypeBuilder<RigidBody>& t);
    float mass = 1;
    float linearDamping = 0.02f;
    float angularDamping = 0.05f;
    bool isKinematic = false;
    Vec3 centerOfMass;  // body space

    virtual Vec3 velocity() const = 0;  // world, m/s
    virtual void setVelocity(Vec3 v) = 0;
    virtual Vec3 angularVelocity() const = 0;  // world, rad/s
    virtual void setKinematic(bool kinematic) = 0;
    virtual void setCenterOfMass(Vec3 bodySpace) = 0;
    // Newtons, applied over the next physics step.
    virtual void addForce(Vec3 force) = 0;
    // Colliders of other bodies (static ones included) this body touches after the last step, up
    // to `max`; returns how many were written.
    virtual int contacts(ContactHit* out, int max) const = 0;
    // True while the physics has put the body to rest: its pose, its wheels' poses and its
    // velocities stay as they are until something wakes it.
    virtual bool isSleeping() const = 0;
};

struct FrictionCurve {
    static constexpr const char* kTypeName = "FrictionCurve";
    static void describe(TypeBuilder<FrictionCurve>& t);
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // Friction coefficient for a slip (ratio or angle), symmetric in its sign.
    float evaluate(float slip) const;
};

struct WheelHit {
    Vec3 point;
    Vec3 normal;  // zero while airborne
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float forwardSlip = 0;   // longitudinal slip ratio
    float sidewaysSlip = 0;  // slip angle, radians
    float force = 0;         // suspension load, N
    Collider* collider = nullptr;
};

class Wheel : public Component {
public:
    static constexpr const char* kTypeName = "Wheel";
    static void describe(TypeBuilder<Wheel>& t);
    // Settings.
    float radius = 0.5f;
    float mass = 80;             // spin inertia is mass · radius² / 2
    float suspensionDistance = 0.3f;  // rest length of travel
    float spring = 350000;       // N/m
    float damper = 45000;        // N·s/m
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // Commands: plain values that stay until set again.
    float motorTorque = 0;  // N·m
    float brakeTorque = 0;  // N·m
    float steerAngle = 0;   // degrees, positive to the right

    // False (and a zeroed hit) while the wheel is not touching the ground.
    virtual bool groundHit(WheelHit& hit) const = 0;
    // World pose of the wheel centre including suspension travel, steer and spin.
    virtual void worldPose(Vec3& position, Quat& rotation) const = 0;
    virtual RigidBody* attachedRigidBody() const = 0;
    virtual float rpm() const = 0;
};

enum class JointMotion { Locked, Limited, Free };
template <> struct EnumNames<JointMotion> { static EnumInfo make(); };

// A generic 6-DOF joint from this object's rigid body to a connected body (or the world when none).
class Joint : public Component {
public:
    static constexpr const char* kTypeName = "Joint";
    static void describe(TypeBuilder<Joint>& t);
    RigidBody* connectedBody = nullptr;
    Vec3 anchor;           // in this body's space
    Vec3 connectedAnchor;  // in the connected body's space
    JointMotion xMotion = JointMotion::Locked;
    JointMotion yMotion = JointMotion::Locked;
    JointMotion zMotion = JointMotion::Locked;
    JointMotion angularXMotion = JointMotion::Limited;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Limited;
    float angularXLimit = 15;  // degrees either side
    float angularYLimit = 90;
    float angularZLimit = 15;

    virtual void setLinearMotion(int axis, JointMotion m) = 0;  // 0 x, 1 y, 2 z
    virtual void setConnectedBody(RigidBody* body) = 0;        // null clears it
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;  // from the start of the cast
    Collider* collider = nullptr;
};

class Physics {
public:
    virtual ~Physics() = default;
    virtual bool lineCast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask = layers::kAll) = 0;
    virtual bool rayCast(Vec3 origin, Vec3 direction, float length, RaycastHit& hit,
                         std::uint32_t mask = layers::kAll) = 0;
};

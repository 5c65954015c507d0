#pragma once
// Standalone physics core: Bullet for collision and rigid bodies, our own wheels and trigger
// bookkeeping on top. Independent of the scene graph; an adapter maps components onto it through the
// integer ids carried by bodies, colliders and triggers.
//
// Units: metres, kilograms, seconds, newtons. Axes: x right, y up, z forward.
// Handles are plain pointers owned by the world; they stay valid until destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "common/vec.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;
class btPairCachingGhostObject;
class btDiscreteDynamicsWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btHashedOverlappingPairCache;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btGhostPairCallback;

namespace physics {
namespace detail {
struct BodyAccess;
}

constexpr float kGameStep = 0.02f;
constexpr int kSubstepsPerGameStep = 4;
constexpr float kSubstep = kGameStep / kSubstepsPerGameStep;
constexpr float kGravity = 9.81f;

class PhysicsWorld;
class Body;
class Wheel;
class Joint;
class Trigger;
struct WheelSettings;
struct JointSettings;

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Cylinder, TriangleMesh };

struct Shape {
    ShapeType type = ShapeType::Box;
    Vec3 size = Vec3::one();  // box: full size
    float radius = 0.5f;      // sphere, capsule, cylinder
    float height = 1.0f;      // capsule end to end, cylinder; along `axis`
    int axis = 1;             // 0 x, 1 y, 2 z
    std::vector<Vec3> vertices;          // triangle mesh (static bodies only)
    std::vector<std::uint32_t> indices;  // three per triangle

    static Shape box(Vec3 size);
    static Shape sphere(float radius);
    static Shape capsule(float radius, float height, int axis = 1);
    static Shape cylinder(float radius, float height, int axis = 1);
    static Shape mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
};

// The one rule for concave shapes: a triangle mesh collides only on a static body, and one per body
// keeps ray hits attributable. Returns why a collider of `type` may not collide on such a body, or
// null. The world switches a refused collider off; the component layer says so, naming the object.
const char* colliderRefusal(ShapeType type, bool staticBody, bool bodyHasMesh);
// Bodies need a mass above zero; a body given none weighs this much (and the component layer says so).
inline constexpr float kFallbackMass = 1.0f;

struct ColliderDesc {
    Shape shape;
    Vec3 position;  // body space
    Quat rotation;
    int userId = 0;
    int tag = 0;
    int layer = 0;          // bit index 0..31
    float friction = 1.0f;  // multiplies tyre grip of wheels on this collider
    bool enabled = true;
};

struct BodyDesc {
    bool isStatic = false;
    bool isKinematic = false;
    float mass = 1.0f;
    Vec3 position;  // pose of the body's own frame (not the centre of mass)
    Quat rotation;
    Vec3 centerOfMass;  // body space
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool canSleep = true;
    int userId = 0;
    std::vector<ColliderDesc> colliders;
};

// One child collider of a body, as the world sees it now.
struct Collider {
    int userId = 0;
    int tag = 0;
    int layer = 0;
    float friction = 1.0f;
    bool enabled = true;
    Vec3 position;
    Quat rotation;
    ShapeType type = ShapeType::Box;
};

class Body {
public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    int userId() const { return userId_; }
    bool isStatic() const { return isStatic_; }
    bool isKinematic() const { return isKinematic_; }
    // Kinematic bodies keep their pose and have zero velocity until moved by setPose.
    void setKinematic(bool kinematic);
    // A disabled body leaves the world: nothing collides with it or hits it, its wheels rest and its
    // joints let go until it is enabled again.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    float mass() const { return mass_; }
    void setMass(float mass);
    Vec3 centerOfMass() const { return com_; }
    // Moves the centre of mass in body space; the body's pose stays where it is.
    void setCenterOfMass(Vec3 bodySpace);
    Vec3 inertia() const;  // principal moments about the centre of mass

    Vec3 position() const;
    Quat rotation() const;
    void setPose(Vec3 position, Quat rotation);
    Vec3 worldCenterOfMass() const;
    Vec3 toWorldPoint(Vec3 bodySpace) const;
    Vec3 toWorldDirection(Vec3 bodySpace) const;
    Vec3 toBodyPoint(Vec3 world) const;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Forces last for the whole next game step (every substep), then clear.
    void addForce(Vec3 force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint);
    void addTorque(Vec3 torque);

    bool isSleeping() const;
    void wakeUp();
    void setCanSleep(bool canSleep);

    int colliderCount() const { return static_cast<int>(children_.size()); }
    const Collider& collider(int index) const { return children_[static_cast<std::size_t>(index)].info; }
    // Appends a child collider; returns its index.
    int addCollider(ColliderDesc desc);
    void setColliderEnabled(int index, bool enabled);
    void setColliderLayer(int index, int layer);
    void setColliderFriction(int index, float friction);
    void setColliderShape(int index, Shape shape);
    void setColliderPose(int index, Vec3 position, Quat rotation);
    // World pose of a child collider.
    Vec3 colliderWorldPosition(int index) const;

    const std::vector<Wheel*>& wheels() const { return wheels_; }
    PhysicsWorld& world() const { return *world_; }

private:
    friend class PhysicsWorld;
    friend class Wheel;
    friend class Joint;
    friend class Trigger;
    friend struct detail::BodyAccess;

    struct Child {
        Collider info;
        Shape shape;
        std::uint32_t serial = 0;
        int compoundIndex = -1;  // -1 while disabled
        std::unique_ptr<btCollisionShape> bt;
        std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
        std::vector<int> meshIndices;
    };

    Body(PhysicsWorld& world, BodyDesc desc);
    void buildChildShape(Child& child);
    void rebuild();  // compound, mass properties, world membership
    void addToWorld();
    void enterWorld();
    void removeFromWorld();
    void refreshMassProperties();
    int childFromCompound(int compoundIndex) const;

    PhysicsWorld* world_;
    int userId_;
    bool isStatic_;
    bool isKinematic_;
    bool canSleep_;
    bool enabled_ = true;
    bool inWorld_ = false;
    int queue_ = -1;  // index among the world's waiting statics, or -1
    float mass_;
    Vec3 com_;
    std::vector<Child> children_;
    std::vector<int> compoundToChild_;
    int meshCompoundIndex_ = -1;
    std::uint32_t layerBits_ = 0;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> rb_;
    std::uint64_t order_;  // creation order, which is the order of the world's body list
    mutable std::size_t slot_ = 0;  // index in the world's body list
    static bool createdBefore(const Body* a, const Body* b) { return a->order_ < b->order_; }
    // The pose (and substep) a resting body's motion was last predicted from: the prediction is a
    // pure function of them while it sleeps, so it need not be made again (PhysicsWorld::predict).
    alignas(16) unsigned char restPose_[64] = {};
    float restStep_ = 0;
    bool restKnown_ = false;
    Vec3 pendingForce_;
    Vec3 pendingTorque_;
    bool hasPendingForce_ = false;
    void notePendingForce();
    std::vector<Wheel*> wheels_;
    std::vector<Joint*> joints_;  // joints that reference this body either way
};

struct TriggerDesc {
    Shape shape;    // convex shapes only
    Vec3 position;  // world space, or body space of `attachTo`
    Quat rotation;
    Body* attachTo = nullptr;
    int userId = 0;
    int tag = 0;
    int layer = 0;
    std::uint32_t detectMask = 0xffffffffu;  // collider layers it reports
    bool enabled = true;
};

class Trigger {
public:
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger();

    int userId() const { return userId_; }
    int tag() const { return tag_; }
    int layer() const { return layer_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    Body* attachedBody() const { return attached_; }
    // World pose when free, body-space pose when attached.
    void setPose(Vec3 position, Quat rotation);
    Vec3 worldPosition() const;
    int insideCount() const { return static_cast<int>(inside_.size()); }

private:
    friend class PhysicsWorld;
    struct Inside {
        std::uint32_t serial;
        int userId;
        int tag;
        int bodyUserId;
        int colliderIndex;
        Body* body;  // null once destroyed
    };
    Trigger(PhysicsWorld& world, TriggerDesc desc);
    void syncToBody();
    void enter();
    void leave();

    PhysicsWorld* world_;
    int userId_, tag_, layer_;
    std::uint32_t detectMask_;
    bool enabled_;
    bool fixed_ = false;  // made free: in the broadphase only (see PhysicsWorld::addFixed)
    Body* attached_;
    Vec3 localPosition_;
    Quat localRotation_;
    Shape shape_;
    std::unique_ptr<btCollisionShape> bt_;
    std::unique_ptr<btPairCachingGhostObject> ghost_;
    std::vector<Inside> inside_;
    std::vector<Inside> scratch_;
};

enum class TriggerPhase : std::uint8_t { Enter, Stay, Leave };

struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    Trigger* trigger = nullptr;
    int triggerUserId = 0;
    int otherUserId = 0;  // the other collider's id
    int otherTag = 0;
    int otherBodyUserId = 0;
    int otherColliderIndex = -1;
    Body* otherBody = nullptr;  // null when the body was destroyed
};

struct CastFilter {
    std::uint32_t layerMask = 0xffffffffu;
    bool includeTriggers = false;
    const Body* ignore = nullptr;
};

// A body pressing on another collider in the last substep: the other collider and the strongest
// impulse among their contact points.
struct ContactHit {
    int colliderUserId = 0;
    float impulse = 0;  // N·s
};

struct CastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;  // from the start of the cast
    Body* body = nullptr;
    int colliderIndex = -1;
    int colliderUserId = 0;
    Trigger* trigger = nullptr;  // set instead of body when a trigger was hit
};

struct WorldConfig {
    int solverIterations = 20;
    // Pool sizes so a level's steady state needs no heap after warm-up.
    int pairCapacity = 8192;
    int manifoldPoolSize = 4096;
    int algorithmPoolSize = 4096;
    int eventCapacity = 1024;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldConfig& config = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Body* createBody(BodyDesc desc);
    void destroyBody(Body* body);  // also destroys its wheels and its own joints
    Wheel* createWheel(Body& body, const WheelSettings& settings);
    void destroyWheel(Wheel* wheel);
    Joint* createJoint(Body& body, const JointSettings& settings);
    void destroyJoint(Joint* joint);
    Trigger* createTrigger(TriggerDesc desc);
    void destroyTrigger(Trigger* trigger);

    // One game step: substeps of kSubstep each, then trigger events for the whole step.
    void step(float dt = kGameStep);
    const std::vector<TriggerEvent>& triggerEvents() const { return events_; }
    std::uint64_t stepCount() const { return steps_; }

    bool rayCast(Vec3 origin, Vec3 direction, float length, CastHit& hit,
                 const CastFilter& filter = {}) const;
    bool lineCast(Vec3 from, Vec3 to, CastHit& hit, const CastFilter& filter = {}) const;
    // The colliders of other bodies `body` touched during the last step, each with the strongest
    // impulse over its substeps, up to `max`; how many.
    int contacts(const Body& body, ContactHit* out, int max) const;

    // Every live body, by creation order.
    const std::vector<std::unique_ptr<Body>>& bodies() const {
        compactBodies();
        return bodies_;
    }
    // Hash of every body's pose and velocity and every wheel's state, for determinism checks.
    std::uint64_t stateHash() const;

    btDiscreteDynamicsWorld& bullet() { return *dynamics_; }

private:
    friend class Body;
    friend class Wheel;
    friend class Joint;
    friend class Trigger;

    struct RawHit {
        float fraction = 1;
        Vec3 point;
        Vec3 normal;
        const btCollisionObject* object = nullptr;
        int compoundIndex = -1;
    };
    bool castRaw(Vec3 from, Vec3 to, const CastFilter& filter, const btCollisionObject* ignore,
                 RawHit& hit) const;
    bool toCastHit(const RawHit& raw, Vec3 from, Vec3 to, CastHit& hit) const;
    void substep(float h);
    void updateTriggers();
    void gatherBusyBodies();
    void gatherWheelNeighbourhoods(const Body& body);
    void forgetBody(Body* body);
    // Objects that never move by themselves (static bodies, free triggers) live in the broadphase
    // only, outside Bullet's object list: its walks over that list every substep (bounds, sleep,
    // islands, kinematic state) then cover only what can move. Casts, pairs and contacts all go
    // through the broadphase and meet them as before.
    void addFixed(btCollisionObject& object, int group, int mask);
    void removeFixed(btCollisionObject& object);
    // Bullet's prediction of one body's motion over a substep, skipped for a sleeping body already
    // predicted from the same pose.
    class Dynamics;
    static void predict(btRigidBody& rb, float h);

    WorldConfig config_;
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btHashedOverlappingPairCache> pairCache_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    // By creation order. A destroyed body leaves an empty slot, so removing one costs the same
    // whatever the count; the slots close up once they are half the list (or when it is read).
    mutable std::vector<std::unique_ptr<Body>> bodies_;
    mutable std::size_t emptySlots_ = 0;
    // Static bodies made since anything could last meet them: they enter Bullet together, before the
    // next step, cast, trigger or moving body, in the order they were made (a large batch shuffled).
    mutable std::vector<Body*> waitingStatics_;
    void addWaitingStatics() const;
    void compactBodies() const;
    // Substeps only visit bodies with wheels or with forces to apply, in body-list order so forces
    // add up in the same order as a walk over every body would: most bodies are static.
    std::vector<Body*> wheeled_;  // bodies with at least one wheel, by creation order
    std::vector<Body*> pushed_;   // bodies given a force since the last step
    std::vector<Body*> busy_;     // both, by creation order, for the step under way
    std::uint64_t nextBodyOrder_ = 0;
    std::vector<std::unique_ptr<Wheel>> wheels_;
    std::vector<std::unique_ptr<Joint>> joints_;
    std::vector<std::unique_ptr<Trigger>> triggers_;
    std::vector<TriggerEvent> events_;
    struct Strike {
        const btCollisionObject* a;
        const btCollisionObject* b;
        int part0, part1;
        float impulse;
    };
    void recordStrikes();
    std::vector<Strike> strikes_;  // this step's touching pairs; reserved, so steady steps never allocate
    std::uint32_t nextSerial_ = 1;
    std::uint64_t steps_ = 0;
    float stepSeconds_ = kGameStep;  // length of the step being taken
};

}  // namespace physics

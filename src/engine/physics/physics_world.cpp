#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/physics/bullet_include.h"
#include "engine/physics/joint.h"
#include "engine/physics/overlap.h"
#include "engine/physics/ray_query.h"
#include "engine/physics/wheel.h"

namespace physics {

using detail::toBt;
using detail::toQuat;
using detail::toVec;


namespace {

// Broadphase classes. Static and kinematic bodies never pair with each other, triggers never pair
// with triggers, so the pair cache holds only pairs that can matter.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
// Bullet pairs two proxies when each one's group is in the other's mask, so a change to one mask
// needs its counterpart in the other. A trigger meets a static body because both masks name the
// other side.
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupTrigger | kGroupKinematic;
constexpr int kMaskFixed = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupStatic | kGroupKinematic;

// Wraps the layer into 0 to 31 so the shift stays defined: layer 33 lands on the same bit as layer
// 1.
constexpr std::uint32_t layerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Ghosts only gather overlaps; letting the dispatcher build contact manifolds for them is wasted work.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
        b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet's hashed pair cache grows by doubling and never shrinks: filling it once at start-up moves
// that growth out of the running game.
void prewarmPairCache(btOverlappingPairCache& cache, int capacity) {
    // One dummy is paired with each of the others, so capacity + 1 proxies give exactly capacity
    // distinct pairs. A group and mask of -1 have every bit set, so the filter test lets them all
    // through.
    std::vector<btBroadphaseProxy> dummies(static_cast<std::size_t>(capacity) + 1);
    for (std::size_t i = 0; i < dummies.size(); ++i) {
        dummies[i].m_uniqueId = (1 << 29) + static_cast<int>(i);
        dummies[i].m_collisionFilterGroup = -1;
        dummies[i].m_collisionFilterMask = -1;
        dummies[i].m_clientObject = nullptr;
    }
    for (std::size_t i = 1; i < dummies.size(); ++i) cache.addOverlappingPair(&dummies[0], &dummies[i]);
    // Removal waits until all the pairs are in; adding and removing them one by one would never
    // fill the cache.
    for (std::size_t i = 1; i < dummies.size(); ++i)
        cache.removeOverlappingPair(&dummies[0], &dummies[i], nullptr);
}

class Ghost final : public btPairCachingGhostObject {
public:
    // A ghost has a pair cache of its own besides the world's, so both that cache and the overlap
    // list are grown up front.
    explicit Ghost(int capacity) {
        m_overlappingObjects.reserve(capacity);
        prewarmPairCache(*getOverlappingPairCache(), capacity);
    }
};

// Volume is the weight by which a body's mass is shared among its colliders. A capsule's height
// includes both caps: radius 0.5 and height 2 leave a middle of length 1, so the volume is about
// 0.785 + 0.524 = 1.309. A mesh counts as zero and so takes no mass.
float shapeVolume(const Shape& s) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.type) {
    case ShapeType::Box: return s.size.x * s.size.y * s.size.z;
    case ShapeType::Sphere: return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule:
        return pi * s.radius * s.radius * std::max(0.0f, s.height - 2 * s.radius) +
               4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
    case ShapeType::Cylinder: return pi * s.radius * s.radius * s.height;
    case ShapeType::TriangleMesh: return 0;
    }
    return 0;
}

std::unique_ptr<btCollisionShape> makeConvex(const Shape& s) {
    switch (s.type) {
    case ShapeType::Box: return std::make_unique<btBoxShape>(toBt(s.size * 0.5f));
    case ShapeType::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ShapeType::Capsule: {
        float mid = std::max(0.0f, s.height - 2 * s.radius);
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, mid);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, mid);
        return std::make_unique<btCapsuleShape>(s.radius, mid);
    }
    case ShapeType::Cylinder: {
        float r = s.radius, h = s.height * 0.5f;
        if (s.axis == 0) return std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
        if (s.axis == 2) return std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
        return std::make_unique<btCylinderShape>(btVector3(r, h, r));
    }
    case ShapeType::TriangleMesh: break;
    }
    return std::make_unique<btSphereShape>(0.01f);
}

void hashBytes(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}
void hashFloat(std::uint64_t& h, float f) { hashBytes(h, &f, sizeof f); }
void hashVector(std::uint64_t& h, const btVector3& v) {
    hashFloat(h, v.x());
    hashFloat(h, v.y());
    hashFloat(h, v.z());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape

Shape Shape::box(Vec3 size) {
    Shape s;
    s.type = ShapeType::Box;
    s.size = size;
    return s;
}
Shape Shape::sphere(float radius) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}
Shape Shape::capsule(float radius, float height, int axis) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}
Shape Shape::cylinder(float radius, float height, int axis) {
    Shape s;
    s.type = ShapeType::Cylinder;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}
Shape Shape::mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    Shape s;
    s.type = ShapeType::TriangleMesh;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    return s;
}

// Returns null when the collider may be enabled, otherwise the reason it may not. Convex shapes
// always pass; a mesh passes on a static body for which the caller reports no other mesh.
const char* colliderRefusal(ShapeType type, bool staticBody, bool bodyHasMesh) {
    if (type != ShapeType::TriangleMesh) return nullptr;
    if (!staticBody) return "a triangle mesh collides only on a static body (no RigidBody above it)";
    if (bodyHasMesh) return "a body carries at most one triangle mesh";
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Body

Body::Body(PhysicsWorld& world, BodyDesc desc)
    : world_(&world),
      userId_(desc.userId),
      isStatic_(desc.isStatic),
      isKinematic_(!desc.isStatic && desc.isKinematic),
      canSleep_(desc.canSleep),
      mass_(desc.mass > 0 ? desc.mass : kFallbackMass),
      com_(desc.isStatic ? Vec3{} : desc.centerOfMass),
      order_(world.nextBodyOrder_++) {
    // Meshes compete in list order: the first enabled one wins and later ones are stored disabled.
    // A refused collider still becomes a child, so child indices match the description's list.
    bool haveMesh = false;
    children_.reserve(desc.colliders.size());
    for (ColliderDesc& c : desc.colliders) {
        Child child;
        child.info = {c.userId, c.tag, c.layer, c.friction, c.enabled, c.position, c.rotation, c.shape.type};
        child.shape = std::move(c.shape);
        child.serial = world.nextSerial_++;
        if (colliderRefusal(child.shape.type, isStatic_, haveMesh)) child.info.enabled = false;
        if (child.shape.type == ShapeType::TriangleMesh && child.info.enabled) haveMesh = true;
        children_.push_back(std::move(child));
    }
    for (Child& c : children_) buildChildShape(c);

    // An empty compound is enough to construct the rigid body; rebuild() at the end replaces it
    // and sets the real mass.
    compound_ = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound_.get(), btVector3(0, 0, 0));
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_friction = 0.6f;
    rb_ = std::make_unique<btRigidBody>(info);
    rb_->setUserPointer(this);
    rb_->setSleepingThresholds(0.05f, 0.05f);
    if (isStatic_) rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    if (isKinematic_) rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Goes from the body's origin to its centre of mass. With the body unrotated at (10, 0, 0) and
    // com_ at (0, 0.5, 0), Bullet's transform sits at (10, 0.5, 0).
    btTransform t = toBt(desc.position, desc.rotation) * btTransform(btQuaternion::getIdentity(), toBt(com_));
    rb_->setWorldTransform(t);
    rb_->setInterpolationWorldTransform(t);
    rebuild();
}

Body::~Body() { removeFromWorld(); }

void Body::buildChildShape(Child& c) {
    c.meshInterface.reset();
    if (c.shape.type != ShapeType::TriangleMesh) {
        c.bt = makeConvex(c.shape);
        return;
    }
    // Bullet keeps raw pointers to the index and vertex arrays instead of copying them, so the
    // child must own both for as long as the shape lives. Moving the child does not disturb this,
    // since a moved vector keeps its buffer.
    c.meshIndices.assign(c.shape.indices.begin(), c.shape.indices.end());
    int triangles = static_cast<int>(c.meshIndices.size() / 3);
    c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        triangles, c.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(c.shape.vertices.size()), reinterpret_cast<btScalar*>(c.shape.vertices.data()),
        static_cast<int>(sizeof(Vec3)));
    c.bt = std::make_unique<btBvhTriangleMeshShape>(c.meshInterface.get(), true);
}

// Builds a fresh compound from the enabled children and swaps it in. The body leaves the world
// first because Bullet's cached pairs and contacts refer to the old shape. addToWorld() registers
// it again unless the body is disabled, and the new registration also resets its activation state.
void Body::rebuild() {
    bool wasInWorld = inWorld_;
    if (wasInWorld) removeFromWorld();
    // No child AABB tree: Bullet's ray test over that tree allocates a stack per ray, and our bodies
    // have few children.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(children_.size()));
    compoundToChild_.clear();
    meshCompoundIndex_ = -1;
    layerBits_ = 0;
    // Children are placed relative to the centre of mass: a collider at x = 2 with com_ at x = 0.5
    // goes in at 1.5.
    btTransform toCom(btQuaternion::getIdentity(), toBt(-com_));
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Child& c = children_[i];
        c.compoundIndex = -1;
        if (!c.info.enabled) continue;
        c.compoundIndex = compound->getNumChildShapes();
        compound->addChildShape(toCom * toBt(c.info.position, c.info.rotation), c.bt.get());
        compoundToChild_.push_back(static_cast<int>(i));
        layerBits_ |= layerBit(c.info.layer);
        if (c.info.type == ShapeType::TriangleMesh) meshCompoundIndex_ = c.compoundIndex;
    }
    rb_->setCollisionShape(compound.get());
    compound_ = std::move(compound);
    refreshMassProperties();
    addToWorld();
}

void Body::refreshMassProperties() {
    if (isStatic_ || isKinematic_) {
        rb_->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks every zero-mass body static; a kinematic one must stay only kinematic.
        if (isKinematic_) rb_->setCollisionFlags(rb_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        rb_->updateInertiaTensor();
        return;
    }
    // Mass spread over the convex children by volume; products of inertia are dropped, which is
    // fine for the mirror-symmetric vehicles and props this game uses.
    float volume = 0;
    for (const Child& c : children_)
        if (c.info.enabled) volume += shapeVolume(c.shape);
    btVector3 inertia(0, 0, 0);
    if (volume > 0) {
        for (const Child& c : children_) {
            if (!c.info.enabled || c.shape.type == ShapeType::TriangleMesh) continue;
            // Mass follows volume: a mass of 100 over boxes of volume 3 and 1 is split into 75 and
            // 25.
            float m = mass_ * shapeVolume(c.shape) / volume;
            btVector3 local(0, 0, 0);
            c.bt->calculateLocalInertia(m, local);
            btMatrix3x3 r(toBt(c.info.rotation));
            btVector3 d = toBt(c.info.position - com_);
            for (int a = 0; a < 3; ++a) {
                // Takes the diagonal of the child's inertia turned into body axes, then adds the
                // parallel-axis term. For m = 10 and d = (2, 0, 0) that term is 0 about X and 40
                // about Y and Z.
                float v = 0;
                for (int j = 0; j < 3; ++j) v += r[a][j] * r[a][j] * local[j];
                inertia[a] += v + m * (d.length2() - d[a] * d[a]);
            }
        }
    }
    // Bullet reads a zero inertia component as an axis that cannot turn. The floor prevents that,
    // and it also covers a dynamic body that has no enabled convex collider.
    float floor = mass_ * 0.01f;
    for (int a = 0; a < 3; ++a) inertia[a] = std::max(inertia[a], floor);
    rb_->setMassProps(mass_, inertia);
    rb_->updateInertiaTensor();
}

void Body::addToWorld() {
    if (inWorld_ || queue_ >= 0 || !enabled_) return;
    // Static bodies wait for the next moment anything can meet them (see addWaitingStatics).
    if (isStatic_) {
        queue_ = static_cast<int>(world_->waitingStatics_.size());
        world_->waitingStatics_.push_back(this);
        return;
    }
    world_->addWaitingStatics();
    enterWorld();
}

void Body::enterWorld() {
    int group = isStatic_ ? kGroupStatic : isKinematic_ ? kGroupKinematic : kGroupDynamic;
    int mask = (isStatic_ || isKinematic_) ? kMaskFixed : kMaskDynamic;
    if (isStatic_)
        world_->addFixed(*rb_, group, mask);
    else
        world_->dynamics_->addRigidBody(rb_.get(), group, mask);
    inWorld_ = true;
    // Static bodies are "asleep" so Bullet does not refresh their bounds every substep.
    if (isStatic_)
        rb_->forceActivationState(ISLAND_SLEEPING);
    else if (isKinematic_ || !canSleep_)
        rb_->forceActivationState(DISABLE_DEACTIVATION);
    else {
        rb_->forceActivationState(ACTIVE_TAG);
        rb_->setDeactivationTime(0);
    }
}

void Body::removeFromWorld() {
    if (queue_ >= 0) {
        world_->waitingStatics_[static_cast<std::size_t>(queue_)] = nullptr;
        queue_ = -1;
    }
    if (!inWorld_) return;
    if (isStatic_)
        world_->removeFixed(*rb_);
    else
        world_->dynamics_->removeRigidBody(rb_.get());
    inWorld_ = false;
}

// Disabled children are absent from the compound, so the two numberings differ: with child 1 of
// three disabled, compound index 1 maps to child 2. An index out of range, negative ones included,
// gives -1.
int Body::childFromCompound(int compoundIndex) const {
    if (compoundIndex < 0 || compoundIndex >= static_cast<int>(compoundToChild_.size())) return -1;
    return compoundToChild_[static_cast<std::size_t>(compoundIndex)];
}

void Body::setKinematic(bool kinematic) {
    if (isStatic_ || kinematic == isKinematic_) return;
    removeFromWorld();
    isKinematic_ = kinematic;
    int flags = rb_->getCollisionFlags();
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    rb_->setCollisionFlags(flags);
    // Clears velocities, interpolation state and forces so that no motion from the old mode
    // carries into the new one.
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb_->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
    rb_->clearForces();
    // Gives Bullet zero mass for a kinematic body or mass_ for a dynamic one. It must run after
    // isKinematic_ and the flags are set, as it reads the first and edits the second.
    refreshMassProperties();
    addToWorld();
    for (Wheel* w : wheels_) w->holding_ = false;
}

void Body::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Set first, because addToWorld() and Joint::build() both test it.
    enabled_ = enabled;
    if (!enabled) {
        // The constraints refer to the rigid body, so they leave the world before it does; on the
        // way back the body goes in first. A joint whose other end is still disabled stays unbuilt
        // until that end returns.
        for (Joint* j : joints_) j->release();
        removeFromWorld();
        return;
    }
    addToWorld();
    for (Joint* j : joints_) j->build(false);
    for (Wheel* w : wheels_) w->holding_ = false;
}

void Body::setMass(float mass) {
    if (mass <= 0) return;
    mass_ = mass;
    refreshMassProperties();
}

void Body::setCenterOfMass(Vec3 bodySpace) {
    if (isStatic_) return;
    // The pose is read before com_ changes, since position() depends on it. The body's own origin
    // then stays where it was while Bullet's origin moves.
    Vec3 p = position();
    Quat q = rotation();
    btVector3 w = rb_->getAngularVelocity();
    btVector3 oldCom = rb_->getCenterOfMassPosition();
    com_ = bodySpace;
    btTransform t = toBt(p, q) * btTransform(btQuaternion::getIdentity(), toBt(com_));
    rb_->setWorldTransform(t);
    rb_->setInterpolationWorldTransform(t);
    // The new centre of mass moves with the rigid motion of the old one.
    rb_->setLinearVelocity(rb_->getLinearVelocity() + w.cross(t.getOrigin() - oldCom));
    // Child offsets, inertia and joint frames are all measured from com_, so each has to be made
    // again. The joint anchors are in body space and keep their values.
    rebuild();
    for (Joint* j : joints_) j->build(false);
}

Vec3 Body::inertia() const {
    btVector3 inv = rb_->getInvInertiaDiagLocal();
    auto f = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
    return {f(inv.x()), f(inv.y()), f(inv.z())};
}

Vec3 Body::position() const {
    const btTransform& t = rb_->getWorldTransform();
    return toVec(t * toBt(-com_));
}
Quat Body::rotation() const { return toQuat(rb_->getWorldTransform().getRotation()); }
Vec3 Body::worldCenterOfMass() const { return toVec(rb_->getWorldTransform().getOrigin()); }
// Body space starts at the body's own origin, so com_ is taken off before Bullet's transform
// applies; toBodyPoint() undoes the two in reverse order.
Vec3 Body::toWorldPoint(Vec3 p) const { return toVec(rb_->getWorldTransform() * toBt(p - com_)); }
Vec3 Body::toWorldDirection(Vec3 d) const { return toVec(rb_->getWorldTransform().getBasis() * toBt(d)); }
Vec3 Body::toBodyPoint(Vec3 w) const { return toVec(rb_->getWorldTransform().invXform(toBt(w))) + com_; }

void Body::setPose(Vec3 p, Quat q) {
    btTransform t = toBt(p, q) * btTransform(btQuaternion::getIdentity(), toBt(com_));
    rb_->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // moving both makes the jump leave none.
    rb_->setInterpolationWorldTransform(t);
    // The step does not refresh the bounds of sleeping or static bodies, so the broadphase is told
    // of the move here.
    if (inWorld_) world_->dynamics_->updateSingleAabb(rb_.get());
    if (!isStatic_) rb_->activate(true);
    for (Wheel* w : wheels_) w->holding_ = false;
}

Vec3 Body::velocity() const { return toVec(rb_->getLinearVelocity()); }
void Body::setVelocity(Vec3 v) {
    if (isStatic_ || isKinematic_) return;
    rb_->setLinearVelocity(toBt(v));
    rb_->activate(true);
}
Vec3 Body::angularVelocity() const { return toVec(rb_->getAngularVelocity()); }
void Body::setAngularVelocity(Vec3 w) {
    if (isStatic_ || isKinematic_) return;
    rb_->setAngularVelocity(toBt(w));
    rb_->activate(true);
}
Vec3 Body::pointVelocity(Vec3 p) const {
    return toVec(rb_->getVelocityInLocalPoint(toBt(p) - rb_->getCenterOfMassPosition()));
}

void Body::notePendingForce() {
    if (!hasPendingForce_) world_->pushed_.push_back(this);
    hasPendingForce_ = true;
}
void Body::addForce(Vec3 f) {
    pendingForce_ += f;
    notePendingForce();
}
void Body::addForceAtPosition(Vec3 f, Vec3 p) {
    pendingForce_ += f;
    pendingTorque_ += toVec((toBt(p) - rb_->getCenterOfMassPosition()).cross(toBt(f)));
    notePendingForce();
}
void Body::addTorque(Vec3 t) {
    pendingTorque_ += t;
    notePendingForce();
}

// Static bodies are parked in the sleeping state by addToWorld(), so they are excluded here.
bool Body::isSleeping() const { return !isStatic_ && rb_->getActivationState() == ISLAND_SLEEPING; }
void Body::wakeUp() {
    if (!isStatic_) rb_->activate(true);
}

void Body::setCanSleep(bool canSleep) {
    canSleep_ = canSleep;
    if (isStatic_ || isKinematic_) return;
    if (canSleep)
        rb_->forceActivationState(ACTIVE_TAG);
    else
        rb_->forceActivationState(DISABLE_DEACTIVATION);
    rb_->setDeactivationTime(0);
}

int Body::addCollider(ColliderDesc c) {
    Child child;
    child.info = {c.userId, c.tag, c.layer, c.friction, c.enabled, c.position, c.rotation, c.shape.type};
    child.shape = std::move(c.shape);
    child.serial = world_->nextSerial_++;
    if (colliderRefusal(child.shape.type, isStatic_, meshCompoundIndex_ >= 0)) child.info.enabled = false;
    buildChildShape(child);
    children_.push_back(std::move(child));
    rebuild();
    return static_cast<int>(children_.size()) - 1;
}

void Body::setColliderEnabled(int index, bool enabled) {
    Child& c = children_[static_cast<std::size_t>(index)];
    if (c.info.enabled == enabled) return;
    if (enabled && colliderRefusal(c.info.type, isStatic_, meshCompoundIndex_ >= 0)) return;
    c.info.enabled = enabled;
    rebuild();
}
void Body::setColliderLayer(int index, int layer) {
    children_[static_cast<std::size_t>(index)].info.layer = layer;
    // The compound holds no layers, so no rebuild is needed. The union is computed from scratch
    // because another enabled child may still use the old layer, and its bit must then survive.
    layerBits_ = 0;
    for (const Child& c : children_)
        if (c.info.enabled) layerBits_ |= layerBit(c.info.layer);
}
void Body::setColliderFriction(int index, float friction) {
    children_[static_cast<std::size_t>(index)].info.friction = friction;
}
void Body::setColliderShape(int index, Shape shape) {
    Child& c = children_[static_cast<std::size_t>(index)];
    if (colliderRefusal(shape.type, isStatic_, false)) return;
    c.shape = std::move(shape);
    c.info.type = c.shape.type;
    auto old = std::move(c.bt);  // the compound still points at it until rebuilt
    // buildChildShape() resets the mesh interface, which the old mesh shape still refers to, so it
    // is kept alive as well.
    auto oldMesh = std::move(c.meshInterface);
    buildChildShape(c);
    rebuild();
}
void Body::setColliderPose(int index, Vec3 position, Quat rotation) {
    Child& c = children_[static_cast<std::size_t>(index)];
    c.info.position = position;
    c.info.rotation = rotation;
    rebuild();
}
Vec3 Body::colliderWorldPosition(int index) const {
    return toWorldPoint(children_[static_cast<std::size_t>(index)].info.position);
}


// ---------------------------------------------------------------------------------------------
// Trigger

Trigger::Trigger(PhysicsWorld& world, TriggerDesc desc)
    : world_(&world),
      userId_(desc.userId),
      tag_(desc.tag),
      layer_(desc.layer),
      detectMask_(desc.detectMask),
      enabled_(desc.enabled),
      attached_(desc.attachTo),
      localPosition_(desc.position),
      localRotation_(desc.rotation),
      shape_(std::move(desc.shape)) {
    if (shape_.type == ShapeType::TriangleMesh) shape_ = Shape::box(Vec3::one());
    bt_ = makeConvex(shape_);
    ghost_ = std::make_unique<Ghost>(world.config_.pairCapacity / 16);
    ghost_->setCollisionShape(bt_.get());
    ghost_->setUserPointer(this);
    ghost_->setCollisionFlags(ghost_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    inside_.reserve(64);
    scratch_.reserve(64);
    fixed_ = !attached_;
    syncToBody();
    if (enabled_) enter();
}

Trigger::~Trigger() {
    if (enabled_) leave();
}

void Trigger::enter() {
    if (fixed_)
        world_->addFixed(*ghost_, kGroupTrigger, kMaskTrigger);
    else
        world_->dynamics_->addCollisionObject(ghost_.get(), kGroupTrigger, kMaskTrigger);
    ghost_->forceActivationState(attached_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void Trigger::leave() {
    if (fixed_)
        world_->removeFixed(*ghost_);
    else
        world_->dynamics_->removeCollisionObject(ghost_.get());
}

void Trigger::syncToBody() {
    // For a free trigger the local pose is the world pose. For an attached one the chain is the
    // body's transform, the way back from the centre of mass to the body's origin, then the local
    // pose.
    btTransform t = toBt(localPosition_, localRotation_);
    if (attached_)
        t = attached_->rb_->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-attached_->com_)) * t;
    ghost_->setWorldTransform(t);
}

void Trigger::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        syncToBody();
        world_->addWaitingStatics();
        enter();
    } else {
        leave();
    }
}

void Trigger::setPose(Vec3 position, Quat rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    syncToBody();
    if (enabled_) world_->dynamics_->updateSingleAabb(ghost_.get());
}

Vec3 Trigger::worldPosition() const { return toVec(ghost_->getWorldTransform().getOrigin()); }

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

// Bullet predicts every non-static body's motion each substep, sleeping ones included; a parked
// car or a standing trailer would be predicted again from the same pose at rest every time.
class PhysicsWorld::Dynamics final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar h) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& rb = *m_nonStaticRigidBodies[i];
            if (!rb.isStaticOrKinematicObject()) PhysicsWorld::predict(rb, h);
        }
    }
};

void PhysicsWorld::predict(btRigidBody& rb, float h) {
    auto* body = static_cast<Body*>(rb.getUserPointer());
    static_assert(sizeof(btTransform) == sizeof body->restPose_);
    // At rest Bullet holds both velocities at exactly zero, and then damping changes nothing and
    // the predicted pose depends on the pose and the substep alone.
    const bool resting = body && rb.getActivationState() == ISLAND_SLEEPING && rb.getLinearVelocity().isZero() &&
                         rb.getAngularVelocity().isZero();
    if (resting && body->restKnown_ && body->restStep_ == h &&
        std::memcmp(body->restPose_, &rb.getWorldTransform(), sizeof body->restPose_) == 0)
        return;
    rb.applyDamping(h);
    rb.predictIntegratedTransform(h, rb.getInterpolationWorldTransform());
    if (!body) return;
    body->restKnown_ = resting;
    if (resting) {
        std::memcpy(body->restPose_, &rb.getWorldTransform(), sizeof body->restPose_);
        body->restStep_ = h;
    }
}

PhysicsWorld::PhysicsWorld(const WorldConfig& config) : config_(config) {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = config.manifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = config.algorithmPoolSize;
    collisionConfig_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(collisionConfig_.get());
    dispatcher_->setNearCallback(&nearCallback);
    pairCache_ = std::make_unique<btHashedOverlappingPairCache>();
    prewarmPairCache(*pairCache_, config.pairCapacity);
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
    ghostCallback_ = std::make_unique<btGhostPairCallback>();
    static_cast<btOverlappingPairCache*>(pairCache_.get())->setInternalGhostPairCallback(ghostCallback_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<Dynamics>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          collisionConfig_.get());
    dynamics_->setGravity(btVector3(0, -kGravity, 0));
    // Static bodies never move unless told to; refreshing their bounds every substep costs time and
    // bounces them between the broadphase's trees.
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->getSolverInfo().m_numIterations = config.solverIterations;
    events_.reserve(static_cast<std::size_t>(config.eventCapacity));
    strikes_.reserve(256);
    bodies_.reserve(1024);
    wheels_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Constraints go first, while the Bullet world and the bodies are alive. Destroying a joint
    // edits its bodies' lists, and destroying a body may remove it from dynamics_, so bodies_ is
    // cleared last.
    for (auto& j : joints_) j->release();
    joints_.clear();
    triggers_.clear();
    wheels_.clear();
    bodies_.clear();
}

Body* PhysicsWorld::createBody(BodyDesc desc) {
    bodies_.push_back(std::unique_ptr<Body>(new Body(*this, std::move(desc))));
    bodies_.back()->slot_ = bodies_.size() - 1;
    return bodies_.back().get();
}

void PhysicsWorld::destroyBody(Body* body) {
    if (!body) return;
    while (!body->wheels_.empty()) destroyWheel(body->wheels_.back());
    for (std::size_t i = joints_.size(); i-- > 0;) {
        Joint* j = joints_[i].get();
        if (j->body_ == body)
            destroyJoint(j);
        else if (j->settings_.connectedBody == body)
            j->setConnectedBody(nullptr);
    }
    for (auto& t : triggers_) {
        if (t->attached_ == body) {
            btTransform w = t->ghost_->getWorldTransform();
            t->attached_ = nullptr;
            t->localPosition_ = toVec(w.getOrigin());
            t->localRotation_ = toQuat(w.getRotation());
        }
        for (Trigger::Inside& in : t->inside_)
            if (in.body == body) in.body = nullptr;
    }
    forgetBody(body);
    if (body->slot_ >= bodies_.size() || bodies_[body->slot_].get() != body) return;
    bodies_[body->slot_].reset();
    if (++emptySlots_ * 2 > bodies_.size()) compactBodies();
}

void PhysicsWorld::addWaitingStatics() const {
    std::vector<Body*>& q = waitingStatics_;
    if (q.empty()) return;
    std::erase(q, nullptr);
    // Bullet's broadphase tree takes each new leaf down the way of its nearest neighbour, and is
    // rebalanced only a little per step: a scene's props added along a row would grow a tree as deep
    // as it is long, and every insert, query and removal would walk it. A large batch goes in
    // shuffled, which keeps the tree shallow, and is rebalanced once; a small one keeps its order, so
    // a level's pairs are met in the order they always were.
    constexpr std::size_t kShuffledFrom = 512;
    if (q.size() >= kShuffledFrom) {
        std::uint64_t state = 0x9e3779b97f4a7c15ull;
        for (std::size_t i = q.size() - 1; i > 0; --i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            std::swap(q[i], q[static_cast<std::size_t>((state >> 33) % (i + 1))]);
        }
    }
    for (Body* b : q) {
        b->queue_ = -1;
        b->enterWorld();
    }
    if (q.size() >= kShuffledFrom) broadphase_->optimize();
    q.clear();
}

void PhysicsWorld::addFixed(btCollisionObject& object, int group, int mask) {
    // What btCollisionWorld::addCollisionObject does, minus the object list.
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    object.setBroadphaseHandle(broadphase_->createProxy(lo, hi, object.getCollisionShape()->getShapeType(), &object,
                                                        group, mask, dispatcher_.get()));
}

void PhysicsWorld::removeFixed(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    object.setBroadphaseHandle(nullptr);
}

void PhysicsWorld::compactBodies() const {
    if (emptySlots_ == 0) return;
    std::erase(bodies_, nullptr);
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
    emptySlots_ = 0;
}

// These lists hold raw pointers, so they must drop the body before it is freed.
void PhysicsWorld::forgetBody(Body* body) {
    std::erase(wheeled_, body);
    std::erase(pushed_, body);
    std::erase(busy_, body);
}

Wheel* PhysicsWorld::createWheel(Body& body, const WheelSettings& settings) {
    wheels_.push_back(std::unique_ptr<Wheel>(new Wheel(*this, body, settings)));
    if (body.wheels_.empty()) {
        // The first wheel inserts the body at its place by creation order, since the set_union in
        // gatherBusyBodies() needs sorted input.
        wheeled_.insert(std::upper_bound(wheeled_.begin(), wheeled_.end(), &body, Body::createdBefore), &body);
    }
    body.wheels_.push_back(wheels_.back().get());
    return wheels_.back().get();
}

void PhysicsWorld::destroyWheel(Wheel* wheel) {
    if (!wheel) return;
    auto& list = wheel->body_->wheels_;
    list.erase(std::remove(list.begin(), list.end(), wheel), list.end());
    if (list.empty()) std::erase(wheeled_, wheel->body_);
    auto it = std::find_if(wheels_.begin(), wheels_.end(), [&](auto& w) { return w.get() == wheel; });
    if (it != wheels_.end()) wheels_.erase(it);
}

Joint* PhysicsWorld::createJoint(Body& body, const JointSettings& settings) {
    joints_.push_back(std::unique_ptr<Joint>(new Joint(*this, body, settings)));
    return joints_.back().get();
}

void PhysicsWorld::destroyJoint(Joint* joint) {
    if (!joint) return;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& j) { return j.get() == joint; });
    if (it != joints_.end()) joints_.erase(it);
}

Trigger* PhysicsWorld::createTrigger(TriggerDesc desc) {
    addWaitingStatics();
    triggers_.push_back(std::unique_ptr<Trigger>(new Trigger(*this, std::move(desc))));
    return triggers_.back().get();
}

void PhysicsWorld::destroyTrigger(Trigger* trigger) {
    auto it = std::find_if(triggers_.begin(), triggers_.end(), [&](auto& t) { return t.get() == trigger; });
    if (it != triggers_.end()) triggers_.erase(it);
}

void PhysicsWorld::step(float dt) {
    addWaitingStatics();
    int n = std::max(1, static_cast<int>(std::lround(dt / kSubstep)));
    float h = dt / static_cast<float>(n);
    stepSeconds_ = dt;
    strikes_.clear();
    gatherBusyBodies();
    for (int i = 0; i < n; ++i) {
        substep(h);
        recordStrikes();
    }
    for (Body* b : pushed_) {
        b->pendingForce_ = {};
        b->pendingTorque_ = {};
        b->hasPendingForce_ = false;
    }
    pushed_.clear();
    // Triggers see where everything ended up, not where the last substep's collision pass saw it.
    // Every active bound is refreshed first: a broadphase pass over stale moving bodies would
    // shuffle them between the broadphase's trees, costing time and heap.
    for (auto& t : triggers_)
        if (t->enabled_ && t->attached_) t->syncToBody();
    dynamics_->updateAabbs();
    dynamics_->computeOverlappingPairs();
    updateTriggers();
    ++steps_;
}

void PhysicsWorld::gatherBusyBodies() {
    // Both inputs of the union must be sorted by the same comparison. A body in both lists comes
    // out once: wheeled bodies 1 and 4 with pushed bodies 4 and 2 give 1, 2, 4.
    std::sort(pushed_.begin(), pushed_.end(), Body::createdBefore);
    busy_.clear();
    std::set_union(wheeled_.begin(), wheeled_.end(), pushed_.begin(), pushed_.end(), std::back_inserter(busy_),
                   Body::createdBefore);
}

void PhysicsWorld::gatherWheelNeighbourhoods(const Body& body) {
    // A body's wheels are close together: one walk of the broadphase serves them all.
    constexpr std::size_t kBatch = 8;
    detail::NeighbourhoodRequest requests[kBatch];
    std::size_t n = 0;
    for (Wheel* w : body.wheels_) {
        if (!w->needsNeighbourhood(requests[n])) continue;
        w->nearStep_ = steps_;
        if (++n == kBatch) {
            detail::RayNeighbourhood::gatherAll(*broadphase_, requests, static_cast<int>(n));
            n = 0;
        }
    }
    if (n > 0) detail::RayNeighbourhood::gatherAll(*broadphase_, requests, static_cast<int>(n));
}

void PhysicsWorld::substep(float h) {
    for (Body* bp : busy_) {
        Body& b = *bp;
        if (!b.enabled_) continue;
        if (b.hasPendingForce_ && !b.isStatic_ && !b.isKinematic_) {
            b.rb_->activate(true);
            b.rb_->applyCentralForce(toBt(b.pendingForce_));
            b.rb_->applyTorque(toBt(b.pendingTorque_));
        }
        if (b.wheels_.empty()) continue;
        if (!b.isStatic_ && !b.rb_->isActive()) {
            bool commanded = false;
            for (Wheel* w : b.wheels_) commanded = commanded || w->driveCanTurn();
            if (!commanded) continue;
            b.rb_->activate(true);
        }
        gatherWheelNeighbourhoods(b);
        int grounded = 0;
        for (Wheel* w : b.wheels_) {
            w->cast();
            grounded += w->grounded_ ? 1 : 0;
        }
        for (Wheel* w : b.wheels_) w->applyForces(h, grounded);
    }
    dynamics_->stepSimulation(h, 0, h);
}

void PhysicsWorld::updateTriggers() {
    events_.clear();
    for (auto& tp : triggers_) {
        Trigger& t = *tp;
        auto& now = t.scratch_;
        now.clear();
        if (t.enabled_) {
            const btTransform& gt = t.ghost_->getWorldTransform();
            const auto* gshape = static_cast<const btConvexShape*>(t.bt_.get());
            btVector3 gmin, gmax;
            gshape->getAabb(gt, gmin, gmax);
            bool movingTrigger = t.attached_ && !t.attached_->isStatic_;
            for (int i = 0; i < t.ghost_->getNumOverlappingObjects(); ++i) {
                const btCollisionObject* obj = t.ghost_->getOverlappingObject(i);
                if (obj->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
                auto* b = static_cast<Body*>(obj->getUserPointer());
                if (!b || b == t.attached_ || (b->isStatic_ && !movingTrigger)) continue;
                const btTransform& bt = obj->getWorldTransform();
                for (int ci = 0; ci < b->compound_->getNumChildShapes(); ++ci) {
                    int childIndex = b->compoundToChild_[static_cast<std::size_t>(ci)];
                    const Body::Child& c = b->children_[static_cast<std::size_t>(childIndex)];
                    if (c.info.type == ShapeType::TriangleMesh || !(t.detectMask_ & layerBit(c.info.layer))) continue;
                    btTransform ct = bt * b->compound_->getChildTransform(ci);
                    btVector3 cmin, cmax;
                    c.bt->getAabb(ct, cmin, cmax);
                    if (!TestAabbAgainstAabb2(gmin, gmax, cmin, cmax)) continue;
                    if (!detail::shapesOverlap(gshape, gt, static_cast<const btConvexShape*>(c.bt.get()), ct)) continue;
                    now.push_back({c.serial, c.info.userId, c.info.tag, b->userId_, childIndex, b});
                }
            }
        }
        std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
        auto emit = [&](TriggerPhase phase, const Trigger::Inside& in) {
            events_.push_back({phase, &t, t.userId_, in.userId, in.tag, in.bodyUserId, in.colliderIndex, in.body});
        };
        std::size_t a = 0, b = 0;
        const auto& before = t.inside_;
        while (a < before.size() || b < now.size()) {
            if (b == now.size() || (a < before.size() && before[a].serial < now[b].serial)) {
                emit(TriggerPhase::Leave, before[a++]);
            } else if (a == before.size() || now[b].serial < before[a].serial) {
                emit(TriggerPhase::Enter, now[b++]);
            } else {
                emit(TriggerPhase::Stay, now[b]);
                ++a;
                ++b;
            }
        }
        std::swap(t.inside_, t.scratch_);
    }
}

bool PhysicsWorld::castRaw(Vec3 from, Vec3 to, const CastFilter& filter, const btCollisionObject* ignore,
                           RawHit& hit) const {
    addWaitingStatics();
    btVector3 a = toBt(from), b = toBt(to);
    if ((b - a).length2() < 1e-12f) return false;
    detail::RayResult r;
    if (!detail::closestRayHit(*broadphase_, a, b, filter, ignore, r)) return false;
    hit.fraction = r.fraction;
    hit.point = toVec(a.lerp(b, r.fraction));
    hit.normal = toVec(r.normal);
    hit.object = r.object;
    hit.compoundIndex = r.compoundIndex;
    return true;
}

void PhysicsWorld::recordStrikes() {
    // The hardest push of each touching pair over the step's substeps: a knock is over within one
    // or two substeps, so the last substep alone would mostly miss it.
    btDispatcher* d = dynamics_->getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        const btPersistentManifold* pm = d->getManifoldByIndexInternal(m);
        float impulse = 0;
        int part0 = -1, part1 = -1;
        for (int i = 0; i < pm->getNumContacts(); ++i) {
            const btManifoldPoint& pt = pm->getContactPoint(i);
            if (pt.getAppliedImpulse() <= impulse) continue;
            impulse = pt.getAppliedImpulse();
            part0 = pt.m_index0;
            part1 = pt.m_index1;
        }
        if (impulse <= 0) continue;
        auto same = [pm](const Strike& k) { return k.a == pm->getBody0() && k.b == pm->getBody1(); };
        // Keeps one entry per pair, so impulses of 3, 12 and 5 over three substeps leave 12.
        auto it = std::find_if(strikes_.begin(), strikes_.end(), same);
        if (it == strikes_.end()) strikes_.push_back({pm->getBody0(), pm->getBody1(), part0, part1, impulse});
        else if (impulse > it->impulse) *it = {pm->getBody0(), pm->getBody1(), part0, part1, impulse};
    }
}

int PhysicsWorld::contacts(const Body& body, ContactHit* out, int max) const {
    int n = 0;
    for (const Strike& k : strikes_) {
        if (n >= max) break;
        // The body may be on either side of the stored pair; the object and index of the opposite
        // side are the ones looked up.
        const bool first = k.a == body.rb_.get();
        if (!first && k.b != body.rb_.get()) continue;
        const btCollisionObject* other = first ? k.b : k.a;
        if (other->getInternalType() != btCollisionObject::CO_RIGID_BODY) continue;
        const auto* b = static_cast<const Body*>(other->getUserPointer());
        // On a compound, the contact's part index names the child shape.
        const int child = b ? b->childFromCompound(first ? k.part1 : k.part0) : -1;
        if (child < 0) continue;
        out[n++] = {b->collider(child).userId, k.impulse};
    }
    return n;
}

bool PhysicsWorld::toCastHit(const RawHit& raw, Vec3 from, Vec3 to, CastHit& hit) const {
    hit = {};
    hit.point = raw.point;
    hit.normal = raw.normal;
    // The fraction runs from 0 to 1 along the line: 0.25 of an 8 m line is 2 m.
    hit.distance = raw.fraction * (to - from).length();
    if (raw.object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) {
        hit.trigger = static_cast<Trigger*>(raw.object->getUserPointer());
        hit.colliderUserId = hit.trigger->userId();
        return true;
    }
    hit.body = static_cast<Body*>(raw.object->getUserPointer());
    hit.colliderIndex = hit.body->childFromCompound(raw.compoundIndex);
    if (hit.colliderIndex >= 0) hit.colliderUserId = hit.body->collider(hit.colliderIndex).userId;
    return true;
}

bool PhysicsWorld::rayCast(Vec3 origin, Vec3 direction, float length, CastHit& hit,
                           const CastFilter& filter) const {
    Vec3 d = direction.normalized();
    return lineCast(origin, origin + d * length, hit, filter);
}

bool PhysicsWorld::lineCast(Vec3 from, Vec3 to, CastHit& hit, const CastFilter& filter) const {
    RawHit raw;
    const btCollisionObject* ignore = filter.ignore ? filter.ignore->rb_.get() : nullptr;
    if (!castRaw(from, to, filter, ignore, raw)) {
        hit = {};
        return false;
    }
    return toCastHit(raw, from, to, hit);
}

std::uint64_t PhysicsWorld::stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    hashBytes(h, &steps_, sizeof steps_);
    for (const auto& b : bodies_) {
        if (!b) continue;
        const btTransform& t = b->rb_->getWorldTransform();
        for (int r = 0; r < 3; ++r) hashVector(h, t.getBasis()[r]);
        hashVector(h, t.getOrigin());
        hashVector(h, b->rb_->getLinearVelocity());
        hashVector(h, b->rb_->getAngularVelocity());
    }
    for (const auto& w : wheels_) {
        hashFloat(h, w->omega_);
        hashFloat(h, w->spinAngle_);
        hashFloat(h, w->compression_);
        hashVector(h, toBt(w->anchor_));
        unsigned char flags = static_cast<unsigned char>((w->grounded_ ? 1 : 0) | (w->holding_ ? 2 : 0));
        hashBytes(h, &flags, 1);
    }
    for (const auto& t : triggers_) {
        for (const auto& in : t->inside_) hashBytes(h, &in.serial, sizeof in.serial);
    }
    return h;
}

}  // namespace physics

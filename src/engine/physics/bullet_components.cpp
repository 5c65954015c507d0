#include "engine/physics/bullet_components.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/interp.h"
#include "common/float_text.h"
#include "common/rotation.h"
#include "engine/physics/bullet_backend.h"
#include "platform/log.h"
#include "platform/services.h"

namespace {

Vec3 absOf(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float largest(Vec3 v) { return std::max({v.x, v.y, v.z}); }
// An axis other than 0 or 2 reads y, so callers clamp to 0..2 first.
float axisOf(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 2 ? v.z : v.y; }
// The larger of the two scales across a round shape's axis.
float across(Vec3 v, int axis) {
    return axis == 0 ? std::max(v.y, v.z) : axis == 2 ? std::max(v.x, v.y) : std::max(v.x, v.z);
}

// The ground's swell: long waves (about 125 and 145 m) so a truck drives it like a rolling road.
constexpr float kSwellWaveX = 0.05f;
constexpr float kSwellWaveZ = 0.043f;
// Bounds memory: 1000 cells a side already make 1,002,001 vertices and 6,000,000 indices.
constexpr int kMaxGridCells = 1000;

std::string shortText(float f) {
    char buf[32];
    return {buf, shortestFloatText(buf, buf + sizeof buf, f)};
}

physics::JointMotion toCore(JointMotion m) {
    switch (m) {
    case JointMotion::Locked: return physics::JointMotion::Locked;
    case JointMotion::Limited: return physics::JointMotion::Limited;
    case JointMotion::Free: return physics::JointMotion::Free;
    }
    // Reached by a value outside the enum, which then holds the axis firmly. With no default in
    // the switch, compilers can still warn about an unhandled enumerator.
    return physics::JointMotion::Locked;
}

// The values are matched by position, so the order here must follow the core curve's own order.
physics::FrictionCurve toCore(const FrictionCurve& c) {
    return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffness};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shapes

physics::Shape colliderShape(const BoxCollider& c, Vec3 scale) { return physics::Shape::box(scaleEach(absOf(c.size), scale)); }

// A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2) becomes
// 1.5.
physics::Shape colliderShape(const SphereCollider& c, Vec3 scale) {
    return physics::Shape::sphere(std::fabs(c.radius) * largest(scale));
}

physics::Shape colliderShape(const CapsuleCollider& c, Vec3 scale) {
    int axis = std::clamp(c.direction, 0, 2);
    return physics::Shape::capsule(std::fabs(c.radius) * across(scale, axis), std::fabs(c.height) * axisOf(scale, axis), axis);
}

// Scales by the capsule's rule: direction 0, radius 0.5 and height 2 at scale (1, 2, 3) give
// radius 1.5 and height 2.
physics::Shape colliderShape(const CylinderCollider& c, Vec3 scale) {
    int axis = std::clamp(c.direction, 0, 2);
    return physics::Shape::cylinder(std::fabs(c.radius) * across(scale, axis), std::fabs(c.height) * axisOf(scale, axis), axis);
}

// Samples a height function on a square grid of n + 1 vertices a side, then joins neighbours with
// two triangles per cell; 2 cells make 9 vertices and 24 indices. The extent's y is the length
// along z.
physics::Shape colliderShape(const MeshCollider& c, Vec3 scale) {
    // At least one cell, because n divides the coordinates below.
    const int n = std::clamp(c.cells, 1, kMaxGridCells);
    const auto rows = static_cast<std::uint32_t>(n + 1);
    const float ex = std::fabs(c.extent.x), ez = std::fabs(c.extent.y);
    std::vector<Vec3> vertices;
    vertices.reserve(std::size_t(rows) * rows);
    for (int iz = 0; iz <= n; ++iz)
        for (int ix = 0; ix <= n; ++ix) {
            // Runs from minus half to plus half the extent: with ex 100 and n 4, ix 1 lies at 100
            // * (0.25 - 0.5) = -25.
            float x = ex * (static_cast<float>(ix) / static_cast<float>(n) - 0.5f);
            float z = ez * (static_cast<float>(iz) / static_cast<float>(n) - 0.5f);
            // A 6 percent slope lifts z = 50 by 3. The swell is zero wherever x or z is zero, so
            // the grid's centre stays at height 0. Scale is applied afterwards and so stretches
            // the waves too.
            float y = z * c.slopePercent / 100.0f + c.undulation * std::sin(x * kSwellWaveX) * std::sin(z * kSwellWaveZ);
            vertices.push_back(scaleEach({x, y, z}, scale));
        }
    std::vector<std::uint32_t> indices;
    indices.reserve(std::size_t(n) * std::size_t(n) * 6);
    for (std::uint32_t iz = 0; iz + 1 < rows; ++iz)
        for (std::uint32_t ix = 0; ix + 1 < rows; ++ix) {
            // Corners of one cell: a and b on this row, d and e on the next. With 3 rows, ix 1 and
            // iz 0 give 1, 2, 4 and 5. The loops stop one short of the last row and column, so e
            // stays inside the grid.
            std::uint32_t a = iz * rows + ix, b = a + 1, d = a + rows, e = d + 1;
            indices.insert(indices.end(), {a, d, b, b, d, e});  // faces up
        }
    return physics::Shape::mesh(std::move(vertices), std::move(indices));
}

// ---------------------------------------------------------------------------------------------
// Colliders

int BulletColliderPart::ensureId() {
    // Zero means no id yet. A body being built may ask before this collider's own awake, and both
    // must get the same id.
    if (!id_) id_ = physics_->addCollider(*this);
    return id_;
}

// Expresses the collider's world pose in the given frame: for an unrotated frame at (10, 0, 0), a
// centre at world (12, 1, 0) comes out as (2, 1, 0). Normalizing stops rounding in the product
// from leaving a non-unit rotation.
void BulletColliderPart::poseIn(Vec3 framePosition, Quat frameRotation, Vec3& position, Quat& rotation) const {
    const Collider& c = self();
    const GameObject& o = c.gameObject();
    const Quat toFrame = inverse(frameRotation);
    position = toFrame * (o.transformPoint(c.center) - framePosition);
    rotation = normalized(toFrame * o.rotation());
}

// Needs ensureId() first, since id_ is copied as it stands. The scale is made absolute, so a
// mirrored object still gets positive sizes.
physics::ColliderDesc BulletColliderPart::describe(Vec3 framePosition, Quat frameRotation) const {
    const Collider& c = self();
    const GameObject& o = c.gameObject();
    physics::ColliderDesc d;
    d.shape = shape(absOf(o.lossyScale()));
    poseIn(framePosition, frameRotation, d.position, d.rotation);
    d.userId = id_;
    d.tag = physics_->tagId(o.tag());
    d.layer = c.layer;
    d.friction = c.friction;
    d.enabled = c.isActiveAndEnabled();
    return d;
}

void BulletColliderPart::refused(const std::string& what) const {
    const Collider& c = self();
    c.services().log.write(c.gameObject().path() + ": " + c.type().name + " " + what);
}

// The index is the collider's place in the core compound, which later on / off switches use.
// Keeping the static body as well would put the same shape in the world twice.
void BulletColliderPart::bind(BulletRigidBody* body, int childIndex) {
    // A body that arrived after this collider takes it over from its static body.
    if (static_) {
        physics_->world().destroyBody(static_);
        static_ = nullptr;
    }
    body_ = body;
    childIndex_ = childIndex;
}

void BulletColliderPart::unbind() {
    body_ = nullptr;
    childIndex_ = -1;
}

void BulletColliderPart::awakePart() {
    Collider& c = self();
    ensureId();
    auto* body = dynamic_cast<BulletRigidBody*>(c.attachedRigidBody());
    if (c.isTrigger) {
        createTrigger(body);
    } else if (body) {
        // Building collects the body's unbound colliders, this one usually among them, and binds
        // them. One still without a body afterwards came too late for that and is added singly.
        body->build();
        if (!body_ && body->core()) body->adopt(*this);
    } else {
        createStatic();
    }
}

void BulletColliderPart::createTrigger(BulletRigidBody* body) {
    if (trigger_) return;
    // Builds the body if needed, so that the volume has something to ride on. Without one, the
    // default frame below makes the described pose a world pose.
    physics::Body* core = body ? body->build() : nullptr;
    Vec3 framePosition;
    Quat frameRotation;
    if (core) {
        framePosition = body->gameObject().position();
        frameRotation = body->gameObject().rotation();
    }
    physics::ColliderDesc c = describe(framePosition, frameRotation);
    if (c.shape.type == physics::ShapeType::TriangleMesh) {
        refused("senses a 1 m box instead: a trigger needs a convex shape");
        // The box replaces the shape alone: the collider's pose, layer and tag still apply.
        c.shape = physics::Shape::box(Vec3::one());
    }
    physics::TriggerDesc d;
    d.shape = std::move(c.shape);
    d.position = c.position;
    d.rotation = c.rotation;
    // The pose above is relative to this body, so the two must be chosen together.
    d.attachTo = core;
    d.userId = c.userId;
    d.tag = c.tag;
    d.layer = c.layer;
    d.enabled = c.enabled;
    trigger_ = physics_->world().createTrigger(std::move(d));
    inside_.reserve(32);  // a rig's colliders and then some, so entering needs no heap
    carrier_ = core ? body : nullptr;
    // The carrier needs this entry to report its own destruction, or carrier_ would dangle.
    if (carrier_) carrier_->addTrigger(*this);
    physics_->addTrigger(*this);
}

// The body sits at the object's pose and its one collider is described relative to that, so moving
// the body later carries the collider's centre offset along.
void BulletColliderPart::createStatic() {
    const GameObject& o = self().gameObject();
    physics::BodyDesc d;
    d.isStatic = true;
    d.position = o.position();
    d.rotation = o.rotation();
    d.colliders.push_back(describe(d.position, d.rotation));
    // The body's own switch carries the on / off state: a switched-off body leaves the broadphase.
    const bool live = d.colliders.front().enabled;
    // setLive() switches just the body, so a child left off here would stay off after the object
    // is activated.
    d.colliders.front().enabled = true;
    static_ = physics_->world().createBody(std::move(d));
    if (!live) static_->setEnabled(false);
}

void BulletColliderPart::setLive(bool live) {
    const GameObject& o = self().gameObject();
    if (trigger_) {
        // A riding volume is placed by its body, so only a free one rereads its object's pose. One
        // whose carrier has gone counts as free.
        if (live && !carrier_) {
            Vec3 p;
            Quat q;
            poseIn({}, {}, p, q);
            trigger_->setPose(p, q);
        }
        trigger_->setEnabled(live);
    } else if (static_) {
        // Moved before it is enabled, so it does not reappear at its old place. Only the pose is
        // read again; the shape keeps the scale it was built with.
        if (live) static_->setPose(o.position(), o.rotation());
        static_->setEnabled(live);
    } else if (body_ && body_->core()) {
        // Switches one child of the compound; the body and its other colliders carry on.
        body_->core()->setColliderEnabled(childIndex_, live);
    }
}

// The back end is told first, while the id still maps to this collider. Each pointer is cleared
// once its object is gone, so a repeated call finds nothing to do.
void BulletColliderPart::destroyPart() {
    if (id_) physics_->removeCollider(*this);
    if (trigger_) {
        if (carrier_) carrier_->removeTrigger(*this);
        physics_->removeTrigger(*this);
        physics_->world().destroyTrigger(trigger_);
        trigger_ = nullptr;
        carrier_ = nullptr;
    }
    if (static_) {
        physics_->world().destroyBody(static_);
        static_ = nullptr;
    }
    if (body_) body_->forget(*this);
    id_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

Vec3 BulletRigidBody::velocity() const { return core_ ? core_->velocity() : Vec3{}; }
void BulletRigidBody::setVelocity(Vec3 v) {
    if (core_) core_->setVelocity(v);
}
bool BulletRigidBody::isSleeping() const { return live() && core_->isSleeping(); }
int BulletRigidBody::contacts(ContactHit* out, int max) const {
    if (!core_ || max <= 0) return 0;
    constexpr int kMax = 32;
    physics::ContactHit core[kMax];
    const int n = physics_->world().contacts(*core_, core, std::min(max, kMax));
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (Collider* c = physics_->collider(core[i].colliderUserId)) out[k++] = {c, core[i].impulse};
    return k;
}

Vec3 BulletRigidBody::angularVelocity() const { return core_ ? core_->angularVelocity() : Vec3{}; }

// The field is kept as well, so a body not yet built starts with this setting and beforeStep()
// sees no difference to correct.
void BulletRigidBody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (core_) core_->setKinematic(kinematic);
}

void BulletRigidBody::setCenterOfMass(Vec3 bodySpace) {
    centerOfMass = bodySpace;
    if (core_) core_->setCenterOfMass(bodySpace);
}

void BulletRigidBody::addForce(Vec3 force) {
    if (core_) core_->addForce(force);
}

// Walks the tree depth first and stops at a descendant with its own rigid body, which owns the
// colliders below it. isRoot exempts the starting object, which has a rigid body itself. The order
// found here becomes the child order.
void BulletRigidBody::collect(GameObject& o, bool isRoot, std::vector<BulletColliderPart*>& out) {
    if (o.destroyed() || (!isRoot && o.getComponent<RigidBody>())) return;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        auto* part = dynamic_cast<BulletColliderPart*>(o.component(i));
        // Triggers become volumes instead, and a collider already bound belongs to a compound.
        if (part && !part->self().isTrigger && !part->body()) out.push_back(part);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), false, out);
}

physics::Body* BulletRigidBody::build() {
    if (core_ || gameObject().isPrototype()) return core_;
    GameObject& o = gameObject();
    std::vector<BulletColliderPart*> parts;
    collect(o, true, parts);
    physics::BodyDesc d;
    d.isKinematic = isKinematic;
    d.mass = mass;
    d.position = o.position();
    d.rotation = o.rotation();
    d.centerOfMass = centerOfMass;
    d.linearDamping = linearDamping;
    d.angularDamping = angularDamping;
    d.colliders.reserve(parts.size());
    // Written as a negation so that NaN is reported too.
    if (!(mass > 0))
        services().log.write(o.path() + ": RigidBody.mass " + shortText(mass) + " is not above 0; it weighs " +
                             shortText(physics::kFallbackMass) + " kg instead");
    bool haveMesh = false;
    for (BulletColliderPart* p : parts) {
        // describe() copies the id, so it must exist by now.
        p->ensureId();
        d.colliders.push_back(p->describe(d.position, d.rotation));
        const physics::ShapeType type = d.colliders.back().shape.type;
        // haveMesh is updated after this test, so it speaks of earlier colliders only. A refused
        // collider stays in the list, which keeps child indices equal to positions in parts.
        if (const char* why = physics::colliderRefusal(type, false, haveMesh))
            p->refused(std::string("is switched off: ") + why);
        haveMesh = haveMesh || type == physics::ShapeType::TriangleMesh;
    }
    core_ = physics_->world().createBody(std::move(d));
    // Relies on the core numbering children in the order they were described.
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i]->bind(this, static_cast<int>(i));
    colliders_ = std::move(parts);
    if (!isActiveAndEnabled()) core_->setEnabled(false);
    // Starting with all poses equal keeps the first step from seeing a teleport and the first
    // drawn frames from sliding in from the origin.
    rememberObjectPose();
    previousPosition_ = currentPosition_ = syncedPosition_;
    previousRotation_ = currentRotation_ = syncedRotation_;
    physics_->addBody(*this);
    return core_;
}

void BulletRigidBody::adopt(BulletColliderPart& collider) {
    if (!core_) return;
    collider.ensureId();
    const GameObject& o = gameObject();
    physics::ColliderDesc d = collider.describe(o.position(), o.rotation());
    if (const char* why = physics::colliderRefusal(d.shape.type, false, false))
        collider.refused(std::string("is switched off: ") + why);
    int index = core_->addCollider(std::move(d));
    collider.bind(this, index);
    // Relies on new children getting rising indices: with three colliders, index 3 grows the list
    // to four. A lower index would cut entries off.
    colliders_.resize(static_cast<std::size_t>(index) + 1, nullptr);
    colliders_[static_cast<std::size_t>(index)] = &collider;
}

// The index is read before unbind() resets it to -1. The emptied slot tells onDestroy() to pass
// over this collider.
void BulletRigidBody::forget(BulletColliderPart& collider) {
    int index = collider.childIndex();
    // The core keeps the child switched off for good, so child indices stay put.
    if (core_ && index >= 0) {
        core_->setColliderEnabled(index, false);
        colliders_[static_cast<std::size_t>(index)] = nullptr;
    }
    collider.unbind();
}

void BulletRigidBody::removeWheel(BulletWheel& wheel) { std::erase(wheels_, &wheel); }
void BulletRigidBody::removeTrigger(BulletColliderPart& trigger) { std::erase(triggers_, &trigger); }

void BulletRigidBody::onActivated() {
    if (!core_) return;
    core_->setEnabled(true);
    // beforeStep() skips a body that is off, so a move made meanwhile is picked up here.
    takeObjectPose();
}

void BulletRigidBody::onDeactivated() {
    if (core_) core_->setEnabled(false);
}

void BulletRigidBody::onDestroy() {
    if (!core_) return;
    // Comes first, while the body's lists and core object are still whole. The loops after it only
    // clear back pointers, since destroying the core body takes its compound and wheels along.
    physics_->removeBody(*this);
    for (BulletColliderPart* c : colliders_)
        if (c) c->unbind();
    for (BulletWheel* w : wheels_) w->bodyGone();
    for (BulletColliderPart* t : triggers_) t->carrierGone();
    colliders_.clear();
    wheels_.clear();
    triggers_.clear();
    physics_->world().destroyBody(core_);
    core_ = nullptr;
}

// Reads the pose back from the object instead of reusing the core's numbers, so rounding on the
// way in cannot look like a move at the next exact comparison.
void BulletRigidBody::rememberObjectPose() {
    syncedPosition_ = gameObject().position();
    syncedRotation_ = gameObject().rotation();
}

void BulletRigidBody::takeObjectPose() {
    const GameObject& o = gameObject();
    Vec3 p = o.position();
    Quat q = o.rotation();
    if (p == syncedPosition_ && q == syncedRotation_) return;
    core_->setPose(p, q);
    syncedAtRest_ = false;
    syncedPosition_ = p;
    syncedRotation_ = q;
    // A teleport is not motion to draw; a kinematic body's move is.
    if (!core_->isKinematic()) {
        previousPosition_ = currentPosition_ = p;
        previousRotation_ = currentRotation_ = q;
    }
}

void BulletRigidBody::beforeStep() {
    if (!live()) return;
    // Catches code that wrote the field directly. It comes before the pose, because
    // takeObjectPose() treats kinematic bodies differently.
    if (isKinematic != core_->isKinematic()) core_->setKinematic(isKinematic);
    takeObjectPose();
    for (BulletWheel* w : wheels_) w->pushCommands();
}

void BulletRigidBody::afterStep() {
    if (!live()) return;
    // At rest since the last full sync: the object, the core and both remembered poses agree.
    const bool asleep = core_->isSleeping();
    if (asleep && syncedAtRest_) return;
    previousPosition_ = currentPosition_;
    previousRotation_ = currentRotation_;
    currentPosition_ = core_->position();
    currentRotation_ = core_->rotation();
    if (!core_->isKinematic()) {
        gameObject().setPose(currentPosition_, currentRotation_);
        rememberObjectPose();
    }
    syncedAtRest_ = asleep && previousPosition_ == currentPosition_ && previousRotation_ == currentRotation_;
}

// Alpha 0 gives the older pose and 1 the newer: x going from 2 to 4 at alpha 0.25 is drawn at 2.5.
// The outputs are left alone when it returns false.
bool BulletRigidBody::interpolated(float alpha, Vec3& position, Quat& rotation) const {
    if (!live()) return false;
    position = Lerp(previousPosition_, currentPosition_, alpha);
    rotation = nlerp(previousRotation_, currentRotation_, alpha);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Wheels

physics::WheelSettings BulletWheel::settings() const {
    physics::WheelSettings s;
    s.mountPoint = mount_;
    s.suspensionDirection = {0, -1, 0};
    s.suspensionDistance = suspensionDistance;
    s.spring = spring;
    s.damper = damper;
    s.radius = radius;
    s.mass = mass;
    s.forwardFriction = toCore(forwardFriction);
    s.sidewaysFriction = toCore(sidewaysFriction);
    s.groundMask = layers::kAll;
    return s;
}

void BulletWheel::awake() {
    // Without a body the wheel stays inert: create() does nothing on later activations.
    body_ = dynamic_cast<BulletRigidBody*>(gameObject().getComponentInParent<RigidBody>());
    if (!body_ || !body_->build()) {
        body_ = nullptr;
        return;
    }
    const GameObject& b = body_->gameObject();
    // For an unrotated body at (0, 1, 0), a wheel object at (1, 0.5, 2) mounts at (1, -0.5, 2).
    // Object scale is not divided out, so this stays in world units.
    mount_ = inverse(b.rotation()) * (gameObject().position() - b.position());
    // Listed even while inactive, so that the wheel hears when its body goes.
    body_->addWheel(*this);
    if (isActiveAndEnabled()) create();
}

void BulletWheel::create() {
    // Does nothing if the wheel exists, so awake and activation may both call this in either
    // order.
    if (core_ || !body_ || !body_->core()) return;
    core_ = physics_->world().createWheel(*body_->core(), settings());
}

void BulletWheel::release() {
    if (core_) physics_->world().destroyWheel(core_);
    core_ = nullptr;
}

void BulletWheel::onActivated() { create(); }
void BulletWheel::onDeactivated() { release(); }

void BulletWheel::onDestroy() {
    release();
    if (body_) body_->removeWheel(*this);
    body_ = nullptr;
}

void BulletWheel::bodyGone() {
    // Dropped without destroying it; a later release() then finds nothing to destroy a second
    // time.
    core_ = nullptr;
    body_ = nullptr;
}

// Runs just before the step, so the last values written since the previous step count.
void BulletWheel::pushCommands() {
    if (!core_) return;
    core_->setMotorTorque(motorTorque);
    core_->setBrakeTorque(brakeTorque);
    core_->setSteerAngle(steerAngle);
}

bool BulletWheel::groundHit(WheelHit& hit) const {
    physics::GroundHit g;
    if (!core_ || !core_->getGroundHit(g)) {
        // Cleared so that a caller ignoring the result does not read an old contact.
        hit = WheelHit{};
        return false;
    }
    hit.point = g.point;
    hit.normal = g.normal;
    hit.forwardDir = g.forwardDir;
    hit.sidewaysDir = g.sidewaysDir;
    hit.forwardSlip = g.forwardSlip;
    hit.sidewaysSlip = g.sidewaysSlip;
    hit.force = g.force;
    hit.collider = physics_->collider(g.colliderUserId);
    return true;
}

void BulletWheel::worldPose(Vec3& position, Quat& rotation) const {
    if (core_) {
        core_->getWorldPose(position, rotation);
        return;
    }
    position = gameObject().position();
    rotation = gameObject().rotation();
}

// Before awake, or once the body has gone, the hierarchy is searched instead.
RigidBody* BulletWheel::attachedRigidBody() const {
    return body_ ? body_ : gameObject().getComponentInParent<RigidBody>();
}

float BulletWheel::rpm() const { return core_ ? core_->rpm() : 0.0f; }

// ---------------------------------------------------------------------------------------------
// Joints

void BulletJoint::awake() {
    body_ = dynamic_cast<BulletRigidBody*>(gameObject().getComponentInParent<RigidBody>());
    if (!body_ || !body_->build()) {
        body_ = nullptr;
        return;
    }
    // Registered even while inactive, so that bodyGone() can clear its pointers.
    physics_->addJoint(*this);
    // An anchor of exactly zero counts as not authored.
    if (isActiveAndEnabled()) create(connectedAnchor == Vec3{});
}

void BulletJoint::create(bool placeAnchor) {
    if (core_ || !body_ || !body_->core()) return;
    auto* other = dynamic_cast<BulletRigidBody*>(connectedBody);
    physics::JointSettings s;
    // The partner may not have awoken yet, so it is built here. A joint to its own body is treated
    // as having no partner.
    s.connectedBody = other && other != body_ ? other->build() : nullptr;
    s.anchor = anchor;
    s.connectedAnchor = connectedAnchor;
    s.autoConnectedAnchor = placeAnchor;
    s.linear = {toCore(xMotion), toCore(yMotion), toCore(zMotion)};
    s.angular = {toCore(angularXMotion), toCore(angularYMotion), toCore(angularZMotion)};
    s.angularLimit = {angularXLimit, angularYLimit, angularZLimit};
    core_ = physics_->world().createJoint(*body_->core(), s);
    // Keeps the anchor the core settled on, so that switching off and on restores the same hold
    // instead of placing a new one.
    connectedAnchor = core_->settings().connectedAnchor;
}

void BulletJoint::release() {
    if (!core_) return;
    // Must be read before the joint is destroyed.
    connectedAnchor = core_->settings().connectedAnchor;
    physics_->world().destroyJoint(core_);
    core_ = nullptr;
}

void BulletJoint::setLinearMotion(int axis, JointMotion m) {
    // Other axes are ignored; without this check they would change z.
    if (axis < 0 || axis > 2) return;
    (axis == 0 ? xMotion : axis == 1 ? yMotion : zMotion) = m;
    if (core_) core_->setLinearMotion(axis, toCore(m));
}

void BulletJoint::setConnectedBody(RigidBody* body) {
    // Setting the same partner again keeps the present anchor.
    if (body == connectedBody) return;
    connectedBody = body;
    // A new partner is held where it is now, as coupling a trailer expects.
    connectedAnchor = {};
    if (core_) {
        // release() writes the old anchor back into connectedAnchor, so create() is told outright
        // to place a new one; testing for zero would fail here.
        release();
        create(true);
    }
}

void BulletJoint::onActivated() { create(connectedAnchor == Vec3{}); }
void BulletJoint::onDeactivated() { release(); }

void BulletJoint::onDestroy() {
    release();
    physics_->removeJoint(*this);
    body_ = nullptr;
}

void BulletJoint::bodyGone(BulletRigidBody& body) {
    // The core removes a body's own joints with it and hands a partner's joints to the world.
    if (&body == body_) {
        core_ = nullptr;
        body_ = nullptr;
    }
    // If only the partner goes, the core joint is kept and just this pointer is cleared, so that a
    // later create() does not follow it.
    if (&body == connectedBody) connectedBody = nullptr;
}

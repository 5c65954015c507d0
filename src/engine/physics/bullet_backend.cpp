/*
 * Connects the engine's physics components to a simulation world that knows colliders only by
 * integer id. Components register themselves here; simulate steps the world between each body's
 * before and after hooks, and reportTriggers then turns the world's events back into components
 * and scene calls. Casts take the same way back from id to collider. Each trigger's list of
 * colliders inside it is kept up to date here, so that a collider being removed can still be
 * reported as leaving.
 */
#include "engine/physics/bullet_backend.h"

#include <algorithm>

#include "engine/scene/registry.h"

BulletPhysics::BulletPhysics(const physics::WorldConfig& config) : world_(config) {
    // Reserving up front avoids rehashing and reallocation until a scene outgrows these sizes.
    colliders_.reserve(4096);
    bodyOfObject_.reserve(256);
    bodies_.reserve(256);
    joints_.reserve(64);
    triggers_.reserve(256);
}

BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::registerComponents(Registry& r) {
    // The factories capture this object and give each component a reference to it, so the back end
    // must outlive the components it creates.
    r.addAs<RigidBody, BulletRigidBody>([this] { return new BulletRigidBody(*this); });
    r.addAs<BoxCollider, BulletCollider<BoxCollider>>([this] { return new BulletCollider<BoxCollider>(*this); });
    r.addAs<SphereCollider, BulletCollider<SphereCollider>>([this] { return new BulletCollider<SphereCollider>(*this); });
    r.addAs<CapsuleCollider, BulletCollider<CapsuleCollider>>([this] { return new BulletCollider<CapsuleCollider>(*this); });
    r.addAs<CylinderCollider, BulletCollider<CylinderCollider>>([this] { return new BulletCollider<CylinderCollider>(*this); });
    r.addAs<MeshCollider, BulletCollider<MeshCollider>>([this] { return new BulletCollider<MeshCollider>(*this); });
    r.addAs<Wheel, BulletWheel>([this] { return new BulletWheel(*this); });
    r.addAs<Joint, BulletJoint>([this] { return new BulletJoint(*this); });
}

void BulletPhysics::simulate(float dt) {
    // All bodies finish beforeStep before the world moves, and none runs afterStep until the whole
    // step is done.
    for (BulletRigidBody* b : bodies_) b->beforeStep();
    world_.step(dt);
    for (BulletRigidBody* b : bodies_) b->afterStep();
}

void BulletPhysics::reportTriggers(Scene& scene) {
    for (const physics::TriggerEvent& e : world_.triggerEvents()) {
        // Events carry ids, not pointers, so a collider that has gone is noticed by the failed
        // lookup and not dereferenced.
        auto t = colliders_.find(e.triggerUserId);
        auto o = colliders_.find(e.otherUserId);
        // A collider destroyed since the step has already been reported leaving.
        if (t == colliders_.end() || o == colliders_.end()) continue;
        BulletColliderPart& trigger = *t->second;
        Collider& other = o->second->self();
        std::vector<Collider*>& inside = trigger.inside();
        TriggerPhase phase = TriggerPhase::Stay;
        if (e.phase == physics::TriggerPhase::Enter) {
            phase = TriggerPhase::Enter;
            // The list is changed before the scene is told, so if the handler leads to a
            // collider's removal, removeCollider already sees the right contents.
            inside.push_back(&other);
        } else if (e.phase == physics::TriggerPhase::Leave) {
            phase = TriggerPhase::Leave;
            std::erase(inside, &other);
        }
        scene.dispatchTrigger(trigger.self().gameObject(), phase, other);
    }
}

bool BulletPhysics::interpolatedPose(const GameObject& object, float alpha, Vec3& position, Quat& rotation) const {
    auto it = bodyOfObject_.find(&object);
    // An object without a registered body gives false and leaves both outputs untouched.
    return it != bodyOfObject_.end() && it->second->interpolated(alpha, position, rotation);
}

bool BulletPhysics::toHit(bool found, const physics::CastHit& core, RaycastHit& hit) const {
    // A hit counts only if its id still belongs to a registered collider; otherwise `hit` is
    // reset, so the caller does not see values from an earlier cast.
    Collider* c = found ? collider(core.colliderUserId) : nullptr;
    if (!c) {
        hit = RaycastHit{};
        return false;
    }
    hit.point = core.point;
    hit.normal = core.normal;
    hit.distance = core.distance;
    hit.collider = c;
    return true;
}

bool BulletPhysics::lineCast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask) {
    physics::CastFilter filter;
    // Only the layer mask is set; the filter's other fields keep their defaults.
    filter.layerMask = mask;
    physics::CastHit core;
    bool found = world_.lineCast(from, to, core, filter);
    return toHit(found, core, hit);
}

bool BulletPhysics::rayCast(Vec3 origin, Vec3 direction, float length, RaycastHit& hit, std::uint32_t mask) {
    physics::CastFilter filter;
    filter.layerMask = mask;
    physics::CastHit core;
    bool found = world_.rayCast(origin, direction, length, core, filter);
    return toHit(found, core, hit);
}

int BulletPhysics::addCollider(BulletColliderPart& collider) {
    // Ids count up and are not handed out again here, so an old event cannot be mistaken for a
    // newer collider.
    int id = nextId_++;
    colliders_[id] = &collider;
    return id;
}

namespace {
// Walks up the parents as well, because a child whose ancestor is destroyed goes away even if it
// is not marked itself.
bool goingAway(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->destroyed()) return true;
    return false;
}
}  // namespace

// Sends the Leave that the world can no longer deliver, since reportTriggers skips ids that are
// not registered. The collider must still have its object and scene when this is called.
void BulletPhysics::removeCollider(BulletColliderPart& collider) {
    Collider& c = collider.self();
    // By index: a trigger's handler may add trigger volumes.
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        BulletColliderPart& t = *triggers_[i];
        auto it = std::find(t.inside().begin(), t.inside().end(), &c);
        if (it == t.inside().end()) continue;
        // Taken off the list before the handler runs, so a nested removal of the same collider
        // does not report it leaving twice.
        t.inside().erase(it);
        // A trigger going away too (a scene unloading) is told nothing.
        if (!goingAway(t.self().gameObject())) c.scene().dispatchTrigger(t.self().gameObject(), TriggerPhase::Leave, c);
    }
    // Done last, so handlers called above can still find the collider by its id.
    colliders_.erase(collider.id());
}

Collider* BulletPhysics::collider(int id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : &it->second->self();
}

// Turns a tag into a small number, with 0 kept for no tag. The first new tag gets 1 and the second
// 2, and asking again gives the same number, because tags are appended and their positions do not
// shift.
int BulletPhysics::tagId(const std::string& tag) {
    if (tag.empty()) return 0;
    auto it = std::find(tags_.begin(), tags_.end(), tag);
    if (it == tags_.end()) it = tags_.insert(tags_.end(), tag);
    return static_cast<int>(it - tags_.begin()) + 1;
}

void BulletPhysics::addBody(BulletRigidBody& body) {
    bodies_.push_back(&body);
    // There is one entry per object, so a second body on the same object would replace the first
    // in this lookup.
    bodyOfObject_[&body.gameObject()] = &body;
}

void BulletPhysics::removeBody(BulletRigidBody& body) {
    // Joints hear of the removal first, while the body is still registered and can be compared
    // with the ones they hold.
    for (BulletJoint* j : joints_) j->bodyGone(body);
    std::erase(bodies_, &body);
    bodyOfObject_.erase(&body.gameObject());
}

// Erasing by value does nothing if the joint was not listed.
void BulletPhysics::removeJoint(BulletJoint& joint) { std::erase(joints_, &joint); }
void BulletPhysics::removeTrigger(BulletColliderPart& trigger) { std::erase(triggers_, &trigger); }

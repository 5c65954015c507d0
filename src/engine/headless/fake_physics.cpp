/*
 * Plays the physics back end from scripted data: simulate rolls each body's forces over and may
 * move it by its set velocity, reportTriggers passes on the events a test fed, and casts hand out
 * queued results. Bodies made through the registry are listed in `bodies` and take themselves off
 * when destroyed.
 */
#include "engine/headless/fake_physics.h"

#include "engine/scene/registry.h"

#include <algorithm>

void FakeRigidBody::onDestroy() {
    // Without this, simulate would follow a dangling pointer. A body made without a world has
    // nothing to leave.
    if (world) std::erase(world->bodies, this);
}

void FakePhysics::registerComponents(Registry& r) {
    // The factory captures this object, which must therefore outlive its use by the registry.
    r.addAs<RigidBody, FakeRigidBody>([this] {
        auto* b = new FakeRigidBody();
        b->world = this;
        bodies.push_back(b);
        return b;
    });
    r.addAs<BoxCollider, FakeColliderOf<BoxCollider>>();
    r.addAs<SphereCollider, FakeColliderOf<SphereCollider>>();
    r.addAs<CapsuleCollider, FakeColliderOf<CapsuleCollider>>();
    r.addAs<CylinderCollider, FakeColliderOf<CylinderCollider>>();
    r.addAs<MeshCollider, FakeColliderOf<MeshCollider>>();
    r.addAs<Wheel, FakeWheel>();
    r.addAs<Joint, FakeJoint>();
}

void FakePhysics::simulate(float dt) {
    ++steps;
    if (!integrateVelocities) {
        for (FakeRigidBody* b : bodies) {
            b->lastStepForce = b->forceThisStep;
            b->forceThisStep = {};
        }
        return;
    }
    for (FakeRigidBody* b : bodies) {
        b->lastStepForce = b->forceThisStep;
        b->forceThisStep = {};
        // Checked after the force rollover, so kinematic and disabled bodies stay put but still
        // start the next step with zero force.
        if (b->isKinematic || !b->isActiveAndEnabled()) continue;
        GameObject& o = b->gameObject();
        o.setPosition(o.position() + b->velocity() * dt);
    }
}

void FakePhysics::reportTriggers(Scene& scene) {
    std::vector<Feed> now;
    // Swapped out first, so an event fed by a handler waits for the next report and does not
    // disturb this loop.
    now.swap(feeds);
    for (auto& f : now) scene.dispatchTrigger(*f.trigger, f.phase, *f.other);
}

bool FakePhysics::lineCast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask) {
    // Recorded before the queue is checked, so a cast with no queued result still shows up in
    // `casts`.
    casts.push_back({from, to, mask});
    if (castResults.empty()) return false;
    hit = castResults.front();
    castResults.pop_front();
    return hit.collider != nullptr;
}

bool FakePhysics::rayCast(Vec3 origin, Vec3 direction, float length, RaycastHit& hit, std::uint32_t mask) {
    // Recorded as a segment: from the origin, direction (0, -2, 0) with length 5 ends at (0, -5,
    // 0).
    return lineCast(origin, origin + direction.normalized() * length, hit, mask);
}

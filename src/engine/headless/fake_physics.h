#pragma once
// Physics without simulation, for unit tests of game components and for headless runs that need no
// dynamics: a body's velocity is what a test sets, a wheel's ground contact is what a test says,
// triggers report what a test feeds, casts return what a test queues.
#include <deque>
#include <vector>

#include "engine/core/physics_backend.h"

class FakePhysics;

class FakeRigidBody final : public RigidBody {
public:
    using DescribedAs = RigidBody;
    Vec3 velocity() const override { return velocity_; }
    void setVelocity(Vec3 v) override { velocity_ = v; }
    Vec3 angularVelocity() const override { return angular; }
    void setKinematic(bool k) override { isKinematic = k; }
    void setCenterOfMass(Vec3 c) override { centerOfMass = c; }
    void addForce(Vec3 f) override { forceThisStep += f; }
    // No contact solver here: tests put the contacts a step would have reported in `contactos`.
    int contacts(ContactHit* out, int max) const override {
        int n = 0;
        for (const ContactHit& c : contactos)
            if (n < max) out[n++] = c;
        return n;
    }
    bool isSleeping() const override { return sleeping; }
    std::vector<ContactHit> contactos;
    bool sleeping = false;  // what a test says
    Vec3 angular;
    Vec3 forceThisStep;  // sum of forces since the last simulated step
    Vec3 lastStepForce;  // what the last step applied
    FakePhysics* world = nullptr;
    void onDestroy() override;

private:
    Vec3 velocity_;
};

template <class Base> class FakeColliderOf final : public Base {
public:
    using DescribedAs = Base;
    RigidBody* attachedRigidBody() const override {
        return this->gameObject().template getComponentInParent<RigidBody>();
    }
};

class FakeWheel final : public Wheel {
public:
    using DescribedAs = Wheel;
    bool groundHit(WheelHit& h) const override {
        if (!grounded) {
            h = WheelHit{};
            return false;
        }
        h = hit;
        return true;
    }
    void worldPose(Vec3& p, Quat& r) const override {
        p = gameObject().position();
        r = gameObject().rotation();
    }
    RigidBody* attachedRigidBody() const override { return gameObject().getComponentInParent<RigidBody>(); }
    float rpm() const override { return rpmValue; }
    // Test controls.
    bool grounded = false;
    WheelHit hit;
    float rpmValue = 0;
    void setGround(Vec3 normal, float forwardSlip, float sidewaysSlip = 0) {
        grounded = true;
        hit.normal = normal;
        hit.forwardSlip = forwardSlip;
        hit.sidewaysSlip = sidewaysSlip;
    }
    void setAirborne() { grounded = false; }
};

class FakeJoint final : public Joint {
public:
    using DescribedAs = Joint;
    void setLinearMotion(int axis, JointMotion m) override {
        if (axis == 0) xMotion = m;
        if (axis == 1) yMotion = m;
        if (axis == 2) zMotion = m;
    }
    void setConnectedBody(RigidBody* b) override { connectedBody = b; }
};

class FakePhysics final : public PhysicsBackend {
public:
    void registerComponents(Registry& registry) override;
    void simulate(float dt) override;
    void reportTriggers(Scene& scene) override;
    bool lineCast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t mask) override;
    bool rayCast(Vec3 origin, Vec3 direction, float length, RaycastHit& hit, std::uint32_t mask) override;

    // Test controls.
    struct Feed {
        GameObject* trigger;
        TriggerPhase phase;
        Collider* other;
    };
    void feed(GameObject& trigger, TriggerPhase phase, Collider& other) { feeds.push_back({&trigger, phase, &other}); }
    std::vector<Feed> feeds;            // reported (and cleared) at the next step's trigger phase
    std::deque<RaycastHit> castResults; // each cast takes the front; a null collider means "no hit"
    struct CastCall {
        Vec3 from, to;
        std::uint32_t mask;
    };
    std::vector<CastCall> casts;
    int steps = 0;
    // Moves dynamic bodies by their velocity each step when set.
    bool integrateVelocities = false;
    std::vector<FakeRigidBody*> bodies;
};

#include "engine/physics/wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/bullet_include.h"
#include "engine/physics/ray_query.h"

namespace physics {

using detail::toBt;
using detail::toQuat;
using detail::toVec;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegToRad = kPi / 180.0f;
// Slip denominators never drop below this speed, so slip stays finite when standing still.
constexpr float kMinSlipSpeed = 0.5f;
// Hold: fractions of the contact's velocity and drift removed per substep. Small enough that six
// wheels sharing one chassis never overshoot, large enough to settle within a few substeps.
constexpr float kHoldVelocityGain = 0.3f;
constexpr float kHoldPositionGain = 0.05f;
// Leaving the hold needs a clear margin over entering it, so a wheel near the threshold doesn't chatter.
constexpr float kHoldReleaseFactor = 1.5f;
// Slack around a suspension ray's gathered neighbourhood (m), and how far other bodies may move
// into it during one game step (25 m/s).
constexpr float kNearMargin = 0.05f;
constexpr float kMoverMargin = 0.5f;

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Mass the contact point appears to have along a direction, from linear and angular inertia.
float effectiveMass(const btRigidBody& rb, const btVector3& rel, const btVector3& dir) {
    btVector3 rxd = rel.cross(dir);
    float k = rb.getInvMass() + rxd.dot(rb.getInvInertiaTensorWorld() * rxd);
    return k > 1e-12f ? 1.0f / k : 0.0f;
}

// Scales a force pair into the ellipse with the given semi-axes; returns the factor used.
float intoEllipse(float& fx, float& fy, float capX, float capY) {
    float ex = capX > 1e-6f ? fx / capX : (std::fabs(fx) > 0 ? 1e6f : 0.0f);
    float ey = capY > 1e-6f ? fy / capY : (std::fabs(fy) > 0 ? 1e6f : 0.0f);
    float e = ex * ex + ey * ey;
    if (e <= 1) return 1;
    float s = 1.0f / std::sqrt(e);
    fx *= s;
    fy *= s;
    return s;
}

}  // namespace

float FrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float es = std::max(extremumSlip, 1e-4f);
    float as = std::max(asymptoteSlip, es + 1e-4f);
    float v;
    if (s <= es) {
        float t = s / es;
        v = extremumValue * t * (2 - t);
    } else if (s < as) {
        float t = (s - es) / (as - es);
        v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
    } else {
        v = asymptoteValue;
    }
    return v * stiffness;
}

float FrictionCurve::implicitSlip(float target, float gain, float denominator) const {
    if (target <= 0) return 0;
    if (gain <= 0 || denominator <= 0) return target;
    // The same clamps as evaluate, in slip speed: s1 ends the rise, s2 starts the asymptote.
    const float es = std::max(extremumSlip, 1e-4f);
    const float as = std::max(asymptoteSlip, es + 1e-4f);
    const float s1 = es * denominator, s2 = as * denominator;
    auto residual = [&](float s) { return s - target + gain * evaluate(s / denominator); };
    // Rise: g(s) = s - target + k (2 s / s1 - s² / s1²) grows monotonically; its smaller root, in a
    // form that stays accurate when k is small.
    if (target <= s1 || residual(s1) >= 0) {
        const float k = gain * extremumValue * stiffness;
        const float a = k / (s1 * s1), b = 1 + 2 * k / s1;
        const float disc = std::max(0.0f, b * b - 4 * a * target);
        return std::min(2 * target / (b + std::sqrt(disc)), target);
    }
    // Flat tail: g(s) = s - target + gain * asymptote.
    const float flat = target - gain * asymptoteValue * stiffness;
    const float fallEnd = std::min(s2, target);
    if (residual(fallEnd) < 0) return std::max(flat, s2);
    // The falling part is a cubic that need not be monotonic: bisect where it changes sign.
    float lo = s1, hi = fallEnd;
    for (int i = 0; i < 20 && hi - lo > 1e-5f * (1 + hi); ++i) {
        const float mid = 0.5f * (lo + hi);
        (residual(mid) > 0 ? hi : lo) = mid;
    }
    return hi;
}

Wheel::Wheel(PhysicsWorld& world, Body& body, const WheelSettings& settings)
    : world_(&world), body_(&body), settings_(settings), near_(std::make_unique<detail::RayNeighbourhood>()) {
    suspensionLength_ = settings_.suspensionDistance;
    near_->triangles.reserve(64);
    near_->solids.reserve(16);
    near_->movers.reserve(16);
}

Wheel::~Wheel() = default;

void Wheel::setSettings(const WheelSettings& settings) {
    settings_ = settings;
    holding_ = false;
    nearStep_ = ~std::uint64_t{0};
}

float Wheel::inertia() const {
    float i = settings_.inertia > 0 ? settings_.inertia : 0.5f * settings_.mass * settings_.radius * settings_.radius;
    return std::max(i, 1e-3f);
}

float Wheel::rpm() const { return omega_ * 60.0f / (2 * kPi); }

bool Wheel::getGroundHit(GroundHit& hit) const {
    if (!grounded_) {
        hit = {};
        return false;
    }
    hit = hit_;
    return true;
}

void Wheel::getWorldPose(Vec3& position, Quat& rotation) const {
    const btTransform& t = body_->rb_->getWorldTransform();
    btVector3 dirLocal = toBt(settings_.suspensionDirection).normalized();
    btVector3 mount = t * toBt(settings_.mountPoint - body_->com_);
    btVector3 centre = mount + (t.getBasis() * dirLocal) * suspensionLength_;
    btQuaternion steer(-dirLocal, steerAngle_ * kDegToRad);
    btQuaternion spin(btVector3(1, 0, 0), spinAngle_);
    position = toVec(centre);
    rotation = toQuat(t.getRotation() * steer * spin);
}

void Wheel::ray(btVector3& mount, btVector3& dir, btVector3& end) const {
    const btTransform& t = body_->rb_->getWorldTransform();
    mount = t * toBt(settings_.mountPoint - body_->com_);
    dir = (t.getBasis() * toBt(settings_.suspensionDirection)).normalized();
    end = mount + dir * (settings_.suspensionDistance + settings_.radius);
}

bool Wheel::needsNeighbourhood(detail::NeighbourhoodRequest& request) const {
    if (nearStep_ == world_->steps_) return false;
    const btRigidBody& rb = *body_->rb_;
    btVector3 mount, dir, end;
    ray(mount, dir, end);
    // Far enough to cover the ray's travel over the rest of the step, with room for a swerve.
    const btVector3 com = rb.getCenterOfMassPosition();
    const float arm = std::max((mount - com).length(), (end - com).length());
    const float travel = (rb.getLinearVelocity().length() + rb.getAngularVelocity().length() * arm) * world_->stepSeconds_;
    CastFilter filter;
    filter.layerMask = settings_.groundMask;
    request = {near_.get(), mount, end, 1.5f * travel + kNearMargin, kMoverMargin, filter, &rb};
    return true;
}

void Wheel::cast() {
    btVector3 mount, dir, end;
    ray(mount, dir, end);
    mountWorld_ = toVec(mount);
    dirWorld_ = toVec(dir);
    const float reach = settings_.suspensionDistance + settings_.radius;
    detail::NeighbourhoodRequest request;
    if (needsNeighbourhood(request)) {
        detail::RayNeighbourhood::gatherAll(*world_->broadphase_, &request, 1);
        nearStep_ = world_->steps_;
    }
    detail::RayResult r;
    PhysicsWorld::RawHit raw;
    if (near_->closestHit(mount, end, r)) {
        raw.fraction = r.fraction;
        raw.point = toVec(mount.lerp(end, r.fraction));
        raw.normal = toVec(r.normal);
        raw.object = r.object;
        raw.compoundIndex = r.compoundIndex;
    } else {
        grounded_ = false;
        suspensionLength_ = settings_.suspensionDistance;
        compression_ = 0;
        hit_ = {};
        return;
    }
    grounded_ = true;
    float distance = raw.fraction * reach;
    suspensionLength_ = std::max(0.0f, distance - settings_.radius);
    compression_ = settings_.suspensionDistance - (distance - settings_.radius);
    CastHit ground;
    world_->toCastHit(raw, mountWorld_, toVec(end), ground);
    hit_.point = raw.point;
    hit_.normal = raw.normal;
    if (dot(hit_.normal, dirWorld_) > 0) hit_.normal = -hit_.normal;
    hit_.body = ground.body;
    hit_.colliderIndex = ground.colliderIndex;
    hit_.colliderUserId = ground.colliderUserId;
    groundFriction_ = (ground.body && ground.colliderIndex >= 0) ? ground.body->collider(ground.colliderIndex).friction : 1.0f;
}

bool Wheel::driveCanTurn() const {
    const float resistance = grounded_ ? settings_.rollingResistance * hit_.force * settings_.radius : 0.0f;
    return std::fabs(motorTorque_) > resistance;
}

void Wheel::spinFree(float h) {
    float i = inertia();
    omega_ += motorTorque_ / i * h;
    float brakeStep = brakeTorque_ / i * h;
    omega_ = std::fabs(omega_) <= brakeStep ? 0.0f : omega_ - sign(omega_) * brakeStep;
}

void Wheel::applyForces(float h, int groundedOnBody) {
    btRigidBody& rb = *body_->rb_;
    const float r = settings_.radius;
    const float I = inertia();
    auto finish = [&] {
        omega_ = std::clamp(omega_, -settings_.maxSpin, settings_.maxSpin);
        spinAngle_ = std::remainder(spinAngle_ + omega_ * h, 2 * kPi);
    };
    if (!grounded_) {
        holding_ = false;
        spinFree(h);
        finish();
        return;
    }

    const btVector3 n = toBt(hit_.normal);
    const btVector3 dir = toBt(dirWorld_);
    const btVector3 contact = toBt(hit_.point);
    const btVector3 rel = contact - rb.getCenterOfMassPosition();
    btRigidBody* groundRb = nullptr;
    if (hit_.body && !hit_.body->isStatic() && !hit_.body->isKinematic()) groundRb = hit_.body->rb_.get();
    btVector3 v = rb.getVelocityInLocalPoint(rel);
    if (groundRb) v -= groundRb->getVelocityInLocalPoint(contact - groundRb->getCenterOfMassPosition());

    // Compression rate from the velocity across the ground plane, which also covers driving onto a slope.
    float along = std::min(dir.dot(n), -0.2f);
    float compressionRate = v.dot(n) / along;
    float load = std::max(0.0f, settings_.spring * compression_ + settings_.damper * compressionRate);

    btVector3 up = -(rb.getWorldTransform().getBasis() * toBt(settings_.suspensionDirection)).normalized();
    btVector3 heading = (rb.getWorldTransform().getBasis() * btVector3(0, 0, 1)).rotate(up, steerAngle_ * kDegToRad);
    btVector3 forward = heading - n * n.dot(heading);
    if (forward.length2() < 1e-8f) forward = n.cross(rb.getWorldTransform().getBasis() * btVector3(1, 0, 0));
    forward.normalize();
    btVector3 side = n.cross(forward);
    const float vx = v.dot(forward);
    const float vy = v.dot(side);
    const float slipDenominator = std::max(std::fabs(vx), kMinSlipSpeed);

    const float grip = groundFriction_;
    const float peakX = settings_.forwardFriction.peak() * grip * load;
    const float peakY = settings_.sidewaysFriction.peak() * grip * load;
    // Each grounded wheel takes its share of the chassis, so together they never overshoot.
    const float share = static_cast<float>(std::max(groundedOnBody, 1));
    const float massX = effectiveMass(rb, rel, forward) / share;
    const float massY = effectiveMass(rb, rel, side) / share;

    const float planarSpeed = std::sqrt(vx * vx + vy * vy);
    const float slipAngle = std::atan2(vy, slipDenominator);
    const bool braked = brakeTorque_ > 0 && brakeTorque_ >= std::fabs(motorTorque_);
    const bool wantsHold = motorTorque_ == 0 || braked;
    const float holdLimit = settings_.holdSpeed * (holding_ ? kHoldReleaseFactor : 1.0f);
    const bool hold = wantsHold && planarSpeed < holdLimit && rb.getInvMass() > 0;

    float fx = 0, fy = 0;
    if (hold) {
        if (!holding_) anchor_ = hit_.point;
        holding_ = true;
        btVector3 drift = contact - toBt(anchor_);
        float driftX = drift.dot(forward), driftY = drift.dot(side);
        if (!braked) {
            // A free wheel rolls: only the sideways position is held.
            anchor_ = toVec(toBt(anchor_) + forward * driftX);
            driftX = 0;
        }
        fx = -massX * (kHoldVelocityGain * vx / h + kHoldPositionGain * driftX / (h * h));
        fy = -massY * (kHoldVelocityGain * vy / h + kHoldPositionGain * driftY / (h * h));
        const float wantX = fx, wantY = fy;
        intoEllipse(fx, fy, peakX, peakY);
        // Longitudinally a braked wheel holds up to its brake, a free one only by rolling resistance.
        const float capX = braked ? brakeTorque_ / r : settings_.rollingResistance * load;
        fx = std::clamp(fx, -capX, capX);
        // Beyond what it can hold the anchor slides along, so the hold resumes from here.
        if (std::fabs(wantX) > 1e-6f) anchor_ = toVec(toBt(anchor_) + forward * (driftX * (1 - fx / wantX)));
        if (std::fabs(wantY) > 1e-6f) anchor_ = toVec(toBt(anchor_) + side * (driftY * (1 - fy / wantY)));
        omega_ = braked ? 0.0f : vx / r;
        hit_.forwardSlip = (omega_ * r - vx) / slipDenominator;
    } else {
        holding_ = false;
        // Wheel spin is stiff against the tyre at low speed, so the slip velocity is solved implicitly
        // (wheel and chassis share both respond to the force) instead of stepping it forward.
        const float compliance = (r * r / I + (massX > 0 ? 1.0f / massX : 0.0f)) * h;
        const float freeSlip = omega_ * r - vx + motorTorque_ * r / I * h;
        const float longitudinal = load * grip;
        auto forceAt = [&](float slipSpeed) {
            return longitudinal * settings_.forwardFriction.evaluate(slipSpeed / slipDenominator);
        };
        const float slip = settings_.forwardFriction.implicitSlip(std::fabs(freeSlip), longitudinal * compliance, slipDenominator);
        const float slipSpeed = sign(freeSlip) * slip;
        fx = sign(freeSlip) * forceAt(slip);
        fy = -sign(slipAngle) * load * grip * settings_.sidewaysFriction.evaluate(slipAngle);
        intoEllipse(fx, fy, peakX, peakY);
        // The sideways force may cancel the sliding within one substep but not reverse it.
        const float maxY = std::fabs(vy) * massY / h;
        fy = std::clamp(fy, -maxY, maxY);
        hit_.forwardSlip = slipSpeed / slipDenominator;
        omega_ += (motorTorque_ - fx * r) / I * h;
        const float brakeStep = (brakeTorque_ + settings_.rollingResistance * load * r) / I * h;
        omega_ = std::fabs(omega_) <= brakeStep ? 0.0f : omega_ - sign(omega_) * brakeStep;
    }

    hit_.forwardDir = toVec(forward);
    hit_.sidewaysDir = toVec(side);
    hit_.force = load;
    hit_.sidewaysSlip = slipAngle;

    btVector3 force = n * load + forward * fx + side * fy;
    rb.applyForce(force, rel);
    if (groundRb) {
        groundRb->activate(true);
        groundRb->applyForce(-force, contact - groundRb->getCenterOfMassPosition());
    }
    finish();
}

}  // namespace physics

/*
 * Ties a body to another body, or to the world, with a Bullet six-axis spring constraint. The
 * settings are the lasting state: the constraint is rebuilt from them when the connection, a
 * body's enabled state or the centre of mass changes, while a change to one linear axis just
 * rewrites the limits in place. Both bodies list the joint so that they can release and rebuild
 * it. Anchors are stored in body space, and com_ is subtracted because Bullet's body origin is the
 * centre of mass.
 */
#include "engine/physics/joint.h"

#include <algorithm>
#include <numbers>

#include "engine/physics/bullet_include.h"

namespace physics {

using detail::toBt;
using detail::toVec;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The Euler decomposition can only keep its middle axis within ±90°, so the most constrained
// angular axis goes in the middle and a free yaw (a trailer's hitch) never meets gimbal lock.
RotateOrder chooseOrder(const JointSettings& s) {
    // A lower rank means a tighter axis: locked is 0, limited is 1 plus its degrees, free is 1000.
    // The default angular settings rank 16, 1000, 16; the strict comparison keeps axis 0 on a tie,
    // giving RO_YXZ.
    auto rank = [&](int axis) {
        switch (s.angular[static_cast<std::size_t>(axis)]) {
        case JointMotion::Locked: return 0.0f;
        case JointMotion::Limited: return 1.0f + s.angularLimit[static_cast<std::size_t>(axis)];
        case JointMotion::Free: return 1000.0f;
        }
        return 1000.0f;
    };
    int middle = 0;
    for (int a = 1; a < 3; ++a)
        if (rank(a) < rank(middle)) middle = a;
    if (middle == 0) return RO_YXZ;
    if (middle == 1) return RO_XYZ;
    return RO_XZY;
}

void setAxis(btGeneric6DofSpring2Constraint& c, int axis, JointMotion m, float limit) {
    switch (m) {
    case JointMotion::Locked: c.setLimit(axis, 0, 0); break;
    case JointMotion::Limited: c.setLimit(axis, -limit, limit); break;
    // Bullet treats a lower limit above the upper one as a free axis.
    case JointMotion::Free: c.setLimit(axis, 1, -1); break;
    }
}

}  // namespace

Joint::Joint(PhysicsWorld& world, Body& body, const JointSettings& settings)
    : world_(&world), body_(&body), settings_(settings) {
    body_->joints_.push_back(this);
    if (settings_.connectedBody) settings_.connectedBody->joints_.push_back(this);
    build(true);
}

Joint::~Joint() {
    release();
    auto drop = [&](Body* b) {
        if (b) b->joints_.erase(std::remove(b->joints_.begin(), b->joints_.end(), this), b->joints_.end());
    };
    drop(body_);
    if (settings_.connectedBody != body_) drop(settings_.connectedBody);
}

void Joint::release() {
    if (!constraint_) return;
    // Bullet holds a raw pointer to the constraint, so it leaves the world before it is freed.
    world_->dynamics_->removeConstraint(constraint_.get());
    constraint_.reset();
}

void Joint::build(bool placeAnchor) {
    release();
    Body* other = settings_.connectedBody;
    // A disabled body is out of the world; the joint comes back when both ends are in, placing its
    // anchor then if it was asked for meanwhile.
    placeAnchor = placeAnchor || anchorPending_;
    if (!body_->enabled_ || (other && !other->enabled_)) {
        anchorPending_ = placeAnchor;
        return;
    }
    anchorPending_ = false;
    btRigidBody& a = *body_->rb_;
    const btTransform& ta = a.getWorldTransform();
    btTransform frameA(btQuaternion::getIdentity(), toBt(settings_.anchor - body_->com_));
    btVector3 anchorWorld = ta * frameA.getOrigin();
    RotateOrder order = chooseOrder(settings_);
    if (other) {
        if (placeAnchor && settings_.autoConnectedAnchor) settings_.connectedAnchor = other->toBodyPoint(toVec(anchorWorld));
        const btTransform& tb = other->rb_->getWorldTransform();
        // Both frames share A's current world axes, so the relative pose at each build becomes the
        // zero from which the angular limits are measured.
        btTransform frameB(tb.getBasis().transpose() * ta.getBasis(), toBt(settings_.connectedAnchor - other->com_));
        constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(a, *other->rb_, frameA, frameB, order);
    } else {
        if (placeAnchor && settings_.autoConnectedAnchor) settings_.connectedAnchor = toVec(anchorWorld);
        btTransform frameWorld(ta.getBasis(), toBt(settings_.connectedAnchor));
        // Against the world the fixed body comes first and the owner second, so the frames swap
        // places too.
        constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(btTypedConstraint::getFixedBody(), a,
                                                                       frameWorld, frameA, order);
    }
    applyLimits();
    // True stops the two linked bodies from colliding with each other.
    world_->dynamics_->addConstraint(constraint_.get(), true);
    a.activate(true);
    if (other) other->rb_->activate(true);
}

void Joint::applyLimits() {
    for (int i = 0; i < 3; ++i) {
        auto k = static_cast<std::size_t>(i);
        setAxis(*constraint_, i, settings_.linear[k], settings_.linearLimit[k]);
        // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5, in radians.
        setAxis(*constraint_, i + 3, settings_.angular[k], settings_.angularLimit[k] * kDegToRad);
    }
}

void Joint::setConnectedBody(Body* body) {
    if (body == settings_.connectedBody || body == body_) return;
    Body* old = settings_.connectedBody;
    if (old) old->joints_.erase(std::remove(old->joints_.begin(), old->joints_.end(), this), old->joints_.end());
    settings_.connectedBody = body;
    if (body) body->joints_.push_back(this);
    build(true);
}

void Joint::setLinearMotion(int axis, JointMotion motion) {
    if (axis < 0 || axis > 2) return;
    settings_.linear[static_cast<std::size_t>(axis)] = motion;
    if (!constraint_) return;
    // The rotate order depends on the angular axes alone, so new limits suffice without a rebuild.
    applyLimits();
    body_->rb_->activate(true);
    if (settings_.connectedBody) settings_.connectedBody->rb_->activate(true);
}

Vec3 Joint::anchorWorld() const { return body_->toWorldPoint(settings_.anchor); }

Vec3 Joint::connectedAnchorWorld() const {
    return settings_.connectedBody ? settings_.connectedBody->toWorldPoint(settings_.connectedAnchor)
                                   : settings_.connectedAnchor;
}

}  // namespace physics

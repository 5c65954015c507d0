#pragma once
// A six-axis joint from a body to a connected body, or to the world when there is none.
#include <array>
#include <memory>

#include "common/vec.h"
#include "engine/physics/physics_world.h"

class btGeneric6DofSpring2Constraint;

namespace physics {

enum class JointMotion : std::uint8_t { Locked, Limited, Free };

struct JointSettings {
    Body* connectedBody = nullptr;
    Vec3 anchor;                     // body space of the owner
    Vec3 connectedAnchor;            // connected body space, or world space when none
    bool autoConnectedAnchor = true;  // place the connected anchor where the anchor is now
    std::array<JointMotion, 3> linear{JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    std::array<float, 3> linearLimit{0, 0, 0};  // metres either side, when limited
    std::array<JointMotion, 3> angular{JointMotion::Limited, JointMotion::Free, JointMotion::Limited};
    std::array<float, 3> angularLimit{15, 90, 15};  // degrees either side, when limited
};

class Joint {
public:
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint();

    Body* body() const { return body_; }
    Body* connectedBody() const { return settings_.connectedBody; }
    // Null connects to the world at the anchor's current place.
    void setConnectedBody(Body* body);
    JointMotion linearMotion(int axis) const { return settings_.linear[static_cast<std::size_t>(axis)]; }
    void setLinearMotion(int axis, JointMotion motion);
    const JointSettings& settings() const { return settings_; }

    Vec3 anchorWorld() const;
    Vec3 connectedAnchorWorld() const;

private:
    friend class PhysicsWorld;
    friend class Body;
    Joint(PhysicsWorld& world, Body& body, const JointSettings& settings);
    void build(bool placeAnchor);  // (re)creates the Bullet constraint from the settings
    void release();
    void applyLimits();

    PhysicsWorld* world_;
    Body* body_;
    JointSettings settings_;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    bool anchorPending_ = false;  // placing the anchor waits until both bodies are enabled
};

}  // namespace physics

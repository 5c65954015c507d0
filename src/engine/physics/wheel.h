#pragma once
// Our wheel: a suspension ray from the mount, a spring-damper load, a slip-based tyre with two friction
// curves, wheel spin, and a static hold at walking speeds so parked vehicles neither creep nor jitter.
#include <cstdint>
#include <memory>

#include "common/vec.h"
#include "engine/physics/physics_world.h"

class btVector3;

namespace physics {

namespace detail {
class RayNeighbourhood;
struct NeighbourhoodRequest;
}

// Grip as a function of slip magnitude: rises to the extremum, then eases to the asymptote.
struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // Friction coefficient for a slip (ratio or angle in radians), the same for either sign.
    float evaluate(float slip) const;
    float peak() const { return extremumValue * stiffness; }
    // The smallest s >= 0 with s + gain * evaluate(s / denominator) = target (target >= 0, gain >= 0):
    // the slip speed left after a substep whose tyre force answers the slip it leaves. Closed form on
    // the rising and flat parts of the curve, bisection only on the falling part.
    float implicitSlip(float target, float gain, float denominator) const;
};

struct WheelSettings {
    Vec3 mountPoint;                        // body space, top of the suspension travel
    Vec3 suspensionDirection{0, -1, 0};     // body space, towards the ground
    float suspensionDistance = 0.3f;        // rest length of travel, m
    float spring = 350000;                  // N/m
    float damper = 45000;                   // N·s/m
    float radius = 0.5f;
    float mass = 80;                        // for the default spin inertia
    float inertia = 0;                      // kg·m²; 0 means mass · radius² / 2
    float rollingResistance = 0.01f;        // fraction of load
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    std::uint32_t groundMask = 0xffffffffu;  // collider layers the suspension ray sees
    float holdSpeed = 1.0f;                 // m/s; below it an undriven or braked wheel holds
    float maxSpin = 400;                    // rad/s
};

struct GroundHit {
    Vec3 point;
    Vec3 normal;  // zero while airborne
    Vec3 forwardDir;
    Vec3 sidewaysDir;
    float forwardSlip = 0;   // slip ratio
    float sidewaysSlip = 0;  // slip angle, radians
    float force = 0;         // suspension load, N
    Body* body = nullptr;    // ground body
    int colliderIndex = -1;
    int colliderUserId = 0;
};

class Wheel {
public:
    Wheel(const Wheel&) = delete;
    Wheel& operator=(const Wheel&) = delete;
    ~Wheel();

    Body* body() const { return body_; }
    const WheelSettings& settings() const { return settings_; }
    void setSettings(const WheelSettings& settings);

    // Commands stay until set again.
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float torque) { motorTorque_ = torque; }
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float torque) { brakeTorque_ = torque < 0 ? 0 : torque; }
    float steerAngle() const { return steerAngle_; }  // degrees, positive to the right
    void setSteerAngle(float degrees) { steerAngle_ = degrees; }

    // False, with a zeroed hit, while airborne.
    bool getGroundHit(GroundHit& hit) const;
    // Wheel centre with suspension travel; rotation includes steer and spin.
    void getWorldPose(Vec3& position, Quat& rotation) const;

    float angularVelocity() const { return omega_; }  // rad/s, positive rolling forward
    float rpm() const;
    float spinAngle() const { return spinAngle_; }  // radians
    float compression() const { return grounded_ ? compression_ : 0.0f; }
    bool isGrounded() const { return grounded_; }
    bool isHolding() const { return holding_; }

private:
    friend class PhysicsWorld;
    friend class Body;
    Wheel(PhysicsWorld& world, Body& body, const WheelSettings& settings);
    // The suspension ray where the body is now: from the mount, wheel radius past full travel.
    void ray(btVector3& mount, btVector3& dir, btVector3& end) const;
    // Whether this step's neighbourhood is still to gather; if so, what to gather it from.
    bool needsNeighbourhood(detail::NeighbourhoodRequest& request) const;
    void cast();
    void applyForces(float h, int groundedOnBody);
    void spinFree(float h);
    // Whether the motor torque can set the wheel turning where it stands: more than its rolling
    // resistance under the last load (any torque, in the air). A smaller one leaves a sleeping body
    // asleep, and acts as before once something else wakes it.
    bool driveCanTurn() const;
    float inertia() const;

    PhysicsWorld* world_;
    Body* body_;
    WheelSettings settings_;
    float motorTorque_ = 0, brakeTorque_ = 0, steerAngle_ = 0;

    // Run-time state.
    bool grounded_ = false;
    bool holding_ = false;
    float omega_ = 0;
    float spinAngle_ = 0;
    float compression_ = 0;
    float suspensionLength_ = 0;
    Vec3 anchor_;
    Vec3 mountWorld_;
    Vec3 dirWorld_;
    float groundFriction_ = 1;
    GroundHit hit_;
    // What the suspension ray can meet this game step, gathered at its first cast of the step.
    std::unique_ptr<detail::RayNeighbourhood> near_;
    std::uint64_t nearStep_ = ~std::uint64_t{0};
};

}  // namespace physics

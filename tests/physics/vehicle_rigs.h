/*
 * Builds ready-to-drive scenes in a PhysicsWorld supplied by the caller. Each vehicle maker
 * describes a body with box colliders, creates it, then hangs wheels on it, because a wheel needs
 * an existing body. The results are plain structs of pointers that free nothing, so they are of
 * use only while the world keeps those objects. A trailer takes its pose from the truck as it
 * stands, so the truck must be placed first. Forward is +z, up is +y, and ground meshes pass
 * through the origin, which lets vehicles start just above y = 0 there.
 */
#pragma once
// Test rigs for the physics core: ground meshes, a 3-axle truck, a semi-trailer, a small car.
// Shared by the physics tests, the allocation test and the physics benchmark.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel.h"

namespace rigs {

using namespace physics;

// Layer indices as the game assigns them.
constexpr int kLayerDefault = 0;
constexpr int kLayerGround = 1;
constexpr int kLayerRig = 2;
constexpr int kLayerVehicle = 3;
constexpr int kLayerTrigger = 4;
// Valid for layers 0 to 31, as a shift by 32 or more is undefined for a 32-bit value.
constexpr std::uint32_t bit(int layer) { return 1u << layer; }

// Takes degrees and returns a unit quaternion, built from half angles. yawPitch(0, 90) gives
// (0.707, 0, 0, 0.707), which turns +z to -y: a positive pitch lowers the nose.
inline Quat yawPitch(float yawDeg, float pitchDeg = 0) {
    constexpr float d = std::numbers::pi_v<float> / 180.0f;
    float cy = std::cos(yawDeg * d * 0.5f), sy = std::sin(yawDeg * d * 0.5f);
    float cp = std::cos(pitchDeg * d * 0.5f), sp = std::sin(pitchDeg * d * 0.5f);
    // yaw about y, then pitch about the rotated x
    return {cy * sp, sy * cp, -sy * sp, cy * cp};
}

// Rotates without building a matrix. It needs a unit quaternion, as any other length would scale
// the result too.
inline Vec3 rotate(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

// Square grid of `cells`² quads centred on the origin, rising `slopePercent` along +z, with an
// optional gentle swell.
inline Shape gridMesh(float extent, int cells, float slopePercent = 0, float swell = 0, int cellsZ = 0,
                      float extentZ = 0) {
    // A zero or negative z size copies the x one, so the short form of the call gives a square.
    if (cellsZ <= 0) cellsZ = cells;
    if (extentZ <= 0) extentZ = extent;
    std::vector<Vec3> v;
    std::vector<std::uint32_t> idx;
    float step = extent / static_cast<float>(cells);
    float stepZ = extentZ / static_cast<float>(cellsZ);
    // Vertices in one row, one more than the cells.
    auto n = static_cast<std::uint32_t>(cells + 1);
    for (int iz = 0; iz <= cellsZ; ++iz)
        for (int ix = 0; ix <= cells; ++ix) {
            float x = -extent / 2 + step * static_cast<float>(ix);
            float z = -extentZ / 2 + stepZ * static_cast<float>(iz);
            // At 10 percent the height is 5 at z = 50. The swell adds at most its own size and
            // vanishes along x = 0 and z = 0, so the origin stays at height 0.
            float y = z * slopePercent / 100.0f + swell * std::sin(x * 0.05f) * std::sin(z * 0.043f);
            v.push_back({x, y, z});
        }
    for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(cellsZ); ++iz)
        for (std::uint32_t ix = 0; ix < static_cast<std::uint32_t>(cells); ++ix) {
            std::uint32_t a = iz * n + ix, b = a + 1, c = a + n, d = c + 1;
            // Splits the quad along b–c, with both triangles wound so that their normals point to
            // +y. With two cells a row holds 3 vertices, so the first quad of the second row has a
            // = 3, b = 4, c = 6, d = 7.
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    return Shape::mesh(std::move(v), std::move(idx));
}

inline Body* makeGround(PhysicsWorld& world, float extent = 400, int cells = 40, float slopePercent = 0,
                        int userId = 1, float swell = 0) {
    BodyDesc d;
    d.isStatic = true;
    d.userId = userId;
    ColliderDesc c;
    c.shape = gridMesh(extent, cells, slopePercent, swell);
    c.layer = kLayerGround;
    c.userId = userId;
    d.colliders.push_back(std::move(c));
    return world.createBody(std::move(d));
}

// The driven and steered lists hold indices into wheels, so the order in which the wheels are
// created must match them.
struct Vehicle {
    Body* body = nullptr;
    std::vector<Wheel*> wheels;
    std::vector<int> driven;
    std::vector<int> steered;

    void drive(float totalTorque) const {
        // Shares the total equally: 15000 over the truck's four driven wheels is 3750 each. With
        // no driven wheels, as on a trailer, the loop does not run and nothing is divided by zero.
        for (int i : driven) wheels[static_cast<std::size_t>(i)]->setMotorTorque(totalTorque / static_cast<float>(driven.size()));
    }
    void brake(float perWheel) const {
        for (Wheel* w : wheels) w->setBrakeTorque(perWheel);
    }
    void steer(float degrees) const {
        for (int i : steered) wheels[static_cast<std::size_t>(i)]->setSteerAngle(degrees);
    }
    Vec3 forward() const { return body->toWorldDirection({0, 0, 1}); }
    // Signed, so it is negative when the vehicle rolls backwards.
    float forwardSpeed() const { return dot(body->velocity(), forward()); }
};

// Numbers for the rigs: see the report on tuning for why these values.
struct TruckNumbers {
    float mass = 11000;
    float wheelRadius = 0.45f;
    float wheelMass = 80;
    float spring = 350000;
    float damper = 45000;
    float travel = 0.3f;
    // Six wheels carry about 18 kN each, which presses a 350000 N/m spring in by about 0.05. Of
    // the 0.3 travel 0.25 is left, and 0.70 - 0.25 is the wheel radius of 0.45. Changing mass,
    // spring, travel or radius calls for a new height.
    float mountHeight = 0.70f;  // body space; the body frame sits on the ground at rest
    bool canSleep = true;
};

inline WheelSettings truckWheel(const TruckNumbers& n, Vec3 mount) {
    WheelSettings w;
    w.mountPoint = mount;
    w.radius = n.wheelRadius;
    w.mass = n.wheelMass;
    w.spring = n.spring;
    w.damper = n.damper;
    w.suspensionDistance = n.travel;
    // Wheels look for ground on all layers but the triggers', so a trigger volume cannot hold a
    // vehicle up.
    w.groundMask = ~bit(kLayerTrigger);
    return w;
}

// Three axles: a steered front axle and a driven rear tandem; the fifth wheel sits over the tandem.
constexpr float kTruckFrontAxle = 3.6f;
constexpr float kTruckRearAxles[2] = {-1.7f, -3.1f};
constexpr Vec3 kFifthWheel{0, 1.5f, -2.2f};

inline Vehicle makeTruck(PhysicsWorld& world, Vec3 position, Quat rotation = {}, const TruckNumbers& n = {},
                         int userId = 100) {
    BodyDesc d;
    d.mass = n.mass;
    d.position = position;
    d.rotation = rotation;
    // The z of -0.4 is the mean of the axle positions 3.6, -1.7 and -3.1, so equal springs take
    // equal loads and the truck sits level.
    d.centerOfMass = {0, 1.1f, -0.4f};
    d.canSleep = n.canSleep;
    d.userId = userId;
    ColliderDesc chassis;
    chassis.shape = Shape::box({2.4f, 0.6f, 9.0f});
    chassis.position = {0, 1.1f, 0};  // top just under the coupling plane at 1.5 m
    chassis.layer = kLayerRig;
    chassis.userId = userId + 1;
    ColliderDesc cab;
    cab.shape = Shape::box({2.4f, 1.8f, 2.2f});
    cab.position = {0, 2.6f, 3.3f};
    cab.layer = kLayerRig;
    cab.userId = userId + 2;
    d.colliders = {chassis, cab};
    Vehicle v;
    v.body = world.createBody(std::move(d));
    float axles[3] = {kTruckFrontAxle, kTruckRearAxles[0], kTruckRearAxles[1]};
    for (int a = 0; a < 3; ++a)
        for (float x : {-1.0f, 1.0f}) {
            v.wheels.push_back(world.createWheel(*v.body, truckWheel(n, {x, n.mountHeight, axles[a]})));
            int index = static_cast<int>(v.wheels.size()) - 1;
            (a == 0 ? v.steered : v.driven).push_back(index);
        }
    return v;
}

struct Trailer {
    Vehicle vehicle;
    Joint* joint = nullptr;
};

// Semi-trailer, 6 t, two rear axles, kingpin at its body origin height 1.5 m, coupled to the truck.
inline Trailer makeTrailer(PhysicsWorld& world, const Vehicle& truck, float mass = 6000, bool canSleep = true,
                           int userId = 200) {
    Vec3 kingpin = truck.body->toWorldPoint(kFifthWheel);
    BodyDesc d;
    d.mass = mass;
    d.rotation = truck.body->rotation();
    // Places the trailer so that its own point (0, 1.5, 0) falls on the fifth wheel, and the joint
    // starts without a gap to close. For an unrotated truck at the origin the trailer starts at
    // (0, 0, -2.2).
    d.position = kingpin - rotate(d.rotation, {0, 1.5f, 0});
    d.centerOfMass = {0, 1.6f, -4.5f};
    d.canSleep = canSleep;
    d.userId = userId;
    ColliderDesc deck;
    deck.shape = Shape::box({2.5f, 0.6f, 10.0f});
    deck.position = {0, 1.85f, -4.0f};  // clear of the truck's chassis once uncoupled
    deck.layer = kLayerRig;
    deck.userId = userId + 1;
    d.colliders = {deck};
    Trailer t;
    t.vehicle.body = world.createBody(std::move(d));
    TruckNumbers n;
    // A little higher than the truck's mount because these wheels carry less. The coupling takes
    // part of the 6 t, leaving about 9 kN a wheel and half the spring compression.
    n.mountHeight = 0.72f;
    for (float z : {-6.5f, -7.9f})
        for (float x : {-1.0f, 1.0f}) t.vehicle.wheels.push_back(world.createWheel(*t.vehicle.body, truckWheel(n, {x, n.mountHeight, z})));
    JointSettings js;
    js.connectedBody = truck.body;
    js.anchor = {0, 1.5f, 0};
    t.joint = world.createJoint(*t.vehicle.body, js);
    return t;
}

inline Vehicle makeCar(PhysicsWorld& world, Vec3 position, Quat rotation = {}, int userId = 300) {
    BodyDesc d;
    d.mass = 1400;
    d.position = position;
    d.rotation = rotation;
    d.centerOfMass = {0, 0.55f, 0};
    d.userId = userId;
    ColliderDesc body;
    body.shape = Shape::box({1.8f, 0.7f, 4.2f});
    body.position = {0, 0.75f, 0};
    body.layer = kLayerVehicle;
    body.userId = userId + 1;
    d.colliders = {body};
    Vehicle v;
    v.body = world.createBody(std::move(d));
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.8f, 0.8f}) {
            WheelSettings w;
            w.mountPoint = {x, 0.48f, z};
            w.radius = 0.33f;
            w.mass = 20;
            w.spring = 40000;
            w.damper = 4000;
            w.suspensionDistance = 0.2f;
            w.groundMask = ~bit(kLayerTrigger);
            v.wheels.push_back(world.createWheel(*v.body, w));
        }
    // These indices follow from the loop above, which creates the front pair first.
    v.steered = {0, 1};
    v.driven = {2, 3};
    return v;
}

inline void run(PhysicsWorld& world, float seconds) {
    // Rounds instead of truncating, so a quotient just below a whole number does not lose a step.
    int steps = static_cast<int>(std::lround(seconds / kGameStep));
    for (int i = 0; i < steps; ++i) world.step(kGameStep);
}

// Planar distance, ignoring height.
inline float planar(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace rigs

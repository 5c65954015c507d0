#pragma once
// Rotations for a left-handed world: x right, y up, z forward, angles in degrees.
// A positive turn about y swings forward towards right; about x, forward towards down;
// about z, right towards up.
//
// Euler angles (x, y, z) apply z first, then x, then y: fromEuler(e) == qy * qx * qz.
// So y is the heading, x the pitch (positive = nose down) and z the roll.
#include "common/vec.h"

// For angles worked out in radians by the standard library.
inline constexpr float kDegreesPerRadian = 57.2957795f;

Quat angleAxis(float degrees, Vec3 axis);

Quat fromEuler(Vec3 degrees);
Quat fromEuler(float x, float y, float z);
// Each angle comes back in [0, 360); x always reads as a pitch within +-90 (so 0..90 or 270..360).
// Looking straight up or down, the roll is folded into the heading and z reads 0.
Vec3 toEuler(Quat q);
// The y Euler angle, in [0, 360).
float heading(Quat q);

// Composition: (a * b) * v == a * (b * v), i.e. b applies first.
Quat operator*(Quat a, Quat b);
// Rotates v; q is expected to be unit length.
Vec3 operator*(Quat q, Vec3 v);
Quat inverse(Quat q);
// Zero-length input yields identity so callers never carry NaNs forward.
Quat normalized(Quat q);
float dot(Quat a, Quat b);

// Normalised linear blend along the shorter arc; t is clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);

// Rotation whose +z points along forward and whose +y is as close to up as possible.
// Zero forward gives identity; forward parallel to up gives the shortest turn from +z.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

Vec3 forwardOf(Quat q);
Vec3 rightOf(Quat q);
Vec3 upOf(Quat q);

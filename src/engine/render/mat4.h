#pragma once
// Column-major 4x4 matrices for the renderer. The world is left-handed (x right, y up, z forward)
// and so is camera space: a camera looks along its +z, which maps straight onto GL's clip space.
#include "common/rotation.h"
#include "common/vec.h"

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3 transformPoint(const Mat4& m, Vec3 p);  // with the perspective divide
// Translation, then rotation, then scale applied to a point: T * R * S.
Mat4 composeTRS(Vec3 position, Quat rotation, Vec3 scale);
// The inverse of a rigid pose (no scale).
Mat4 viewFromPose(Vec3 position, Quat rotation);
// Vertical field of view in degrees; depth maps near..far to -1..1.
Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
// Half-height `size`; x spans size * aspect either side.
Mat4 orthographic(float size, float aspect, float nearZ, float farZ);
// An orthographic box: x in [-halfX, halfX], y in [-halfY, halfY], z in [nearZ, farZ].
Mat4 orthoBox(float halfX, float halfY, float nearZ, float farZ);

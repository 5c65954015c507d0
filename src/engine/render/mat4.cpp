/*
 * Builds and multiplies the renderer's matrices for column vectors, so in a * b the matrix b acts
 * on a point first. Poses become world or view matrices from the rotated unit axes. A new matrix
 * is the identity, so the builders write only the entries that differ.
 */
#include "engine/render/mat4.h"

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 transformPoint(const Mat4& m, Vec3 p) {
    float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    float z = m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3);
    float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    // An affine matrix leaves w at 1 and needs no division; at w = 0 there is no finite point, so
    // x, y, z return undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Mat4 composeTRS(Vec3 p, Quat q, Vec3 s) {
    Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
    Mat4 r;
    r.at(0, 0) = ax.x * s.x, r.at(1, 0) = ax.y * s.x, r.at(2, 0) = ax.z * s.x;
    r.at(0, 1) = ay.x * s.y, r.at(1, 1) = ay.y * s.y, r.at(2, 1) = ay.z * s.y;
    r.at(0, 2) = az.x * s.z, r.at(1, 2) = az.y * s.z, r.at(2, 2) = az.z * s.z;
    r.at(0, 3) = p.x, r.at(1, 3) = p.y, r.at(2, 3) = p.z;
    return r;
}

Mat4 viewFromPose(Vec3 p, Quat q) {
    Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
    Mat4 r;
    // A rotation's inverse is its transpose, so the axes fill rows here, and the last column sends
    // p itself to the origin.
    r.at(0, 0) = ax.x, r.at(0, 1) = ax.y, r.at(0, 2) = ax.z, r.at(0, 3) = -dot(ax, p);
    r.at(1, 0) = ay.x, r.at(1, 1) = ay.y, r.at(1, 2) = ay.z, r.at(1, 3) = -dot(ay, p);
    r.at(2, 0) = az.x, r.at(2, 1) = az.y, r.at(2, 2) = az.z, r.at(2, 3) = -dot(az, p);
    return r;
}

Mat4 perspective(float fovY, float aspect, float n, float f) {
    // Dividing by 360 halves the angle and turns it into radians: 90 degrees gives t = 1.
    float t = 1.0f / std::tan(fovY * 3.14159265f / 360.0f);
    Mat4 r;
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // With n = 1 and f = 3 the two terms are 2 and -3: z = 1 gives -1, and z = 3 gives 3, divided
    // by w = 3 to 1.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
}

Mat4 orthoBox(float hx, float hy, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 1 / hx;
    r.at(1, 1) = 1 / hy;
    r.at(2, 2) = 2 / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 orthographic(float size, float aspect, float n, float f) { return orthoBox(size * aspect, size, n, f); }

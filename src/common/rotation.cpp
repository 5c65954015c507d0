#include "common/rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Past this |sin(pitch)| the heading and roll terms are too small to separate in float precision
// (about 0.06 degrees from straight up or down).
constexpr double kGimbalSin = 0.9999995;

float wrap360(double degrees) {
    auto r = static_cast<float>(std::fmod(degrees, 360.0));
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative rounds to exactly 360 in float.
    if (r >= 360.0f) r -= 360.0f;
    return r + 0.0f;  // folds -0 into +0
}

Quat fromColumns(Vec3 r, Vec3 u, Vec3 f) {
    // Matrix columns are the images of x, y, z; element m_ij is row i of column j.
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    // Divide by the largest component to keep the result accurate for every orientation.
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = s / 4;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = s / 4;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = s / 4;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = s / 4;
    }
    return normalized(Quat{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           static_cast<float>(w)});
}

// Shortest turn taking +z onto unit vector f.
Quat fromForward(Vec3 f) {
    const Vec3 z = Vec3::forward();
    const float c = dot(z, f);
    if (c < -0.999999f) return Quat{0, 1, 0, 0};  // any half turn works; about up keeps the roof up
    const Vec3 a = cross(z, f);
    return normalized(Quat{a.x, a.y, a.z, 1.0f + c});
}

}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return Quat::identity();
    const double half = degrees * kDegToRad * 0.5;
    const auto s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quat fromEuler(float x, float y, float z) {
    return angleAxis(y, Vec3::up()) * angleAxis(x, Vec3::right()) * angleAxis(z, Vec3::forward());
}

Quat fromEuler(Vec3 degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }

Vec3 toEuler(Quat q) {
    q = normalized(q);
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // For R = Ry(b) Rx(a) Rz(c): m12 = -sin a, (m02, m22) = cos a (sin b, cos b),
    // (m10, m11) = cos a (sin c, cos c).
    const double m12 = 2 * (y * z - w * x);
    const double m02 = 2 * (x * z + w * y);
    const double m22 = 1 - 2 * (x * x + y * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double sinPitch = std::clamp(-m12, -1.0, 1.0);
    if (std::abs(sinPitch) < kGimbalSin) {
        return {wrap360(std::asin(sinPitch) * kRadToDeg), wrap360(std::atan2(m02, m22) * kRadToDeg),
                wrap360(std::atan2(m10, m11) * kRadToDeg)};
    }
    // Straight down, (m00, m01) = (cos(b - c), sin(b - c)); straight up, (cos(b + c), -sin(b + c)).
    // Only that sum or difference is defined, so it all goes to the heading.
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m01 = 2 * (x * y - w * z);
    const double b = sinPitch > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    return {sinPitch > 0 ? 90.0f : 270.0f, wrap360(b * kRadToDeg), 0.0f};
}

float heading(Quat q) { return toEuler(q).y; }

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // q v q^-1 expanded; cheaper than two quaternion products.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat inverse(Quat q) {
    const float n = dot(q, q);
    if (n <= 0) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat normalized(Quat q) {
    const float n = std::sqrt(dot(q, q));
    if (!(n > 1e-12f)) return Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; pick the sign that keeps the blend on the short way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const float s = 1.0f - t;
    return normalized({a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t});
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return Quat::identity();
    const Vec3 r = cross(up, f);
    // Relative test so a short but valid up vector still works; a zero up lands here too.
    if (r.lengthSquared() <= 1e-10f * up.lengthSquared()) return fromForward(f);
    const Vec3 rn = r.normalized();
    return fromColumns(rn, cross(f, rn), f);
}

Vec3 forwardOf(Quat q) { return q * Vec3::forward(); }
Vec3 rightOf(Quat q) { return q * Vec3::right(); }
Vec3 upOf(Quat q) { return q * Vec3::up(); }

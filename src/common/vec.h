/*
 * Small aggregates passed by value, whose arithmetic returns new values, so operands change only
 * through the compound assignments of Vec3. Member defaults make a fresh vector or rectangle all
 * zeros, a Quat the identity and a Color opaque white. Equality throughout is exact and component
 * by component, with no tolerance for rounding.
 */
#pragma once
// Plain value types shared by the game and the engine: world units are metres, angles degrees.
#include <cmath>

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A length this close to zero gives no usable direction, so the zero vector comes back and
        // callers cannot count on length 1. For example, (3, 0, 4) has length 5 and becomes (0.6,
        // 0, 0.8).
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    // Operand order sets the sign: right cross up gives (0, 0, 1), which is forward, and swapping
    // them gives its negative.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scaleEach(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Unit quaternion; identity by default.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    // A quaternion and its negation describe the same rotation but compare unequal here.
    friend constexpr bool operator==(Quat, Quat) = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
};

// Linear RGBA, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color, Color) = default;
};

// Screen rectangle in pixels, origin bottom-left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool contains(Vec2 p) const {
        // All four edges count as inside, so a point on the border shared by two touching
        // rectangles is in both.
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

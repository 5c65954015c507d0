#include "common/interp.h"

// Written with comparisons rather than std::clamp so a NaN t reads as 0 instead of leaking through.
float clamp01(float t) {
    if (!(t > 0.0f)) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t;
}

float Lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

Color Lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

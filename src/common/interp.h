#pragma once
// Blends whose parameter is clamped to [0, 1], so overshooting timers never extrapolate.
#include "common/vec.h"

float clamp01(float t);
float Lerp(float a, float b, float t);
// Where v sits between a and b, clamped to [0, 1]; 0 when a == b, which has no meaningful answer.
float InverseLerp(float a, float b, float v);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
// Component-wise, alpha included.
Color Lerp(Color a, Color b, float t);

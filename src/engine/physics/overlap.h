#pragma once
// Internal to the physics core: whether a trigger's convex shape and a collider's overlap, as
// Bullet's GJK sees them (core shapes within their margins), with a cheap answer for boxes that
// are plainly apart or plainly one within the other.
#include "engine/physics/bullet_include.h"

namespace physics::detail {

// GJK on the core shapes: overlapping when closer than their margins together.
bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb);

enum class BoxVerdict { Apart, Overlap, Unsure };
// Two boxes (half extents with margin, margins) by their face axes: Apart when a face axis
// separates them by more than `clearance`, Overlap when b's centre lies that far inside a's
// core, else Unsure. GJK agrees with either sure verdict far beyond its own tolerance.
BoxVerdict boxVerdict(const btVector3& halfA, float marginA, const btTransform& ta, const btVector3& halfB,
                      const btTransform& tb, float clearance);

// convexOverlap, skipping GJK where two boxes give a sure verdict.
bool shapesOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb);

}  // namespace physics::detail

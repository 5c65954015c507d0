/*
 * Pulls in the Bullet headers the physics core needs and converts between the engine's vector and
 * quaternion types and Bullet's single-precision ones.
 */
#pragma once
// Internal to the physics core: Bullet's headers are third-party and not warning-clean under our flags.
#pragma GCC system_header

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "common/vec.h"

#if defined(BT_USE_DOUBLE_PRECISION)
#error "The physics core expects Bullet's single-precision build"
#endif

namespace physics::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
// The arguments swap places because btTransform takes the rotation first. The result rotates a
// point by q, then moves it by p.
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace physics::detail

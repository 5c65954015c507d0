#include "engine/physics/overlap.h"

#include <cmath>

namespace physics::detail {

bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return res.distance < a->getMargin() + b->getMargin();
    return res.status == btGjkEpaSolver2::sResults::Penetrating || res.status == btGjkEpaSolver2::sResults::GJK_Failed;
}

BoxVerdict boxVerdict(const btVector3& halfA, float marginA, const btTransform& ta, const btVector3& halfB,
                      const btTransform& tb, float clearance) {
    // b in a's frame: its centre and its axes as columns.
    const btVector3 c = ta.invXform(tb.getOrigin());
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());
    bool centreInCore = true;
    for (int i = 0; i < 3; ++i) {
        const float reachB = std::fabs(r[i][0]) * halfB[0] + std::fabs(r[i][1]) * halfB[1] + std::fabs(r[i][2]) * halfB[2];
        if (std::fabs(c[i]) > halfA[i] + reachB + clearance) return BoxVerdict::Apart;
        centreInCore = centreInCore && std::fabs(c[i]) < halfA[i] - marginA - clearance;
    }
    for (int j = 0; j < 3; ++j) {
        const float reachA = std::fabs(r[0][j]) * halfA[0] + std::fabs(r[1][j]) * halfA[1] + std::fabs(r[2][j]) * halfA[2];
        const float centre = c[0] * r[0][j] + c[1] * r[1][j] + c[2] * r[2][j];
        if (std::fabs(centre) > halfB[j] + reachA + clearance) return BoxVerdict::Apart;
    }
    // b's core holds its centre, which lies in a's core: the cores meet.
    return centreInCore ? BoxVerdict::Overlap : BoxVerdict::Unsure;
}

bool shapesOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    // A centimetre: GJK's answers are good to far less than that.
    constexpr float kClearance = 0.01f;
    if (a->getShapeType() == BOX_SHAPE_PROXYTYPE && b->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* boxA = static_cast<const btBoxShape*>(a);
        const auto* boxB = static_cast<const btBoxShape*>(b);
        switch (boxVerdict(boxA->getHalfExtentsWithMargin(), boxA->getMargin(), ta, boxB->getHalfExtentsWithMargin(), tb,
                           kClearance)) {
        case BoxVerdict::Apart: return false;
        case BoxVerdict::Overlap: return true;
        case BoxVerdict::Unsure: break;
        }
    }
    return convexOverlap(a, ta, b, tb);
}

}  // namespace physics::detail

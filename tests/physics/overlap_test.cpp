// The trigger overlap's quick verdicts for two boxes against Bullet's GJK on thousands of random
// pairs: rotated, of every size from a wheel's collider to a parking zone, apart, touching, crossing
// and one inside the other.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/overlap.h"

using physics::detail::BoxVerdict;

namespace {

struct Random {
    std::uint32_t seed = 77;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }
    btTransform pose(float spread) {
        btQuaternion q(btVector3(between(-1, 1), between(-1, 1), between(-1, 1)).normalized(), between(-3.14f, 3.14f));
        if (next() < 0.3f) q = btQuaternion(btVector3(0, 1, 0), between(-3.14f, 3.14f));  // upright, as most props are
        return btTransform(q, btVector3(between(-spread, spread), between(-spread, spread), between(-spread, spread)));
    }
    btVector3 half(float lo, float hi) { return btVector3(between(lo, hi), between(lo, hi), between(lo, hi)); }
};

TEST(BoxOverlap, SureVerdictsAgreeWithGjk) {
    Random rnd;
    int apart = 0, overlap = 0, unsure = 0;
    for (int i = 0; i < 6000; ++i) {
        const float spread = i % 3 == 0 ? 1.0f : i % 3 == 1 ? 4.0f : 10.0f;
        btBoxShape a(rnd.half(0.2f, 6)), b(rnd.half(0.1f, 2));
        const btTransform ta = rnd.pose(0), tb = rnd.pose(spread);
        const bool gjk = physics::detail::convexOverlap(&a, ta, &b, tb);
        const BoxVerdict v = physics::detail::boxVerdict(a.getHalfExtentsWithMargin(), a.getMargin(), ta,
                                                         b.getHalfExtentsWithMargin(), tb, 0.01f);
        if (v == BoxVerdict::Apart) {
            ++apart;
            EXPECT_FALSE(gjk) << "pair " << i << " called apart";
        } else if (v == BoxVerdict::Overlap) {
            ++overlap;
            EXPECT_TRUE(gjk) << "pair " << i << " called overlapping";
        } else {
            ++unsure;
        }
        EXPECT_EQ(physics::detail::shapesOverlap(&a, ta, &b, tb), gjk) << "pair " << i;
    }
    // Each verdict is met often, so the agreement above means something.
    EXPECT_GT(apart, 600);
    EXPECT_GT(overlap, 600);
    EXPECT_GT(unsure, 600);
}

TEST(BoxOverlap, NearTouchingIsLeftToGjk) {
    // A zone 6 x 3 x 6 and a 1 m crate sliding out along x: from deep inside, across the face, to
    // clear of it. Within a centimetre of the face either way the quick test gives no verdict.
    btBoxShape zone(btVector3(3, 1.5f, 3)), crate(btVector3(0.5f, 0.5f, 0.5f));
    const btTransform tz = btTransform::getIdentity();
    struct Case {
        float x;
        BoxVerdict want;
    } cases[] = {{0, BoxVerdict::Overlap},     {2.0f, BoxVerdict::Overlap}, {2.95f, BoxVerdict::Unsure},
                 {3.5f, BoxVerdict::Unsure},   {3.505f, BoxVerdict::Unsure}, {3.52f, BoxVerdict::Apart},
                 {-3.6f, BoxVerdict::Apart}};
    for (const Case& c : cases) {
        const btTransform tc(btQuaternion::getIdentity(), btVector3(c.x, 0, 0));
        EXPECT_EQ(physics::detail::boxVerdict(zone.getHalfExtentsWithMargin(), zone.getMargin(), tz,
                                              crate.getHalfExtentsWithMargin(), tc, 0.01f),
                  c.want)
            << "crate at x = " << c.x;
        EXPECT_EQ(physics::detail::shapesOverlap(&zone, tz, &crate, tc), physics::detail::convexOverlap(&zone, tz, &crate, tc))
            << "crate at x = " << c.x;
    }
}

}  // namespace

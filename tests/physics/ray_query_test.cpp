// The core's own ray tests against Bullet's generic ones, and a wheel's gathered neighbourhood
// against a full query, on a field of rotated boxes, spheres, a capsule, a mesh and a moving crate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_include.h"
#include "engine/physics/ray_query.h"
#include "physics/vehicle_rigs.h"

using namespace rigs;
using physics::detail::toBt;

namespace {

struct Field {
    PhysicsWorld world;
    Body* crate = nullptr;
    std::uint32_t seed = 2024;

    float next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The upper 24 bits
        // then fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }

    Field() {
        // The ground spans ±30 while segments start within ±13 and run at most 8, so none can pass
        // beyond its edge.
        makeGround(world, 60, 12, 3, 1, 0.8f);
        BodyDesc d;
        d.isStatic = true;
        for (int i = 0; i < 12; ++i) {
            ColliderDesc c;
            // Indices 3, 7 and 11 become spheres and the others boxes, apart from index 5 below.
            c.shape = i % 4 == 3 ? Shape::sphere(between(0.4f, 1.2f)) : Shape::box({between(0.5f, 3), between(0.3f, 2), between(0.5f, 3)});
            // Index 5 has already drawn its three box sizes by now. Replacing the shape afterwards
            // keeps those draws in the sequence, so the later shapes do not depend on this choice.
            if (i == 5) c.shape = Shape::capsule(0.5f, 2.0f, 0);
            c.position = {between(-12, 12), between(0, 2), between(-12, 12)};
            c.rotation = yawPitch(between(-180, 180), between(-30, 30));
            c.userId = 10 + i;
            d.colliders.push_back(c);
        }
        world.createBody(std::move(d));
        BodyDesc moving;
        moving.mass = 200;
        moving.position = {0, 6, 0};
        moving.rotation = yawPitch(30, 10);
        ColliderDesc box;
        box.shape = Shape::box({2, 1, 2});
        box.userId = 99;
        moving.colliders = {box};
        // The crate is the one dynamic body. It hangs at height 6 until a test steps the world, so
        // the test that never steps sees it at rest in its tilted pose.
        crate = world.createBody(std::move(moving));
    }

    // Bullet's generic test reports an arbitrary point for a segment that starts inside a solid;
    // ours reports none, so the comparison keeps to segments that start outside.
    bool insideASolid(const btVector3& p) {
        // Every object whose bounds hold the point, static ones included (they live in the
        // broadphase only).
        struct Near : btBroadphaseAabbCallback {
            btAlignedObjectArray<const btCollisionObject*> found;
            bool process(const btBroadphaseProxy* proxy) override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY) found.push_back(o);
                return true;
            }
        } near;
        world.bullet().getBroadphase()->aabbTest(p, p, near);
        const auto& objects = near.found;
        for (int i = 0; i < objects.size(); ++i) {
            const auto* c = static_cast<const btCompoundShape*>(objects[i]->getCollisionShape());
            for (int k = 0; k < c->getNumChildShapes(); ++k) {
                const btVector3 local = (objects[i]->getWorldTransform() * c->getChildTransform(k)).invXform(p);
                const btCollisionShape* s = c->getChildShape(k);
                if (s->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                    const btVector3 e = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
                    if (std::fabs(local.x()) <= e.x() && std::fabs(local.y()) <= e.y() && std::fabs(local.z()) <= e.z()) return true;
                } else if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
                    if (local.length() <= static_cast<const btSphereShape*>(s)->getRadius()) return true;
                } else if (s->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
                    const auto* cap = static_cast<const btCapsuleShape*>(s);
                    btVector3 axis(0, 0, 0);
                    axis[cap->getUpAxis()] = std::clamp(local[cap->getUpAxis()], -cap->getHalfHeight(), cap->getHalfHeight());
                    if ((local - axis).length() <= cap->getRadius()) return true;
                }
            }
        }
        return false;
    }

    void segment(btVector3& from, btVector3& to) {
        from = btVector3(between(-13, 13), between(0.5f, 5), between(-13, 13));
        // The vertical range leans downwards, so more segments head for the ground and the shapes
        // than for the sky.
        const btVector3 d(between(-1, 1), between(-1, 0.3f), between(-1, 1));
        // Normalising first makes the length depend on the last draw alone, between 0.3 and 8.
        to = from + d.normalized() * between(0.3f, 8);
    }
};

}  // namespace

// Bullet's convex cast stops within its own tolerance (a few millimetres early) and counts rays
// that pass within about a centimetre of an edge as hits, so a handful of grazes may differ; a
// wrong transform, face or normal would differ on hundreds.
TEST(RayQuery, ExactShapesAgreeWithBulletsGenericRayTest) {
    Field f;
    int hits = 0, mismatches = 0;
    for (int i = 0; i < 4000; ++i) {
        btVector3 from, to;
        f.segment(from, to);
        if (f.insideASolid(from)) continue;
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        f.world.bullet().rayTest(from, to, bullet);
        physics::detail::RayResult ours;
        const bool hit = physics::detail::closestRayHit(*f.world.bullet().getBroadphase(), from, to, {}, nullptr, ours);
        const float length = (to - from).length();
        // Both must first agree on hit or miss. Point, object and normal are compared only when
        // both report a hit, because a miss leaves nothing to compare.
        bool agree = hit == bullet.hasHit();
        if (agree && hit) {
            ++hits;
            // The difference in fractions times the length is a distance along the segment: a 2 m
            // segment may differ by 1 mm + 8 mm = 9 mm. Bullet's normal is normalised so that the
            // dot product is a cosine, and 0.99 allows about 8 degrees.
            agree = std::fabs(ours.fraction - bullet.m_closestHitFraction) * length < 1e-3f + 4e-3f * length &&
                    ours.object == bullet.m_collisionObject && ours.normal.dot(bullet.m_hitNormalWorld.normalized()) > 0.99f;
        }
        if (!agree) ++mismatches;
    }
    EXPECT_GT(hits, 1000) << "the field is dense enough to mean something";
    // Agreed hits alone are counted, and the division is whole: 1550 hits allow 15 mismatches.
    EXPECT_LE(mismatches, hits / 100) << "of " << hits << " hits";
}

// Gathers once per segment, then asks the gathered set and the whole broadphase the same four
// shifted questions. The answers must match although the segment, and sometimes the crate, has
// moved since the gather.
TEST(RayQuery, GatheredNeighbourhoodFindsWhatAFullQueryFinds) {
    Field f;
    rigs::run(f.world, 0.3f);  // the crate is falling through the field
    int hits = 0;
    physics::detail::RayNeighbourhood near;
    for (int i = 0; i < 1500; ++i) {
        btVector3 from, to;
        f.segment(from, to);
        const float margin = 0.4f;
        near.gather(*f.world.bullet().getBroadphase(), from, to, margin, 0.5f, {}, nullptr);
        if (i % 3 == 0) f.world.step();  // the crate moves after gathering, within the mover margin
        for (int k = 0; k < 4; ++k) {
            // The segment moves within the margin, as a wheel's ray does during a step.
            const btVector3 shift(f.between(-0.2f, 0.2f), f.between(-0.2f, 0.2f), f.between(-0.2f, 0.2f));
            physics::detail::RayResult full, gathered;
            const bool a = physics::detail::closestRayHit(*f.world.bullet().getBroadphase(), from + shift, to + shift, {}, nullptr, full);
            const bool b = near.closestHit(from + shift, to + shift, gathered);
            // Stops the test on a disagreement, since the comparisons below read both results and
            // need both to hold a hit.
            ASSERT_EQ(a, b) << "segment " << i << " shift " << k;
            if (!a) continue;
            ++hits;
            EXPECT_EQ(full.object, gathered.object);
            EXPECT_EQ(full.compoundIndex, gathered.compoundIndex);
            EXPECT_NEAR(full.fraction, gathered.fraction, 1e-4f);
            EXPECT_GT(full.normal.dot(gathered.normal), 0.999f);
        }
    }
    EXPECT_GT(hits, 1000);
}

// Wheels of one body gather in one walk of the broadphase; each must get exactly the entries, in
// the same order, that its own gather finds (the order decides ties between touching faces).
TEST(RayQuery, SharedGatherMatchesSeparateGathersEntryForEntry) {
    Field f;
    rigs::run(f.world, 0.3f);
    // An unchecked cast that depends on the world being built with Bullet's dynamic tree
    // broadphase.
    auto& broadphase = static_cast<btDbvtBroadphase&>(*f.world.bullet().getBroadphase());
    using physics::detail::NeighbourhoodRequest;
    using physics::detail::RayNeighbourhood;
    int entries = 0;
    for (int round = 0; round < 200; ++round) {
        // Up to ten rays, more than one batch, some near each other as a rig's wheels are, others apart.
        const int count = 1 + round % 10;
        // The arrays hold ten, which matches the largest count the line above can give: round 9
        // makes 1 + 9 = 10.
        RayNeighbourhood alone[10], shared[10];
        NeighbourhoodRequest requests[10];
        for (int i = 0; i < count; ++i) {
            btVector3 from, to;
            f.segment(from, to);
            // Odd rays replace their random segment with a vertical one of 1.5, starting at most 2
            // away in x and z from the ray before. That ray's request must already be filled in,
            // and index 0 is even, so there is always one to read.
            if (i % 2 == 1) {
                from = requests[i - 1].from + btVector3(f.between(-2, 2), 0, f.between(-2, 2));
                to = from + btVector3(0, -1.5f, 0);
            }
            physics::CastFilter filter;
            if (i % 3 == 2) filter.layerMask = 1u << 2;  // wheels may look for different layers
            // The margin is drawn once and read back for the separate gather. A second draw would
            // give the two gathers different margins and their lists could rightly differ.
            requests[i] = {&shared[i], from, to, f.between(0.05f, 0.6f), 0.5f, filter, nullptr};
            alone[i].gather(broadphase, from, to, requests[i].margin, 0.5f, filter, nullptr);
        }
        RayNeighbourhood::gatherAll(broadphase, requests, count);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " ray " << i);
            // The sizes are asserted first because the loops below index both lists by the length
            // of one.
            ASSERT_EQ(alone[i].triangles.size(), shared[i].triangles.size());
            ASSERT_EQ(alone[i].solids.size(), shared[i].solids.size());
            ASSERT_EQ(alone[i].movers.size(), shared[i].movers.size());
            for (std::size_t k = 0; k < alone[i].triangles.size(); ++k) {
                EXPECT_EQ(alone[i].triangles[k].a, shared[i].triangles[k].a);
                EXPECT_EQ(alone[i].triangles[k].object, shared[i].triangles[k].object);
            }
            for (std::size_t k = 0; k < alone[i].solids.size(); ++k) {
                EXPECT_EQ(alone[i].solids[k].shape, shared[i].solids[k].shape);
                EXPECT_EQ(alone[i].solids[k].compoundIndex, shared[i].solids[k].compoundIndex);
            }
            for (std::size_t k = 0; k < alone[i].movers.size(); ++k)
                EXPECT_EQ(alone[i].movers[k].object, shared[i].movers[k].object);
            // Two empty lists match trivially, so the total is kept to prove that the rays
            // gathered something.
            entries += static_cast<int>(alone[i].triangles.size() + alone[i].solids.size() + alone[i].movers.size());
        }
    }
    EXPECT_GT(entries, 500) << "the rays meet enough of the field to mean something";
}

TEST(RayQuery, ExactTestsOnTheirOwn) {
    struct Case {
        const char* name;
        btVector3 from, d;
        bool hit;
        float fraction;
        btVector3 normal;
    };
    const btVector3 e(1, 2, 3);
    // The box has half extents 1, 2 and 3 about the origin. From y = 5 with a move of -6, the top
    // face at 2 is reached after 3 of 6, a fraction of 0.5. "Short" ends at y = 3, above that
    // face, and "ParallelOutside" has zero movement in x and y, which a slab test must not divide
    // by blindly.
    const Case boxes[] = {
        {"FromAbove", {0, 5, 0}, {0, -6, 0}, true, 0.5f, {0, 1, 0}},
        {"FromBelowSide", {0, -4, 0}, {0, 4, 0}, true, 0.5f, {0, -1, 0}},
        {"AlongX", {-3, 0, 0}, {4, 0, 0}, true, 0.5f, {-1, 0, 0}},
        {"Short", {0, 5, 0}, {0, -2, 0}, false, 0, {}},
        {"Beside", {1.5f, 5, 0}, {0, -10, 0}, false, 0, {}},
        {"FromInside", {0, 0, 0}, {0, -10, 0}, false, 0, {}},
        {"ParallelOutside", {0, 2.5f, -5}, {0, 0, 10}, false, 0, {}},
    };
    for (const Case& c : boxes) {
        float fraction = -1;
        btVector3 n(0, 0, 0);
        EXPECT_EQ(physics::detail::rayBox(c.from, c.d, e, 1, fraction, n), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-6f) << c.name;
        EXPECT_TRUE(n == c.normal) << c.name;
    }
    float fraction = -1;
    btVector3 n;
    // A unit sphere entered from z = -5 is met at z = -1, which is 4 of 10 units. The same ray
    // with a limit of 0.3 must then miss.
    ASSERT_TRUE(physics::detail::raySphere({0, 0, -5}, {0, 0, 10}, 1, 1, fraction, n));
    EXPECT_NEAR(fraction, 0.4f, 1e-6f);
    EXPECT_NEAR(n.z(), -1, 1e-6f);
    EXPECT_FALSE(physics::detail::raySphere({0, 0, -5}, {0, 0, 10}, 1, 0.3f, fraction, n)) << "beyond the best so far";
    ASSERT_TRUE(physics::detail::rayTriangle({0.2f, 1, 0.2f}, {0, -2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, fraction, n));
    EXPECT_NEAR(fraction, 0.5f, 1e-6f);
    EXPECT_NEAR(n.y(), 1, 1e-6f) << "faces the segment's start, whichever way the triangle winds";
    // The point lies in the triangle's plane but beyond its slanted edge: 0.8 + 0.8 exceeds 1,
    // where 0.2 + 0.2 above did not.
    EXPECT_FALSE(physics::detail::rayTriangle({0.8f, 1, 0.8f}, {0, -2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, fraction, n));
}

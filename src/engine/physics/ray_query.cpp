/*
 * Finds the nearest hit of a segment on Bullet objects in two ways. closestRayHit walks the
 * broadphase and tests each object it reaches, while a RayNeighbourhood first gathers what lies
 * near a segment and closestHit then tests against those lists alone. Both share one filter and
 * the same per-shape tests. The RayResult ties the tests together: its fraction is the upper limit
 * for the next test, so it shrinks as nearer hits turn up. A neighbourhood has to be gathered
 * before it is queried, and it holds pointers to objects and shapes, so it must be gathered again
 * once any of those are destroyed or replaced.
 */
#include "engine/physics/ray_query.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_include.h"

namespace physics {

namespace detail {
// Body befriends this struct, which is how the free functions here reach its private layer bits
// and compound-to-collider mapping.
struct BodyAccess {
    static std::uint32_t bodyLayers(const Body& b) { return b.layerBits_; }
    static int childOf(const Body& b, int compoundIndex) { return b.childFromCompound(compoundIndex); }
};

// Slab test in the box's own frame: tmin is the latest entry over the three axes, tmax the
// earliest exit. Fractions are parts of d, which need not be unit length. With e = (1,1,1), a =
// (-3,0,0) and d = (4,0,0), the x slab gives t1 = 0.5 and t2 = 1, so the hit is at 0.5 with normal
// (-1,0,0). The outputs are written only on a hit.
bool rayBox(const btVector3& a, const btVector3& d, const btVector3& e, float maxFraction, float& fraction,
            btVector3& normal) {
    float tmin = 0, tmax = maxFraction;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces cannot be divided by d[i]. It either lies
        // outside them for good, or they put no limit on it.
        if (std::fabs(d[i]) < 1e-12f) {
            if (a[i] < -e[i] || a[i] > e[i]) return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-e[i] - a[i]) * inv, t2 = (e[i] - a[i]) * inv;
        // Sign of the face entered: the low face unless the swap below shows that the segment
        // travels towards negative i.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            side = s;
        }
        // Starting tmax at maxFraction also drops boxes that begin beyond the best hit so far; one
        // entered at exactly maxFraction still counts.
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // No face was entered after the start, so the segment begins inside the box or on its surface,
    // which counts as no hit.
    if (axis < 0) return false;
    fraction = tmin;
    normal.setZero();
    normal[axis] = side;
    return true;
}

// Solves |a + t*d| = radius for the smaller t, with b as half the usual linear term. For a =
// (-3,0,0), d = (4,0,0) and radius 1: dd = 16, c = 8, b = -12, disc = 16, so t = (12 - 4) / 16 =
// 0.5.
bool raySphere(const btVector3& a, const btVector3& d, float radius, float maxFraction, float& fraction,
               btVector3& normal) {
    const float dd = d.length2();
    const float c = a.length2() - radius * radius;
    // c <= 0 means the start is inside or on the sphere, which is no hit, as with boxes. The dd
    // check keeps a zero-length segment out of the division.
    if (dd < 1e-24f || c <= 0) return false;
    const float b = a.dot(d);
    const float disc = b * b - dd * c;
    // From outside, b >= 0 means the segment does not approach the centre, so it cannot enter.
    if (b >= 0 || disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / dd;
    if (t >= maxFraction) return false;
    fraction = t;
    normal = (a + d * t).normalized();
    return true;
}
}  // namespace detail

namespace {

// The mask keeps the shift defined for any int: layer 32 wraps to bit 0.
constexpr std::uint32_t layerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Bullet's closest-hit callback for a triangle mesh, kept to the nearest triangle.
class MeshHit final : public btTriangleRaycastCallback {
public:
    // Seeding the base class with the best fraction so far makes it pass over triangles that are
    // not nearer, so hit stays false unless this mesh improves the result.
    MeshHit(const btVector3& from, const btVector3& to, float best) : btTriangleRaycastCallback(from, to) {
        m_hitFraction = best;
    }
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        normal = n;
        hit = true;
        // Bullet stores the returned value as the new limit, so the last triangle reported is the
        // nearest one and its normal is the one kept.
        return fraction;
    }
    btVector3 normal{0, 0, 0};
    bool hit = false;
};

// Whether a cast may see this object at all; `body` is set for rigid bodies.
bool accepts(const btCollisionObject* obj, const CastFilter& filter, const btCollisionObject* ignore, const Body*& body) {
    body = nullptr;
    if (obj == ignore) return false;
    // The user pointer holds a Trigger on ghost objects and a Body on the rest, so the type has to
    // be checked before either cast.
    if (obj->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) {
        if (!filter.includeTriggers) return false;
        const auto* t = static_cast<const Trigger*>(obj->getUserPointer());
        return t && (filter.layerMask & layerBit(t->layer()));
    }
    body = static_cast<const Body*>(obj->getUserPointer());
    // This is a coarse test on the body's combined layer bits; forEachChild repeats it for each
    // collider, since one body can mix layers.
    return body && body != filter.ignore && (detail::BodyAccess::bodyLayers(*body) & filter.layerMask);
}

// Calls `f(shape, worldTransform, compoundIndex)` for each child the filter lets through.
template <class F>
void forEachChild(const btCollisionObject* obj, const Body* body, const CastFilter& filter, F&& f) {
    const btTransform& t = obj->getWorldTransform();
    const btCollisionShape* shape = obj->getCollisionShape();
    if (!shape->isCompound()) {
        // A lone shape has no compound index, so -1 is passed on.
        f(shape, t, -1);
        return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        // Triggers arrive with a null body; accepts has already checked their layer.
        if (body) {
            const int child = detail::BodyAccess::childOf(*body, i);
            // The index from the compound is not the collider index, so it is mapped first. A
            // negative result has no collider behind it and is skipped.
            if (child < 0 || !(filter.layerMask & layerBit(body->collider(child).layer))) continue;
        }
        f(compound->getChildShape(i), t * compound->getChildTransform(i), i);
    }
}

void accept(detail::RayResult& r, const btCollisionObject* obj, int compoundIndex, float fraction, const btVector3& normal) {
    r.fraction = fraction;
    // A near-zero normal is passed on as it is, because normalising it would divide by almost
    // nothing.
    r.normal = normal.length2() > 1e-12f ? normal.normalized() : normal;
    r.object = obj;
    r.compoundIndex = compoundIndex;
}

void testShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& w, int compoundIndex,
               const btVector3& from, const btVector3& to, detail::RayResult& result) {
    // Each case must beat this fraction to replace the result.
    const float best = result.fraction;
    float fraction = 0;
    btVector3 n;
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // Multiplying a vector by the basis from the left applies the transpose, which for a
        // rotation is the inverse. The transform is rigid, so a fraction found in the shape's
        // frame holds unchanged in world space and only the normal has to be rotated back.
        const btVector3 a = w.invXform(from), d = (to - from) * w.getBasis();
        // Bullet stores box extents with the collision margin taken off; this call adds it back,
        // giving the full box.
        const btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        if (detail::rayBox(a, d, e, best, fraction, n)) accept(result, obj, compoundIndex, fraction, w.getBasis() * n);
        return;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const btVector3 a = w.invXform(from), d = (to - from) * w.getBasis();
        const float r = static_cast<const btSphereShape*>(shape)->getRadius();
        if (detail::raySphere(a, d, r, best, fraction, n)) accept(result, obj, compoundIndex, fraction, w.getBasis() * n);
        return;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        const btVector3 a = w.invXform(from), b = w.invXform(to);
        MeshHit cb(a, b, best);
        const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(shape))->performRaycast(&cb, a, b);
        if (cb.hit) accept(result, obj, compoundIndex, cb.m_hitFraction, w.getBasis() * cb.normal);
        return;
    }
    // Shapes without a case of their own, such as capsules and cylinders, go through Bullet's
    // general ray test, which works in world space and returns a world normal.
    default: {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_closestHitFraction = best;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), shape, w, cb);
        if (cb.hasHit() && cb.m_closestHitFraction < best) accept(result, obj, compoundIndex, cb.m_closestHitFraction, cb.m_hitNormalWorld);
        return;
    }
    }
}

void testObject(const btCollisionObject* obj, const Body* body, const CastFilter& filter, const btVector3& from,
                const btVector3& to, detail::RayResult& result) {
    forEachChild(obj, body, filter, [&](const btCollisionShape* shape, const btTransform& w, int index) {
        testShape(obj, shape, w, index, from, to, result);
    });
}

// Broadphase callback that tests each reached object at once. The walk covers the full segment
// throughout; only the shape tests tighten, through result_.fraction.
class Query final : public btBroadphaseRayCallback {
public:
    Query(const btVector3& from, const btVector3& to, const CastFilter& filter, const btCollisionObject* ignore,
          detail::RayResult& result)
        : from_(from), to_(to), filter_(filter), ignore_(ignore), result_(result) {
        // Bullet's tree walk reads the inverse direction, signs and length from these base class
        // fields, so they must be filled before rayTest. The direction is normalised, so from and
        // to have to differ.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // A hit at the very start cannot be beaten, so the remaining objects are not tested.
        if (result_.fraction <= 0) return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* body = nullptr;
        if (accepts(obj, filter_, ignore_, body)) testObject(obj, body, filter_, from_, to_, result_);
        return true;
    }

private:
    btVector3 from_, to_;
    const CastFilter& filter_;
    const btCollisionObject* ignore_;
    detail::RayResult& result_;
};

// Triangles of a static mesh inside a box, stored in world space.
class TriangleGatherer final : public btTriangleCallback {
public:
    TriangleGatherer(std::vector<detail::RayNeighbourhood::Triangle>& out, const btTransform& w,
                     const btCollisionObject* obj, int compoundIndex)
        : out_(out), w_(w), obj_(obj), index_(compoundIndex) {}
    // The vertices come in the mesh's frame and are moved to world space here, which spares each
    // later query a transform.
    void processTriangle(btVector3* v, int, int) override { out_.push_back({w_ * v[0], w_ * v[1], w_ * v[2], obj_, index_}); }

private:
    std::vector<detail::RayNeighbourhood::Triangle>& out_;
    const btTransform& w_;
    const btCollisionObject* obj_;
    int index_;
};

// Sorts what the walk reaches into the neighbourhood's three lists: static meshes become
// triangles, other static shapes become solids, and objects that can move are only noted as
// movers.
class Gatherer final : public btBroadphaseAabbCallback {
public:
    Gatherer() = default;
    Gatherer(detail::RayNeighbourhood& n, const btVector3& lo, const btVector3& hi, const btVector3& from,
             const btVector3& to, float margin, const CastFilter& filter, const btCollisionObject* ignore)
        : n_(&n), lo_(lo), hi_(hi), from_(from), to_(to), margin_(margin), filter_(&filter), ignore_(ignore) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* body = nullptr;
        if (!accepts(obj, *filter_, ignore_, body)) return true;
        // A mover may change pose between the gather and a query, so its shapes are not unpacked
        // here; closestHit reads its transform at the time of the query.
        if (!obj->isStaticObject()) {
            n_->movers.push_back({obj, body});
            return true;
        }
        forEachChild(obj, body, *filter_, [&](const btCollisionShape* shape, const btTransform& w, int index) {
            if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                // The segment's box in the mesh's own frame, grown by the margin.
                btVector3 a = w.invXform(from_), b = w.invXform(to_);
                btVector3 lo = a, hi = a;
                lo.setMin(b);
                hi.setMax(b);
                const btVector3 m(margin_, margin_, margin_);
                TriangleGatherer cb(n_->triangles, w, obj, index);
                static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, lo - m, hi + m);
                return;
            }
            btVector3 smin, smax;
            shape->getAabb(w, smin, smax);
            // The walk covers the wider box with the mover margin, so static shapes reached only
            // because of that margin are dropped here.
            if (TestAabbAgainstAabb2(smin, smax, lo_, hi_)) n_->solids.push_back({shape, w, obj, index});
        });
        return true;
    }

private:
    detail::RayNeighbourhood* n_ = nullptr;
    btVector3 lo_, hi_, from_, to_;
    float margin_ = 0;
    const CastFilter* filter_ = nullptr;
    const btCollisionObject* ignore_ = nullptr;
};

// Several gathers in one walk of the broadphase. A leaf that the walk for the boxes' union reaches
// goes to each gather whose own box it meets: exactly the leaves, in the same order, that each
// gather's own walk would have reached, since every node's volume holds its children's.
class SharedGatherer final : public btBroadphaseAabbCallback {
public:
    SharedGatherer(const Gatherer* parts, const btDbvtVolume* bounds, int count)
        : parts_(parts), bounds_(bounds), count_(count) {}
    bool process(const btBroadphaseProxy* proxy) override {
        // This cast holds only for proxies of a btDbvtBroadphase, which is why gatherAll asks for
        // that type and gather does not.
        const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
        for (int i = 0; i < count_; ++i)
            if (Intersect(leaf->volume, bounds_[i])) const_cast<Gatherer&>(parts_[i]).process(proxy);
        return true;
    }

private:
    const Gatherer* parts_;
    const btDbvtVolume* bounds_;
    int count_;
};

// The broadphase box a gather walks, and the narrower box solids are kept from.
struct GatherBoxes {
    btVector3 lo, hi;          // segment's box grown by the margin
    btVector3 walkLo, walkHi;  // and by the mover margin
};
// For a segment from (0,0,0) to (0,-1,0) with margin 0.1 and moverMargin 0.5, lo is
// (-0.1,-1.1,-0.1) and walkLo is (-0.6,-1.6,-0.6).
GatherBoxes gatherBoxes(const btVector3& from, const btVector3& to, float margin, float moverMargin) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 m(margin, margin, margin), mm(moverMargin, moverMargin, moverMargin);
    return {lo - m, hi + m, lo - m - mm, hi + m + mm};
}

}  // namespace

bool detail::closestRayHit(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                           const CastFilter& filter, const btCollisionObject* ignore, RayResult& result) {
    // The reset must come before the walk, since the tests take their first limit from
    // result.fraction.
    result = {};
    Query q(from, to, filter, ignore, result);
    broadphase.rayTest(from, to, q);
    return result.object != nullptr;
}

// Intersects the segment with the triangle's plane, then checks that the point lies within all
// three edges. For a = (0,0,0), b = (0,0,1), c = (1,0,0), n is (0,1,0); from (0.2,1,0.2) along
// (0,-2,0), toA = -1 and along = -2, so t = 0.5.
bool detail::rayTriangle(const btVector3& from, const btVector3& d, const btVector3& a, const btVector3& b,
                         const btVector3& c, float maxFraction, float& fraction, btVector3& normal) {
    btVector3 n = (b - a).cross(c - a);
    // Both values carry the length of n, which cancels in the division. A triangle without area
    // has n = 0 and is rejected through along.
    const float toA = n.dot(a - from), along = n.dot(d);
    // The segment has to cross the plane, from either side.
    if (along == 0 || toA * along <= 0) return false;
    const float t = toA / along;
    if (t >= maxFraction || t >= 1) return false;
    const btVector3 p = from + d * t;
    // Each edge product divided by n.length2() is the point's weight for one corner, so scaling by
    // it lets weights down to -0.0001 pass at any triangle size. Without that slack, rounding
    // could let a segment slip between two triangles that share an edge.
    const float tolerance = n.length2() * -0.0001f;
    if ((a - p).cross(b - p).dot(n) < tolerance || (b - p).cross(c - p).dot(n) < tolerance ||
        (c - p).cross(a - p).dot(n) < tolerance)
        return false;
    fraction = t;
    // Flipped when needed so that the normal faces the start of the segment, whichever way the
    // triangle is wound.
    normal = (along > 0 ? -n : n).normalized();
    return true;
}

void detail::RayNeighbourhood::gather(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                                      float margin, float moverMargin, const CastFilter& filter,
                                      const btCollisionObject* ignore) {
    // This runs first because it empties the lists and stores the filter that the gatherer below
    // points to.
    begin(filter, ignore);
    const GatherBoxes box = gatherBoxes(from, to, margin, moverMargin);
    Gatherer g(*this, box.lo, box.hi, from, to, margin, filter_, ignore);
    broadphase.aabbTest(box.walkLo, box.walkHi, g);
}

void detail::RayNeighbourhood::begin(const CastFilter& filter, const btCollisionObject* ignore) {
    // Clearing a vector keeps its capacity, so repeated gathers can reuse the storage.
    triangles.clear();
    solids.clear();
    movers.clear();
    // Kept as a copy because closestHit applies it again to the colliders of movers.
    filter_ = filter;
    ignore_ = ignore;
}

// Fills many neighbourhoods with fewer tree walks, up to eight requests to a walk: ten requests
// make one batch of eight and one of two. Requests in a batch need different targets, or their
// results would mix in the same lists.
void detail::RayNeighbourhood::gatherAll(btDbvtBroadphase& broadphase, const NeighbourhoodRequest* requests, int count) {
    constexpr int kBatch = 8;
    Gatherer parts[kBatch];
    btDbvtVolume bounds[kBatch];
    for (int first = 0; first < count; first += kBatch) {
        const int n = std::min(kBatch, count - first);
        btVector3 lo, hi;
        for (int i = 0; i < n; ++i) {
            const NeighbourhoodRequest& r = requests[first + i];
            r.into->begin(r.filter, r.ignore);
            const GatherBoxes box = gatherBoxes(r.from, r.to, r.margin, r.moverMargin);
            parts[i] = Gatherer(*r.into, box.lo, box.hi, r.from, r.to, r.margin, r.into->filter_, r.ignore);
            bounds[i] = btDbvtVolume::FromMM(box.walkLo, box.walkHi);
            // The first box seeds the union, since lo and hi have no value before it.
            if (i == 0) {
                lo = box.walkLo;
                hi = box.walkHi;
            }
            lo.setMin(box.walkLo);
            hi.setMax(box.walkHi);
        }
        // With one request the union is its own box, so the check per leaf would add nothing.
        if (n == 1) {
            broadphase.aabbTest(lo, hi, parts[0]);
            continue;
        }
        SharedGatherer shared(parts, bounds, n);
        broadphase.aabbTest(lo, hi, shared);
    }
}

// Can be called many times for one gather. It sees only what was gathered, so the segment should
// stay within the gathered region, and a mover that was outside the walked box at that time is not
// found.
bool detail::RayNeighbourhood::closestHit(const btVector3& from, const btVector3& to, RayResult& result) const {
    result = {};
    const btVector3 d = to - from;
    float fraction = 0;
    btVector3 n;
    for (const Triangle& t : triangles)
        if (rayTriangle(from, d, t.a, t.b, t.c, result.fraction, fraction, n)) accept(result, t.object, t.compoundIndex, fraction, n);
    for (const Solid& s : solids) testShape(s.object, s.shape, s.world, s.compoundIndex, from, to, result);
    // Movers come last, limited by the nearest static hit, and go through the layer filter again
    // for each collider.
    for (const Mover& m : movers) testObject(m.object, m.body, filter_, from, to, result);
    return result.object != nullptr;
}

}  // namespace physics

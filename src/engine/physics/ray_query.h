#pragma once
// Internal to the physics core: the closest hit along a segment. Boxes and spheres, which make up
// the grounds, walls and props, are intersected exactly; triangle meshes go through their own
// bounding-volume tree, and only other convex shapes fall back to Bullet's generic convex cast.
#include <vector>

#include "engine/physics/bullet_include.h"
#include "engine/physics/physics_world.h"

namespace physics::detail {

struct RayResult {
    float fraction = 1;
    btVector3 normal{0, 0, 0};  // world space, unit length, facing the segment's start
    const btCollisionObject* object = nullptr;
    int compoundIndex = -1;  // child of the body's compound that was hit; -1 for a trigger
};

bool closestRayHit(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                   const CastFilter& filter, const btCollisionObject* ignore, RayResult& result);

class RayNeighbourhood;

// One gather's arguments, as RayNeighbourhood::gather takes them.
struct NeighbourhoodRequest {
    RayNeighbourhood* into;
    btVector3 from, to;
    float margin, moverMargin;
    CastFilter filter;
    const btCollisionObject* ignore;
};

// What a short, repeated cast can meet during one game step: the triangles and solids of static
// bodies near it, gathered once, and the moving bodies near it, tested where they are each time.
// A wheel's ray moves with its body; `margin` must cover that motion over the step, `moverMargin`
// the other bodies' motion.
class RayNeighbourhood {
public:
    struct Triangle {
        btVector3 a, b, c;
        const btCollisionObject* object;
        int compoundIndex;
    };
    struct Solid {
        const btCollisionShape* shape;
        btTransform world;
        const btCollisionObject* object;
        int compoundIndex;
    };
    struct Mover {
        const btCollisionObject* object;
        const Body* body;
    };

    void gather(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to, float margin,
                float moverMargin, const CastFilter& filter, const btCollisionObject* ignore);
    // Several gathers in one walk of the broadphase, each finding what its own gather would.
    static void gatherAll(btDbvtBroadphase& broadphase, const NeighbourhoodRequest* requests, int count);
    // As closestRayHit, for a segment within the gathered margin of the one gathered for.
    bool closestHit(const btVector3& from, const btVector3& to, RayResult& result) const;

    std::vector<Triangle> triangles;
    std::vector<Solid> solids;
    std::vector<Mover> movers;

private:
    void begin(const CastFilter& filter, const btCollisionObject* ignore);
    CastFilter filter_;
    const btCollisionObject* ignore_ = nullptr;
};

bool rayTriangle(const btVector3& from, const btVector3& d, const btVector3& a, const btVector3& b, const btVector3& c,
                 float maxFraction, float& fraction, btVector3& normal);

// Segment from `a` to `a + d` against a box of half extents `e` centred on the origin: the entry
// fraction below `maxFraction` and the entry face's normal. A segment starting inside misses (a
// wheel whose mount is inside a wall is not standing on it).
bool rayBox(const btVector3& a, const btVector3& d, const btVector3& e, float maxFraction, float& fraction,
            btVector3& normal);
bool raySphere(const btVector3& a, const btVector3& d, float radius, float maxFraction, float& fraction,
               btVector3& normal);

}  // namespace physics::detail

/*
 * Generates flat-shaded triangle lists in code. The shape functions supply corners and a rough
 * outward direction; the builder's tri fixes the winding, works out the normal and appends three
 * vertices to the list it refers to. buildPrimitiveMeshes fills one list per MeshShape, and
 * buildCloudPuff reuses the icosahedron unsplit.
 */
#include "engine/render/meshes.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSides = 16;

struct Builder {
    // The list belongs to the caller and must outlive the builder.
    std::vector<MeshVertex>& out;
    // `outward` is any direction that points out of the solid at this face.
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        Vec3 n = cross(b - a, c - a);
        // The cross product's direction depends on the corner order. If it points into the solid,
        // swapping b and c turns the winding and n is negated to match, so callers need not order
        // their corners.
        if (dot(n, outward) < 0) {
            std::swap(b, c);
            n = -n;
        }
        n = n.normalized();
        out.push_back({a, n});
        out.push_back({b, n});
        out.push_back({c, n});
    }
    // A convex face of a solid that contains the origin.
    void tri(Vec3 a, Vec3 b, Vec3 c) { tri(a, b, c, (a + b + c) * (1.0f / 3)); }
    // The corners must go round the face in order, because it is cut along a-c.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
    // The face's centre, seen from the origin, serves as the outward direction. That fits the box
    // but not the plane, whose centre is the origin itself.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        Vec3 centre = (a + b + c + d) * 0.25f;
        quad(a, b, c, d, centre);
    }
};

void box(Builder& b) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-h, h}) {
            Vec3 c[4];
            for (int i = 0; i < 4; ++i) {
                // i walks round the face as (-,-), (+,-), (+,+), (-,+), the order quad needs.
                float u = (i == 1 || i == 2) ? h : -h;
                float v = (i >= 2) ? h : -h;
                float p[3];
                p[axis] = s;
                // The other two axes follow cyclically: for axis 1, u lands in z and v in x.
                p[(axis + 1) % 3] = u;
                p[(axis + 2) % 3] = v;
                c[i] = {p[0], p[1], p[2]};
            }
            b.quad(c[0], c[1], c[2], c[3]);
        }
}

Vec3 ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// A solid of revolution about y from a profile of (radius, y) points, bottom to top, capped where
// the radius is not zero.
void lathe(Builder& b, const std::vector<Vec2>& profile, int sides) {
    for (int s = 0; s < sides; ++s) {
        float a0 = 2 * kPi * s / sides, a1 = 2 * kPi * (s + 1) / sides;
        for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
            Vec2 p = profile[i], q = profile[i + 1];
            // The profile segment's outward normal, (dy, -dr) in (radius, y), swept round.
            Vec3 radial = ring((a0 + a1) / 2, 1, 0);
            // A cone side from (0.5, -0.5) to (0, 0.5) gives 1 along radial and 0.5 upwards.
            Vec3 out = radial * (q.y - p.y) + Vec3{0, p.x - q.x, 0};
            Vec3 v00 = ring(a0, p.x, p.y), v01 = ring(a1, p.x, p.y);
            Vec3 v10 = ring(a0, q.x, q.y), v11 = ring(a1, q.x, q.y);
            // Where a radius is zero, two corners of the cell coincide, so the triangle on that
            // edge would have no area and no normal; it is left out.
            if (p.x > 0) b.tri(v00, v01, v11, out);
            if (q.x > 0) b.tri(v00, v11, v10, out);
        }
        Vec2 lo = profile.front(), hi = profile.back();
        if (lo.x > 0) b.tri(Vec3{0, lo.y, 0}, ring(a0, lo.x, lo.y), ring(a1, lo.x, lo.y), Vec3{0, -1, 0});
        if (hi.x > 0) b.tri(Vec3{0, hi.y, 0}, ring(a0, hi.x, hi.y), ring(a1, hi.x, hi.y), Vec3{0, 1, 0});
    }
}

void wheel(Builder& b) {
    // The tyre is a lathe about y turned onto x: swap x and y of every vertex, which also mirrors
    // the winding, so faces are re-wound against their normals.
    std::vector<MeshVertex> tyre;
    Builder t{tyre};
    lathe(t, {{0.40f, -0.5f}, {0.5f, -0.38f}, {0.5f, 0.38f}, {0.40f, 0.5f}}, kSides);
    // The list holds whole triangles whose three vertices share one normal, so the first vertex's
    // normal serves for all.
    for (std::size_t i = 0; i < tyre.size(); i += 3) {
        auto sw = [](Vec3 v) { return Vec3{v.y, v.x, v.z}; };
        Vec3 n = sw(tyre[i].normal);
        b.tri(sw(tyre[i].position), sw(tyre[i + 1].position), sw(tyre[i + 2].position), n);
    }
}

void ramp(Builder& b) {
    const float h = 0.5f;
    Vec3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
    // The origin lies on the slope y = z and cannot tell that face's outside. This point is inside
    // the wedge, so directions are measured from it.
    Vec3 inside{0, -0.2f, 0.2f};
    auto face = [&](Vec3 a, Vec3 c, Vec3 d) { b.tri(a, c, d, (a + c + d) * (1.0f / 3) - inside); };
    face(bl, br, fr), face(bl, fr, fl);  // bottom
    face(fl, fr, tr), face(fl, tr, tl);  // far end
    face(bl, br, tr), face(bl, tr, tl);  // slope
    face(bl, fl, tl);                    // left side
    face(br, fr, tr);                    // right side
}

void plane(Builder& b) {
    const float h = 0.5f;
    Vec3 a{-h, 0, -h}, c{h, 0, -h}, d{h, 0, h}, e{-h, 0, h};
    // Two opposite faces, because the renderer culls back faces and one alone would vanish from
    // below.
    b.quad(a, c, d, e, Vec3{0, 1, 0});
    b.quad(a, c, d, e, Vec3{0, -1, 0});
}

void icosahedron(Builder& b, int subdivisions) {
    // With the golden ratio as t, these twelve points are the corners of a regular icosahedron.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    Vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto onSphere = [](Vec3 p) { return p.normalized() * 0.5f; };
    for (auto& face : f) {
        Vec3 a = onSphere(v[face[0]]), c = onSphere(v[face[1]]), d = onSphere(v[face[2]]);
        if (subdivisions == 0) {
            b.tri(a, c, d);
            continue;
        }
        // The sums need no halving, as onSphere normalizes them. Pushing the edge midpoints out
        // cuts each face in four: 20 become 80. Any non-zero subdivisions splits just once.
        Vec3 ab = onSphere(a + c), bc = onSphere(c + d), ca = onSphere(d + a);
        b.tri(a, ab, ca), b.tri(ab, c, bc), b.tri(ca, bc, d), b.tri(ab, bc, ca);
    }
}

void arrow(Builder& b) {
    // Outline in xz, counter-clockwise in (x, z); the head starts at z = 0.05.
    const Vec2 o[7] = {{-0.2f, -0.5f}, {0.2f, -0.5f}, {0.2f, 0.05f}, {0.5f, 0.05f},
                       {0, 0.5f},      {-0.5f, 0.05f}, {-0.2f, 0.05f}};
    const float h = 0.5f;
    auto at = [&](int i, float y) { return Vec3{o[i].x, y, o[i].y}; };
    for (float y : {-h, h}) {
        Vec3 up{0, y, 0};
        // The outline is concave at corners 2 and 6, so it is filled as a shaft (0, 1, 2, 6) and a
        // head (3, 4, 5).
        b.tri(at(0, y), at(1, y), at(2, y), up), b.tri(at(0, y), at(2, y), at(6, y), up);
        b.tri(at(3, y), at(4, y), at(5, y), up);
    }
    for (int i = 0; i < 7; ++i) {
        int j = (i + 1) % 7;
        // The first edge gives e = (0.4, 0), so out is (0, 0, -0.4), away from the shaft.
        Vec2 e = o[j] - o[i];
        // Outward is to the right of each edge for this outline's order.
        Vec3 out{e.y, 0, -e.x};
        b.quad(at(i, -h), at(j, -h), at(j, h), at(i, h), out);
    }
}

}  // namespace

std::array<std::vector<MeshVertex>, kMeshShapeCount> buildPrimitiveMeshes() {
    std::array<std::vector<MeshVertex>, kMeshShapeCount> m;
    // The builders write straight into m, so m must stay put until the last shape is done.
    auto shape = [&](MeshShape s) -> Builder { return Builder{m[static_cast<int>(s)]}; };
    Builder bx = shape(MeshShape::Box);
    box(bx);
    Builder cy = shape(MeshShape::Cylinder);
    lathe(cy, {{0.5f, -0.5f}, {0.5f, 0.5f}}, kSides);
    Builder wh = shape(MeshShape::Wheel);
    wheel(wh);
    Builder rp = shape(MeshShape::Ramp);
    ramp(rp);
    Builder co = shape(MeshShape::Cone);
    lathe(co, {{0.5f, -0.5f}, {0, 0.5f}}, kSides);
    Builder pl = shape(MeshShape::Plane);
    plane(pl);
    Builder sp = shape(MeshShape::Sphere);
    icosahedron(sp, 1);
    Builder ar = shape(MeshShape::Arrow);
    arrow(ar);
    return m;
}

std::vector<MeshVertex> buildCloudPuff() {
    std::vector<MeshVertex> v;
    Builder b{v};
    icosahedron(b, 0);
    return v;
}

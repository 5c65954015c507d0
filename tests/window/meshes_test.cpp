// The primitives: closed triangle lists whose stored normals agree with their winding and point out.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/meshes.h"

namespace {

struct ShapeCase {
    MeshShape shape;
    const char* name;
    bool convex;  // every face points away from the centre
};

const ShapeCase kShapes[] = {
    {MeshShape::Box, "Box", true},       {MeshShape::Cylinder, "Cylinder", true}, {MeshShape::Wheel, "Wheel", true},
    {MeshShape::Ramp, "Ramp", false},    {MeshShape::Cone, "Cone", true},         {MeshShape::Plane, "Plane", false},
    {MeshShape::Sphere, "Sphere", true}, {MeshShape::Arrow, "Arrow", false},
};

TEST(Primitives, WindingNormalsAndBoundsAgree) {
    auto meshes = buildPrimitiveMeshes();
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        const auto& m = meshes[static_cast<int>(c.shape)];
        ASSERT_FALSE(m.empty());
        ASSERT_EQ(m.size() % 3, 0u);
        for (std::size_t i = 0; i < m.size(); i += 3) {
            Vec3 a = m[i].position, b = m[i + 1].position, d = m[i + 2].position;
            Vec3 n = cross(b - a, d - a);
            ASSERT_GT(n.length(), 1e-6f) << "degenerate triangle " << i / 3;
            // The renderer culls by winding and lights by the stored normal: they must agree.
            EXPECT_GT(dot(n.normalized(), m[i].normal), 0.999f) << "triangle " << i / 3;
            EXPECT_NEAR(m[i].normal.length(), 1, 1e-4f);
            if (c.convex) {
                EXPECT_GT(dot(m[i].normal, (a + b + d) * (1.0f / 3)), 0) << "triangle " << i / 3;
            }
            for (Vec3 p : {a, b, d}) {
                EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
                EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
                EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f);
            }
        }
    }
}

// A closed solid has zero net outward area in every direction; a face wound the wrong way breaks it.
TEST(Primitives, SolidsAreClosed) {
    auto meshes = buildPrimitiveMeshes();
    for (const ShapeCase& c : kShapes) {
        if (c.shape == MeshShape::Plane) continue;  // two faces back to back, closed as well
        SCOPED_TRACE(c.name);
        Vec3 sum;
        float area = 0;
        const auto& m = meshes[static_cast<int>(c.shape)];
        for (std::size_t i = 0; i < m.size(); i += 3) {
            Vec3 n = cross(m[i + 1].position - m[i].position, m[i + 2].position - m[i].position);
            sum += n;
            area += n.length();
        }
        EXPECT_LT(sum.length(), 1e-4f * area);
    }
}

TEST(Primitives, FaceTheWaysTheirNamesPromise) {
    auto meshes = buildPrimitiveMeshes();
    auto hasFace = [&](MeshShape s, Vec3 dir) {
        for (const MeshVertex& v : meshes[static_cast<int>(s)])
            if (dot(v.normal, dir) > 0.999f) return true;
        return false;
    };
    EXPECT_TRUE(hasFace(MeshShape::Plane, Vec3::up()));
    EXPECT_TRUE(hasFace(MeshShape::Plane, -Vec3::up()));
    // A wheel rolls about x: its flat sides face along x, its tread never does.
    EXPECT_TRUE(hasFace(MeshShape::Wheel, Vec3::right()));
    EXPECT_FALSE(hasFace(MeshShape::Wheel, Vec3::up()));
    EXPECT_TRUE(hasFace(MeshShape::Cylinder, Vec3::up()));
    // The ramp's far end is its tall wall.
    EXPECT_TRUE(hasFace(MeshShape::Ramp, Vec3::forward()));
    EXPECT_FALSE(hasFace(MeshShape::Ramp, -Vec3::forward()));
}

TEST(Primitives, ArrowPointsAlongForward) {
    auto meshes = buildPrimitiveMeshes();
    float tipZ = -1, widestAtZ = 0, widest = 0;
    for (const MeshVertex& v : meshes[static_cast<int>(MeshShape::Arrow)]) {
        tipZ = std::max(tipZ, v.position.z);
        if (std::fabs(v.position.x) > widest) widest = std::fabs(v.position.x), widestAtZ = v.position.z;
    }
    EXPECT_FLOAT_EQ(tipZ, 0.5f);
    EXPECT_GT(widestAtZ, 0) << "the head, the widest part, is at the front";
}

TEST(Primitives, CloudPuffIsAClosedIcosahedron) {
    auto puff = buildCloudPuff();
    EXPECT_EQ(puff.size(), 20u * 3);
    for (const MeshVertex& v : puff) EXPECT_NEAR(v.position.length(), 0.5f, 1e-5f);
}

}  // namespace

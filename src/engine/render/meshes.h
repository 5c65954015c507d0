#pragma once
// The low-poly primitives MeshRenderer draws, built once as flat-shaded triangle lists (every
// vertex carries its face's normal). Each fits the unit box centred on the origin, so a renderer's
// `size` scales it and `offset` moves it:
//   Box       the unit cube
//   Cylinder  axis y, radius 0.5, height 1, 16 sides
//   Wheel     a tyre on axis x (the axle): diameter 1, width 1, chamfered edges, 16 sides
//   Ramp      a wedge rising along +z from the bottom face to the top of its far end
//   Cone      axis y, base radius 0.5 at y = -0.5, apex at y = 0.5
//   Plane     a 1 x 1 quad in xz at y = 0, seen from both sides
//   Sphere    an icosphere of radius 0.5 (80 faces)
//   Arrow     a flat arrow in xz pointing along +z, extruded over y; scale y down to paint it
// Triangles are wound so that the cross product (b - a) x (c - a) points out of the solid.
#include <array>
#include <vector>

#include "platform/rendering.h"

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

constexpr int kMeshShapeCount = static_cast<int>(MeshShape::Arrow) + 1;

// Triangle lists, three vertices per triangle, indexed by MeshShape.
std::array<std::vector<MeshVertex>, kMeshShapeCount> buildPrimitiveMeshes();
// The renderer's own cloud puff: an icosahedron of radius 0.5 (20 faces).
std::vector<MeshVertex> buildCloudPuff();

// CPU meshes: attribute sort, adjacency, normals, boxes, and the sphere and cylinder shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/MeshData.h"
#include "tests/engine3d/MathTestData.h"

namespace {

// Every face's normal (v1 - v0) x (v2 - v0) points away from the z axis or along the caps.
void ExpectFacesPointOutwards(const CMeshData& mesh)
{
    for (std::size_t f = 0; f < mesh.GetNumFaces(); ++f) {
        const D3DXVECTOR3& a = mesh.positions[mesh.indices[3 * f]];
        const D3DXVECTOR3& b = mesh.positions[mesh.indices[3 * f + 1]];
        const D3DXVECTOR3& c = mesh.positions[mesh.indices[3 * f + 2]];
        D3DXVECTOR3 e1 = b - a, e2 = c - a, n;
        D3DXVec3Cross(&n, &e1, &e2);
        // This works for convex shapes with the origin inside: an outward normal then makes an
        // acute angle with the direction to the face's centre. The strict comparison also rejects
        // faces without area, whose normal is zero.
        const D3DXVECTOR3 centre = (a + b + c) * (1.0f / 3.0f);
        EXPECT_GT(D3DXVec3Dot(&n, &centre), 0.0f) << "face " << f;
    }
}

} // namespace

TEST(MeshDataTest, AttributeSortIsStableAndBuildsTheTable)
{
    CMeshData mesh;
    mesh.positions.resize(6);
    // The last argument is the attribute. The two faces with attribute 2 surround the one with 0,
    // so the sort has to move faces yet keep 4-5-3 ahead of 1-2-3.
    mesh.AddFace(4, 5, 3, 2);
    mesh.AddFace(0, 1, 2, 0);
    mesh.AddFace(1, 2, 3, 2);
    mesh.OptimizeAttrSort();
    EXPECT_EQ(mesh.attributes, (std::vector<std::uint32_t>{0, 2, 2}));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 3, 1, 2, 3}));
    // Each range reads attribute, first face, face count, first vertex, vertex count. Attribute 2
    // uses vertices 1 to 5, hence 1 and 5. Vertices are not reordered, so the ranges may overlap.
    const std::vector<D3DXATTRIBUTERANGE> expected = {{0, 0, 1, 0, 3}, {2, 1, 2, 1, 5}};
    EXPECT_EQ(mesh.attributeTable, expected);
}

TEST(MeshDataTest, AdjacencyJoinsFacesAcrossSplitVertices)
{
    // Two triangles of a square; vertex 4 repeats vertex 0's position.
    CMeshData mesh;
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    mesh.AddFace(0, 1, 2, 0);
    mesh.AddFace(4, 2, 3, 0);
    const auto none = CMeshData::kNoNeighbour;
    // There are three entries per face, one for each edge in index order. The shared diagonal is
    // edge 2-0 of face 0 and edge 4-2 of face 1, which match by position and not by index.
    EXPECT_EQ(mesh.GenerateAdjacency(), (std::vector<std::uint32_t>{none, none, 1, 0, none, none}));
}

TEST(MeshDataTest, ComputedNormalsAverageTheFaces)
{
    // A roof: two faces meeting at the ridge 1-2 at right angles.
    CMeshData mesh;
    // The face normals are (-1, 1, 0) and (1, 1, 0) before scaling. Vertices 0 and 3 touch one
    // face each; the ridge sums both to (0, 2, 0), which normalises to (0, 1, 0).
    mesh.positions = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}};
    mesh.AddFace(0, 2, 1, 0);
    mesh.AddFace(1, 2, 3, 0);
    ASSERT_EQ(D3DXComputeNormals(mesh), D3D_OK);
    const float h = std::sqrt(0.5f);
    ExpectNear(mesh.normals[0], {-h, h, 0});
    ExpectNear(mesh.normals[3], {h, h, 0});
    ExpectNear(mesh.normals[1], {0, 1, 0});

    // Index 9 is past the four positions, so the call must refuse the mesh.
    mesh.AddFace(0, 1, 9, 0);
    EXPECT_EQ(D3DXComputeNormals(mesh), D3DERR_INVALIDCALL);
}

TEST(MeshDataTest, BoundingBoxHonoursTheStride)
{
    struct Vertex
    {
        D3DXVECTOR3 p, n;
    };
    // The 9s sit in the normals, between the positions. Reading the positions as tightly packed
    // would pull them into the box.
    const Vertex vertices[] = {{{1, -2, 3}, {9, 9, 9}}, {{-4, 5, 0}, {-9, -9, -9}}, {{0, 0, 7}, {}}};
    D3DXVECTOR3 lo, hi;
    ASSERT_EQ(D3DXComputeBoundingBox(&vertices[0].p, 3, sizeof(Vertex), &lo, &hi), D3D_OK);
    ExpectNear(lo, {-4, -2, 0});
    ExpectNear(hi, {1, 5, 7});
    // With no vertices there is no box, which is an error and not an empty result.
    EXPECT_EQ(D3DXComputeBoundingBox(&vertices[0].p, 0, sizeof(Vertex), &lo, &hi), D3DERR_INVALIDCALL);
}

TEST(MeshDataTest, SphereLayoutAndNormals)
{
    CMeshData sphere;
    ASSERT_EQ(D3DXCreateSphere(2.0f, 8, 4, sphere), D3D_OK);
    // Four stacks leave three inner rings of eight vertices, plus two poles: 26. The faces are 8
    // at each pole and 2 * 8 in each of the two bands: 48.
    EXPECT_EQ(sphere.GetNumVertices(), 2u + 8 * 3);
    EXPECT_EQ(sphere.GetNumFaces(), 2u * 8 * 3);
    EXPECT_EQ(sphere.GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
    ExpectNear(sphere.positions.front(), {0, 0, 2});
    ExpectNear(sphere.positions.back(), {0, 0, -2});
    // The first ring at theta = 45 degrees, phi = 0.
    ExpectNear(sphere.positions[1], {std::sqrt(2.0f), 0, std::sqrt(2.0f)});
    for (std::size_t v = 0; v < sphere.GetNumVertices(); ++v) {
        EXPECT_NEAR(D3DXVec3Length(&sphere.positions[v]), 2.0f, 1e-5f);
        // On a sphere about the origin the unit normal is the position over the radius, here times
        // 0.5.
        ExpectNear(sphere.normals[v], sphere.positions[v] * 0.5f);
    }
    ExpectFacesPointOutwards(sphere);
    D3DXVECTOR3 lo, hi;
    D3DXComputeBoundingBox(sphere.positions, &lo, &hi);
    // The box touches 2 on every axis because eight slices put vertices on the x and y axes and
    // four stacks put a ring on the equator.
    ExpectNear(lo, {-2, -2, -2}, 1e-5f);
    ExpectNear(hi, {2, 2, 2}, 1e-5f);
}

TEST(MeshDataTest, CylinderLayoutAndNormals)
{
    CMeshData cylinder;
    ASSERT_EQ(D3DXCreateCylinder(1.0f, 1.0f, 4.0f, 6, 2, cylinder), D3D_OK);
    // Each cap has a centre and its own ring, and two stacks need three side rings. Rims are
    // repeated because cap and side normals differ. The order is centre 0, ring 1-6, centre 7,
    // ring 8-13, then the side from 14.
    EXPECT_EQ(cylinder.GetNumVertices(), 2u + 6 * (2 + 3));
    EXPECT_EQ(cylinder.GetNumFaces(), 2u * 6 + 2 * 6 * 2);
    ExpectNear(cylinder.positions[0], {0, 0, -2});
    ExpectNear(cylinder.normals[0], {0, 0, -1});
    ExpectNear(cylinder.positions[7], {0, 0, 2});
    ExpectNear(cylinder.normals[8], {0, 0, 1});
    // Side ring 1 (the middle) at phi = 0.
    ExpectNear(cylinder.positions[14 + 6], {1, 0, 0});
    ExpectNear(cylinder.normals[14 + 6], {1, 0, 0});
    ExpectFacesPointOutwards(cylinder);

    // A cone leans its side normals towards the narrow end.
    CMeshData cone;
    ASSERT_EQ(D3DXCreateCylinder(1.0f, 0.0f, 1.0f, 4, 1, cone), D3D_OK);
    const float h = std::sqrt(0.5f);
    // With four slices the side starts at 2 + 2 * 4 = 10. The radius shrinks by 1 over a length of
    // 1, so the normal leans 45 degrees towards +z.
    ExpectNear(cone.normals[10], {h, 0, h});
}

TEST(MeshDataTest, ShapesRefuseBadArguments)
{
    struct Case
    {
        float radius;
        std::uint32_t slices, stacks;
    };
    // NAN needs its own case because a plain "less than zero" test is false for it. 70000 * 70000
    // is 4.9 billion, too big for 32 bits, so the size check must not wrap. The last row would
    // need 2 + 65535 * 2 = 131072 vertices and is refused without any overflow.
    const Case spheres[] = {{1, 2, 4}, {1, 8, 1}, {-1, 8, 4}, {NAN, 8, 4}, {1, 70000, 70000}, {1, 65535, 3}};
    for (const Case& c : spheres) {
        CMeshData mesh;
        EXPECT_EQ(D3DXCreateSphere(c.radius, c.slices, c.stacks, mesh), D3DERR_INVALIDCALL)
            << c.radius << " " << c.slices << " " << c.stacks;
        // A refused shape must leave the mesh empty, not partly built.
        EXPECT_EQ(mesh.GetNumVertices(), 0u);
    }
    CMeshData mesh;
    EXPECT_EQ(D3DXCreateCylinder(1, 1, 1, 8, 0, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateCylinder(1, 1, -1, 8, 1, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateCylinder(1, 1, 1, 100000, 100000, mesh), D3DERR_INVALIDCALL);
}

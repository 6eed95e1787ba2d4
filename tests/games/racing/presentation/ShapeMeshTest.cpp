/*
 * Checks the counts, winding, normals and texture coordinates that ShapeMesh produces for boxes,
 * ellipsoids, limbs, single triangles and prebuilt geometry. The tests add shapes to a mesh of
 * their own and read its public arrays directly, with exact index lists where the order of corners
 * matters. ExpectFacesOutward does the geometric check for the closed shapes, and the last test
 * follows the arrays into an engine mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/presentation/ShapeMesh.h"

namespace {

using Games::HorseRacing::ShapeMesh;
using Kit::Quaternion;
using Kit::Vector3;

// Every triangle's front (b - a) x (c - a) points away from `centre`.
void ExpectFacesOutward(const ShapeMesh& mesh, Vector3 centre) {
    // Indices are read three at a time. The centre must lie inside a convex shape for the test to
    // mean anything, and the strict comparison also rejects a triangle of zero area.
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        const Vector3 a = mesh.vertices[mesh.triangles[t]], b = mesh.vertices[mesh.triangles[t + 1]],
                      c = mesh.vertices[mesh.triangles[t + 2]];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f - centre), 0) << "triangle " << t / 3;
    }
}

TEST(ShapeMeshTest, ShapeCountsAndOutwardWinding) {
    ShapeMesh box;
    box.AddBox({1, 2, 3}, {2, 1, 0.5f}, Quaternion::Euler(10, 30, 0));
    // Four corners for each of the 6 faces, not shared, so that each face can have its own flat
    // normal.
    EXPECT_EQ(box.VertexCount(), 24);
    EXPECT_EQ(box.TriangleCount(), 12);
    ExpectFacesOutward(box, {1, 2, 3});

    // 4 rings of 6; the two pole bands lose their degenerate halves.
    ShapeMesh ellipsoid;
    ellipsoid.AddEllipsoid({0, 1, 0}, {0.3f, 0.5f, 0.4f}, Quaternion::Euler(0, 45, 20), 6, 3);
    EXPECT_EQ(ellipsoid.VertexCount(), 24);
    // 3 bands of 6 quads are 36 triangles; 6 collapse at each pole, which leaves 24.
    EXPECT_EQ(ellipsoid.TriangleCount(), 24);
    ExpectFacesOutward(ellipsoid, {0, 1, 0});

    // Two hemispheres of 2 rings each: 4 rings, the end poles degenerate.
    ShapeMesh limb;
    limb.AddLimb({0, 0, 0}, {0, 0, 1}, 0.2f, 0.1f, 5, 1);
    EXPECT_EQ(limb.VertexCount(), 20);
    // 4 rings make 3 bands of 5 quads, 30 triangles, less the 5 that collapse at each end.
    EXPECT_EQ(limb.TriangleCount(), 3 * 5 * 2 - 10);
    ExpectFacesOutward(limb, {0, 0, 0.5f});
}

TEST(ShapeMeshTest, ALimbWithCoincidingEndsIsASphereOfTheLargerRadius) {
    ShapeMesh mesh;
    // With both ends at one point there is no axis to build along, yet the rings are the same 4 as
    // for a stretched limb, here of 6 vertices.
    mesh.AddLimb({1, 1, 1}, {1, 1, 1}, 0.1f, 0.3f, 6, 1);
    EXPECT_EQ(mesh.VertexCount(), 24);
    for (const Vector3& v : mesh.vertices) EXPECT_NEAR((v - Vector3{1, 1, 1}).Magnitude(), 0.3f, 1e-5f);
}

TEST(ShapeMeshTest, ADegenerateTriangleAddsNoIndices) {
    ShapeMesh mesh;
    mesh.AddVertex({0, 0, 0}, {0, 0, 1});
    mesh.AddVertex({1, 0, 0}, {0, 0, 1});
    mesh.AddVertex({2, 0, 0}, {0, 0, 1});
    mesh.AddVertex({0, 1, 0}, {0, 0, -1});
    // The first three points lie on the x axis, so the triangle has no area.
    mesh.AddTriangle(0, 1, 2);
    EXPECT_TRUE(mesh.triangles.empty());
    // The normals point to -z, so the triangle is turned round to face them.
    mesh.AddTriangle(0, 1, 3);
    // (1,0,0) x (0,1,0) is +z, and the three normals also sum to +z, so the given order is kept.
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 1, 3}));
    // The four arrays are cleared together: the indices refer to the vertices, and each vertex has
    // its own normal and uv.
    mesh.vertices.clear(), mesh.normals.clear(), mesh.uvs.clear(), mesh.triangles.clear();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}}) mesh.AddVertex(p, {0, 0, -1});
    mesh.AddTriangle(0, 1, 2);
    // By its corners 0, 1, 2 the triangle faces +z, against its normals, so the last two indices
    // are swapped.
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 2, 1}));
}

TEST(ShapeMeshTest, TransformCarriesPointsAndNormalsAndUvIsStamped) {
    ShapeMesh mesh;
    mesh.Uv = {0.25f, 0.75f};
    mesh.Transform = Kit::Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    mesh.AddVertex({0, 0, 1}, {0, 0, 3});
    // The point (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved to (7,0,0). The normal
    // takes the turn but not the move, and comes out with unit length.
    EXPECT_NEAR(mesh.vertices[0].x, 7, 1e-5f);
    EXPECT_NEAR(mesh.normals[0].x, 1, 1e-5f);
    EXPECT_NEAR(mesh.normals[0].Magnitude(), 1, 1e-6f);
    EXPECT_EQ(mesh.uvs[0], (Kit::Vector2{0.25f, 0.75f}));
    mesh.AddVertex({0, 0, 0}, {0, 0, 0.000001f});
    // A normal too short to give a direction becomes exactly zero instead of being stretched to
    // unit length.
    EXPECT_EQ(mesh.normals[1], (Vector3{0, 0, 0}));
}

TEST(ShapeMeshTest, PrebuiltNormalsGoThroughTheInverseTranspose) {
    ShapeMesh mesh;
    mesh.AddVertex({0, 0, 0}, {0, 1, 0});  // one vertex already there: indices shift by one
    const std::vector<Vector3> positions{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    const float k = 1 / std::sqrt(2.0f);
    const std::vector<Vector3> normals{{k, k, 0}, {0, 0, 0}, {0, 0, 1}};
    const std::vector<uint32_t> triangles{0, 1, 2};
    const std::vector<Kit::Vector2> uvs{{0.1f, 0.1f}, {0.2f, 0.2f}, {0.3f, 0.3f}};
    // A non-uniform scale: the slanted normal leans toward the squashed axis, not the stretched one.
    mesh.AddPrebuilt(positions, normals, triangles, uvs, Kit::Matrix4x4::Scale({2, 1, 1}));
    ASSERT_EQ(mesh.VertexCount(), 4);
    EXPECT_NEAR(mesh.vertices[1].x, 2, 1e-6f);
    // The inverse transpose of the scale (2,1,1) is (0.5,1,1), so (k,k,0) turns toward (0.5,1,0).
    // Scaling the normal like a point would give (2,1,0) instead.
    const Vector3 expected = Vector3{0.5f, 1, 0}.Normalized();
    EXPECT_NEAR(mesh.normals[1].x, expected.x, 1e-5f);
    EXPECT_NEAR(mesh.normals[1].y, expected.y, 1e-5f);
    EXPECT_EQ(mesh.normals[2], (Vector3{0, 0, 0}));
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(mesh.uvs[3], (Kit::Vector2{0.3f, 0.3f}));
}

TEST(ShapeMeshTest, ToMeshKeepsEverythingWith32BitIndices) {
    ShapeMesh shapes;
    shapes.AddBox({0, 1, 0}, {1, 2, 1}, Quaternion::Identity());
    const auto mesh = shapes.ToMesh("Crowd idle A");
    EXPECT_EQ(mesh->Name(), "Crowd idle A");
    // 24 vertices would fit 16-bit indices; the wide format is expected regardless of size.
    EXPECT_EQ(mesh->GetIndexFormat(), Kit::Gfx::IndexFormat::UInt32);
    EXPECT_EQ(mesh->VertexCount(), 24);
    EXPECT_EQ(mesh->Triangles(), shapes.triangles);
    EXPECT_EQ(mesh->Uv().size(), 24u);
    EXPECT_NEAR(mesh->GetBounds().Max().y, 2, 1e-6f);
}

}  // namespace

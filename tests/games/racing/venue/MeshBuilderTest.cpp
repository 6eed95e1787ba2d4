/*
 * Checks the geometry that MeshBuilder collects as vertices, normals, texture coordinates and
 * triangle indices, and the meshes made from it. Winding is tested by recomputing normals from the
 * stored corners, so a shape with reversed faces fails even if its count is right. Texture
 * coordinates depend on call order: paint set earlier applies to later triangles until a call that
 * brings its own coordinates ends it. Bands are compared with points sampled from a TrackPath, and
 * the last tests cover the index format and the coordinates a finished mesh carries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/TrackPath.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector2;
using Kit::Vector3;

// Takes the cross product of the two edges leaving the first corner, so the sign follows the
// winding and not the stored normal. The result is not normalised: its length is twice the area,
// which is zero for a collapsed triangle.
Vector3 FaceNormal(const MeshBuilder& b, int t) {
    const auto& v = b.Vertices();
    const auto& i = b.Triangles();
    const Vector3 a = v[i[3 * t]], c1 = v[i[3 * t + 1]], c2 = v[i[3 * t + 2]];
    return Vector3::Cross(c1 - a, c2 - a);
}

Vector3 Centroid(const MeshBuilder& b, int t) {
    const auto& v = b.Vertices();
    const auto& i = b.Triangles();
    return (v[i[3 * t]] + v[i[3 * t + 1]] + v[i[3 * t + 2]]) / 3.0f;
}

// Every non-degenerate face looks away from the point.
void ExpectOutward(const MeshBuilder& b, Vector3 inside) {
    for (int t = 0; t < b.TriangleCount(); ++t) {
        // Testing against one inner point works only for shapes where that point lies behind every
        // face, so each case has to supply a suitable one.
        const Vector3 n = FaceNormal(b, t);
        // A collapsed face has a zero normal, so its dot product would be 0 and fail the strict
        // comparison below.
        if (n.SqrMagnitude() < 1e-10f) continue;
        EXPECT_GT(Vector3::Dot(n, Centroid(b, t) - inside), 0) << "triangle " << t;
    }
}

TEST(MeshBuilderTest, TrianglesOwnTheirVerticesAndFaceTheirNormal) {
    MeshBuilder b;
    EXPECT_EQ(b.VertexCount(), 0);
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(b.VertexCount(), 6);
    EXPECT_EQ(b.TriangleCount(), 2);
    // Equal corners are not merged: the second, identical triangle gets its own indices 3 to 5,
    // which lets each triangle keep its own normal and coordinates.
    EXPECT_EQ(b.Triangles(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    for (const Vector3& n : b.Normals()) EXPECT_EQ(n, (Vector3{0, 1, 0}));
    for (const Vector2& uv : b.Uvs()) EXPECT_EQ(uv, (Vector2{0, 0}));

    b.AddTriangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2});  // collinear: kept, with no normal
    EXPECT_EQ(b.TriangleCount(), 3);
    EXPECT_EQ(b.Normals()[6], (Vector3{0, 0, 0}));
}

TEST(MeshBuilderTest, PaintGoesToEachCornerUntilAQuadWithItsOwnCoordinates) {
    MeshBuilder b;
    ScenePalette::Paint(b, ScenePalette::PostRed);
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Uvs()[i], ScenePalette::Uv(ScenePalette::PostRed));
    b.SetUv({0.1f, 0}, {0.2f, 0}, {0.3f, 0});
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(b.Uvs()[4], (Vector2{0.2f, 0}));
    // A quad is stored as (a, b, c) and (a, c, d). It starts at vertex 6 here, so index 8 is c and
    // index 11 is d. Its own coordinates also switch painting off, and the triangle added
    // afterwards falls back to (0, 0).
    b.AddQuadUv({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    EXPECT_EQ(b.Uvs()[6], (Vector2{0, 0}));
    EXPECT_EQ(b.Uvs()[8], (Vector2{1, 1}));
    EXPECT_EQ(b.Uvs()[11], (Vector2{1, 0}));
    EXPECT_FALSE(b.Painting());
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(b.Uvs()[12], (Vector2{0, 0}));
}

TEST(MeshBuilderTest, OutwardTrianglesAndFans) {
    MeshBuilder b;
    b.AddTriangleOutward({0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, 0, 0});  // given order faces down: flipped
    EXPECT_GT(FaceNormal(b, 0).y, 0);
    b.AddTriangleOutward({0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {0, 0, 0});  // already up: kept
    // Vertex 4 is the second corner of the second triangle. Finding it where it was passed in
    // shows that the order was not swapped.
    EXPECT_EQ(b.Vertices()[4], (Vector3{0, 1, 1}));

    MeshBuilder fan;
    // Each fan triangle is stored as centre, next point, current point. With the ring running from
    // +x towards +z, that order makes the faces look up.
    fan.AddFan({0, 0, 0}, {{1, 0, 0}, {0, 0, 1}, {-1, 0, -1}});
    ASSERT_EQ(fan.TriangleCount(), 3);
    for (int t = 0; t < 3; ++t) EXPECT_GT(FaceNormal(fan, t).y, 0);
    // The last triangle closes from the third point back to the first.
    EXPECT_EQ(fan.Vertices()[7], (Vector3{1, 0, 0}));
    EXPECT_EQ(fan.Vertices()[8], (Vector3{-1, 0, -1}));
}

TEST(MeshBuilderTest, ShapesHaveTheirCountsAndLookOutward) {
    const struct {
        const char* name;
        void (*add)(MeshBuilder&);
        // Counts follow from the number of sides: a prism has three triangles per side (6 give
        // 18), a cone two (7 give 14) and a tube two (5 give 10). The pyramid still counts 3 * 4 =
        // 12 although its second radius is 0, so collapsed faces are not dropped from the total.
        int triangles;
        Vector3 inside;
    } cases[] = {
        {"box",
         [](MeshBuilder& b) {
             b.AddBox({1, 2, 3}, {2, 1, 4}, Kit::Quaternion::Euler(10, 30, 5));
         },
         12,
         {1, 2, 3}},
        {"prism",
         [](MeshBuilder& b) {
             b.AddPrism({0, 0, 0}, 1, 0.6f, 2, 6);
         },
         18,
         {0, 1, 0}},
        {"pyramid",
         [](MeshBuilder& b) {
             b.AddPrism({0, 0, 0}, 1, 0, 2, 4, 0.3f);
         },
         12,
         {0, 1, 0}},
        {"cone",
         [](MeshBuilder& b) {
             b.AddCone({0, 0, 0}, 1, 3, 7);
         },
         14,
         {0, 0.9f, 0}},
        {"blob",
         [](MeshBuilder& b) {
             b.AddBlob({0, 5, 0}, {2, 1, 1.5f});
         },
         48,
         {0, 5, 0}},
        {"tube",
         [](MeshBuilder& b) {
             b.AddTube({0, 0, 0}, {3, 1, 0}, 0.2f, 5);
         },
         10,
         {1.5f, 0.5f, 0}},
        {"upright tube",
         [](MeshBuilder& b) {
             b.AddTube({0, 0, 0}, {0, 2, 0}, 0.1f);
         },
         12,
         {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder b;
        c.add(b);
        EXPECT_EQ(b.TriangleCount(), c.triangles);
        EXPECT_EQ(b.VertexCount(), 3 * c.triangles);
        ExpectOutward(b, c.inside);
    }
}

TEST(MeshBuilderTest, BoxCornersFollowItsRotationAndFaceOrder) {
    MeshBuilder b;
    b.AddBox({0, 0, 0}, {2, 2, 2}, Kit::Quaternion::AngleAxis(90, {0, 1, 0}));
    // The first face is +z of the box, turned a quarter about y onto +x.
    EXPECT_NEAR(FaceNormal(b, 0).Normalized().x, 1, 1e-5);
    // Last face is -y.
    EXPECT_NEAR(b.Normals().back().y, -1, 1e-5);
}

TEST(MeshBuilderTest, ShapesWithoutSidesOrLengthAddNothing) {
    MeshBuilder b;
    b.AddPrism({0, 0, 0}, 1, 1, 1, 0);
    b.AddCone({0, 0, 0}, 1, 1, 0);
    b.AddBlob({0, 0, 0}, {1, 1, 1}, -2);
    // Equal end points give a tube no direction to build its rings around, so it must add nothing
    // instead of producing invalid vertices.
    b.AddTube({1, 1, 1}, {1, 1, 1}, 0.5f);
    b.AddTube({0, 0, 0}, {1, 0, 0}, 0.5f, 0);
    b.AddTubePath({{0, 0, 0}}, 0.5f);
    EXPECT_EQ(b.VertexCount(), 0);
    b.AddTubePath({{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}, 0.1f, 4);
    // Three points make two sections, and each section has 4 sides of 2 triangles: 2 * 4 * 2 = 16.
    EXPECT_EQ(b.TriangleCount(), 16);
}

TEST(MeshBuilderTest, UprightTubeFormsAProperRing) {
    MeshBuilder b;
    b.AddTube({0, 0, 0}, {0, 3, 0}, 0.5f, 8);
    // An axis along y is the special case for a ring: crossing it with the up vector gives zero,
    // so the ring directions have to come from another vector. A collapsed or skewed ring would
    // miss the radius of 0.5.
    for (const Vector3& v : b.Vertices()) EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 0.5f, 1e-5);
}

TEST(MeshBuilderTest, BandsAlongThePathSampleFromStartToEnd) {
    const TrackPath path(8, 680);
    // The length divided by the step is rounded up, so 10 / 3 gives 4 segments and none is longer
    // than the step. Empty and reversed ranges still give 1, which keeps a later division by the
    // count valid.
    EXPECT_EQ(MeshBuilder::Segments(0.0f, 10.0f, 3.0f), 4);
    EXPECT_EQ(MeshBuilder::Segments(0, 1, 3), 1);
    EXPECT_EQ(MeshBuilder::Segments(5, 5, 1), 1);
    EXPECT_EQ(MeshBuilder::Segments(10, 0, 1), 1);

    MeshBuilder ribbon;
    ribbon.AddRibbon(path, -6, 6, 0.02f, 0, 100, 10);
    ASSERT_EQ(ribbon.TriangleCount(), 20);
    for (int t = 0; t < ribbon.TriangleCount(); ++t) EXPECT_GT(FaceNormal(ribbon, t).y, 0);
    for (const Vector3& v : ribbon.Vertices()) EXPECT_FLOAT_EQ(v.y, 0.02f);
    EXPECT_EQ(ribbon.Vertices()[0], (path.PointAtS(0, -6) + Vector3{0, 0.02f, 0}));
    // The last triangle of a segment ends on the corner at the segment's start. With ten segments
    // over 100, the final vertex therefore lies at s = 90 and not at 100.
    EXPECT_EQ(ribbon.Vertices().back(), (path.PointAtS(90, 6) + Vector3{0, 0.02f, 0}));

    MeshBuilder still;
    still.AddRibbon(path, -1, 1, 0, 30, 30, 5);
    EXPECT_EQ(still.TriangleCount(), 2);

    MeshBuilder wall;
    wall.AddWall(path, 7, 0, 1, 0, 20, 10);
    // Two segments, two sides each and two triangles per side give 8. Triangles 0 and 2 belong to
    // opposite sides of the first segment.
    EXPECT_EQ(wall.TriangleCount(), 8);
    // Double-sided: each segment's faces point both ways across the path.
    EXPECT_LT(FaceNormal(wall, 0).z * FaceNormal(wall, 2).z, 0);
}

TEST(MeshBuilderTest, StripsCarryTheirCoordinatesAndWobble) {
    const TrackPath path(8, 680);
    MeshBuilder b;
    ScenePalette::Paint(b, 3);
    int calls = 0;
    b.AddStrip(
        path, -1, 1, 0, 0, 20, 10, 0.5f,
        [&](float) {
            ++calls;
            return 0.5f;
        },
        {}, true);
    // Two segments have three sample lines, at 0, 10 and 20. One call per line means that
    // neighbouring segments share the same shifted edge and no gap opens between them.
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(b.Painting());
    ASSERT_EQ(b.TriangleCount(), 4);
    // Second segment's quad: (A1, A2, B2) then (A1, B2, B1); u flipped, v = s * 0.5.
    EXPECT_EQ(b.Uvs()[6], (Vector2{1, 5}));
    EXPECT_EQ(b.Uvs()[7], (Vector2{1, 10}));
    EXPECT_EQ(b.Uvs()[8], (Vector2{0, 10}));
    EXPECT_EQ(b.Uvs()[11], (Vector2{0, 5}));
    // The wobble of 0.5 is added to the edge offset: -1 + 0.5 = -0.5.
    EXPECT_EQ(b.Vertices()[0], path.PointAtS(0, -0.5f));
}

TEST(MeshBuilderTest, BillboardsPutEveryCornerAtTheFoot) {
    MeshBuilder b;
    ScenePalette::Paint(b, 5);
    b.AddBillboard({3, -0.05f, 4}, 2, 6, {0.1f, 0.2f}, {0.3f, 0.4f});
    EXPECT_TRUE(b.Painting());
    ASSERT_EQ(b.VertexCount(), 4);
    // All four positions coincide, so the size has to travel in the normals: x is -2 or 2 for the
    // side, y is 0 or 6 for bottom or top, and z is 6 throughout. These normals are not unit
    // vectors and must not be normalised. Unlike the other shapes, a billboard shares its vertices
    // between its two triangles.
    for (const Vector3& v : b.Vertices()) EXPECT_EQ(v, (Vector3{3, -0.05f, 4}));
    EXPECT_EQ(b.Normals()[0], (Vector3{-2, 0, 6}));
    EXPECT_EQ(b.Normals()[2], (Vector3{2, 6, 6}));
    EXPECT_EQ(b.Uvs()[1], (Vector2{0.3f, 0.2f}));
    EXPECT_EQ(b.Uvs()[3], (Vector2{0.1f, 0.4f}));
    EXPECT_EQ(b.Triangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(MeshBuilderTest, IndexWidthSwitchesAboveSixtyFiveThousandVertices) {
    MeshBuilder limit;
    for (int i = 0; i < 16250; ++i) limit.AddBillboard({0, 0, 0}, 1, 1, {0, 0}, {1, 1});
    ASSERT_EQ(limit.VertexCount(), 65000);
    EXPECT_EQ(limit.ToMesh("At limit")->GetIndexFormat(), Kit::Gfx::IndexFormat::UInt16);

    MeshBuilder above;
    // Billboards add four vertices each and can't reach 65001 alone. 16248 of them give 64992, and
    // three triangles add the last 9.
    for (int i = 0; i < 16248; ++i) above.AddBillboard({0, 0, 0}, 1, 1, {0, 0}, {1, 1});
    for (int i = 0; i < 3; ++i) above.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    ASSERT_EQ(above.VertexCount(), 65001);
    const auto wide = above.ToMesh("Above");
    EXPECT_EQ(wide->GetIndexFormat(), Kit::Gfx::IndexFormat::UInt32);
    EXPECT_EQ(wide->Triangles().back(), 65000u);
}

TEST(MeshBuilderTest, MeshesGetPositionsNormalsBoundsAndTheAskedCoordinates) {
    MeshBuilder b;
    ScenePalette::Paint(b, 40);
    b.AddQuad({0, 0, 0}, {0, 0, 2}, {4, 0, 2}, {4, 0, 0});
    const auto plain = b.ToMesh("Plain");
    EXPECT_EQ(plain->Name(), "Plain");
    EXPECT_EQ(plain->VertexCount(), 6);
    // Paint is left out of a mesh unless it is asked for through ToMeshUv.
    EXPECT_TRUE(plain->Uv().empty());
    EXPECT_EQ(plain->Normals()[0], (Vector3{0, 1, 0}));
    EXPECT_EQ(plain->GetBounds().center, (Vector3{2, 0, 1}));
    EXPECT_EQ(b.ToMeshUv("Painted")->Uv()[5], ScenePalette::Uv(40));
    const auto planar = b.ToMesh("Planar", 0.25f);
    // Planar coordinates are x and z times the scale: the corner (4, 0, 2) becomes (4 * 0.25, 2 *
    // 0.25).
    EXPECT_EQ(planar->Uv()[2], (Vector2{1, 0.5f}));
}

}  // namespace

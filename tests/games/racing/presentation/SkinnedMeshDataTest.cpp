/*
 * Checks the boxes, ellipsoids and rounded cones that SkinnedMeshData builds, each tied to a bone
 * and placed in a chosen sub-mesh. Two helpers carry most of the geometry checks: one compares
 * winding with the normals and rejects slivers, the other proves a sub-mesh watertight by pairing
 * its edges. The tests add their own counts, extents and bone weights, and the last one converts
 * the data to an engine mesh with bind poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "games/racing/presentation/SkinnedMeshData.h"
#include "kit/math/Mathf.h"
#include "kit/math/Quaternion.h"

namespace {

using Games::HorseRacing::SkinnedMeshData;
using Kit::Quaternion;
using Kit::Vector3;

// Every triangle's geometric normal agrees with its vertex normals and none has zero area.
void ExpectOrientedAndNonDegenerate(const SkinnedMeshData& m) {
    for (int s = 0; s < m.SubmeshCount(); ++s) {
        const auto& t = m.Triangles(s);
        // Stops the helper here, since the loop below would read past the end of an incomplete
        // triple.
        ASSERT_EQ(t.size() % 3, 0u);
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = m.Vertices()[t[i]], b = m.Vertices()[t[i + 1]], c = m.Vertices()[t[i + 2]];
            const Vector3 n = Vector3::Cross(b - a, c - a);
            // The cross product is twice the area as a vector, so this bound asks for a length of
            // at least 1e-6, an area of 5e-7.
            EXPECT_GE(n.SqrMagnitude(), 1e-12f);
            const Vector3 sum = m.Normals()[t[i]] + m.Normals()[t[i + 1]] + m.Normals()[t[i + 2]];
            EXPECT_GE(Vector3::Dot(n, sum), 0) << "triangle " << i / 3 << " of sub-mesh " << s;
        }
    }
}

// Welds vertices by position and checks that every edge is crossed once each way: a closed
// surface with one consistent winding.
void ExpectClosedAndConsistent(const SkinnedMeshData& m, int submesh) {
    // Vertices are duplicated where normals differ, as at a box's corners, so indices alone would
    // show open edges. Rounding positions to a grid of 0.0001 gives such copies one id.
    std::map<std::tuple<long, long, long>, int> ids;
    auto id = [&](uint32_t v) {
        const Vector3 p = m.Vertices()[v];
        const auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        // emplace keeps the entry of a position already seen and returns its id; the map's size is
        // thus used as an id just for a new position.
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    // Edges are counted with their direction. Triangle 0, 1, 2 adds 0-1, 1-2 and 2-0, and its
    // neighbour across the first edge must add 1-0. A count of 2 means two triangles run the same
    // way along an edge; a missing reverse means a hole.
    std::map<std::pair<int, int>, int> directed;
    const auto& t = m.Triangles(submesh);
    for (size_t i = 0; i < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++directed[{id(t[i + k]), id(t[i + (k + 1) % 3])}];
    // An empty sub-mesh would pass the loop below without a single check.
    ASSERT_FALSE(directed.empty());
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u)
            << "open edge " << edge.first << "-" << edge.second;
    }
}

TEST(SkinnedMeshDataTest, EllipsoidHasItsRingsOfVerticesAllOnOneBoneAndFacesOutward) {
    SkinnedMeshData m(3);
    const Vector3 centre{1, 2, 3}, radii{0.3f, 0.5f, 0.8f};
    // Bone 7, sub-mesh 2 of the three, 12 sectors and 8 bands.
    m.AddEllipsoid(7, 2, 12, 8, centre, radii);
    // 9 rings of 12 vertices: the poles keep a full ring each, whose points coincide.
    EXPECT_EQ(m.VertexCount(), 108);
    EXPECT_TRUE(m.Triangles(0).empty());
    EXPECT_TRUE(m.Triangles(1).empty());
    // 8 bands of 12 quads, less the 12 zero-area triangles at each pole.
    EXPECT_EQ(m.TriangleCount(), 8 * 12 * 2 - 24);
    for (int v = 0; v < m.VertexCount(); ++v) {
        const auto& w = m.BoneWeights()[static_cast<size_t>(v)];
        EXPECT_EQ(w.bone[0], 7);
        EXPECT_EQ(w.weight[0], 1.0f);
        EXPECT_EQ(w.weight[1] + w.weight[2] + w.weight[3], 0.0f);
        const Vector3 d = m.Vertices()[static_cast<size_t>(v)] - centre;
        // The ellipsoid's own equation, with the squares of the radii 0.3, 0.5 and 0.8 as
        // divisors: every point on the surface gives 1.
        EXPECT_NEAR(d.x * d.x / 0.09f + d.y * d.y / 0.25f + d.z * d.z / 0.64f, 1.0f, 1e-4f);
        EXPECT_NEAR(m.Normals()[static_cast<size_t>(v)].Magnitude(), 1.0f, 1e-5f);
    }
    ExpectOrientedAndNonDegenerate(m);
    ExpectClosedAndConsistent(m, 2);
    const auto& t = m.Triangles(2);
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = m.Vertices()[t[i]], b = m.Vertices()[t[i + 1]], c = m.Vertices()[t[i + 2]];
        // Tested against the centre as well, because winding and normals that both pointed inward
        // would still agree with each other.
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) * (1.0f / 3) - centre), 0);
    }
}

TEST(SkinnedMeshDataTest, RotatedEllipsoidTurnsItsPointsAndNormals) {
    SkinnedMeshData m(1);
    m.AddEllipsoid(0, 0, 8, 4, {0, 0, 0}, {0.1f, 0.1f, 1}, Quaternion::Euler(90, 0, 0));
    // The long axis (z) turned 90 degrees about x lies along y.
    float maxY = 0;
    // The absolute value makes the check independent of which way the turn goes.
    for (const Vector3& p : m.Vertices()) maxY = std::max(maxY, std::fabs(p.y));
    EXPECT_NEAR(maxY, 1.0f, 1e-5f);
    ExpectOrientedAndNonDegenerate(m);
    ExpectClosedAndConsistent(m, 0);
}

TEST(SkinnedMeshDataTest, BoxHasTwentyFourVerticesWithFlatNormals) {
    SkinnedMeshData m(1);
    const Quaternion turn = Quaternion::Euler(0, 0, 30);
    m.AddBox(4, 0, {1, 1, 1}, {2, 1, 0.5f}, turn);
    EXPECT_EQ(m.VertexCount(), 24);
    EXPECT_EQ(m.TriangleCount(), 12);
    const Vector3 directions[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 4; ++k) {
            // Faces follow the order of the directions table, four vertices each: corner 2 of face
            // 3 is vertex 14.
            const size_t v = static_cast<size_t>(face * 4 + k);
            const Vector3 expected = turn * directions[face];
            EXPECT_NEAR((m.Normals()[v] - expected).Magnitude(), 0, 1e-5f);
            // Each corner lies on its face's plane, half a size out from the centre.
            const Vector3 local = Quaternion::Inverse(turn) * (m.Vertices()[v] - Vector3{1, 1, 1});
            // Half of the size (2, 1, 0.5), compared in the box's own space after the centre and
            // the turn have been undone.
            const float half[3] = {1, 0.5f, 0.25f};
            // Faces come in pairs along z, x and y, with the positive side first. Face 3 is in
            // pair 1, so its axis is x, and being odd it lies at -1.
            const int axis = face / 2 == 0 ? 2 : (face / 2 == 1 ? 0 : 1);
            EXPECT_NEAR(local[axis], half[axis] * (face % 2 == 0 ? 1 : -1), 1e-5f);
            EXPECT_EQ(m.BoneWeights()[v].bone[0], 4);
        }
    ExpectOrientedAndNonDegenerate(m);
    ExpectClosedAndConsistent(m, 0);
}

TEST(SkinnedMeshDataTest, RoundedConeIsClosedAlongAnyAxis) {
    struct Case {
        Vector3 a, b;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},     // horizontal: up is the reference
        {{0, 1, 0}, {0, 0, 0}},     // straight down: right is the reference
        {{0, 0, 0}, {0.1f, 1, 0}},  // nearly vertical
        {{0, 1.28f, 0.62f}, {0, 1.9f, 1.12f}},
    };
    for (const Case& c : cases) {
        SkinnedMeshData m(1);
        m.AddRoundedCone(2, 0, c.a, c.b, 0.2f, 0.1f, 10, 2);
        // Two caps of 3 rings, one more than the 2 cap rings asked for, with 10 vertices each.
        EXPECT_EQ(m.VertexCount(), 10 * 2 * 3);
        ExpectOrientedAndNonDegenerate(m);
        ExpectClosedAndConsistent(m, 0);
        // The ends reach radius beyond each centre along the axis.
        const Vector3 d = (c.b - c.a).Normalized();
        // The extent is measured from the first centre along the axis; the starting values lie far
        // outside the shape, so the first vertex replaces both.
        float low = 1e9f, high = -1e9f;
        for (const Vector3& p : m.Vertices()) {
            low = std::min(low, Vector3::Dot(p - c.a, d));
            high = std::max(high, Vector3::Dot(p - c.a, d));
        }
        EXPECT_NEAR(low, -0.2f, 1e-5f);
        // For the first case the length is 1 and the second radius 0.1, so the far tip is at 1.1.
        EXPECT_NEAR(high, (c.b - c.a).Magnitude() + 0.1f, 1e-5f);
    }
}

TEST(SkinnedMeshDataTest, RoundedConeWithBothEndsTogetherIsASphereOfTheLargerRadius) {
    SkinnedMeshData m(1);
    const Vector3 at{0.5f, 1, -2};
    // Equal centres leave no axis direction to derive, and the second radius, 0.2, wins over 0.05.
    m.AddRoundedCone(1, 0, at, at, 0.05f, 0.2f, 8, 2);
    // 2 * capRings + 2 rings of latitude: 7 rows of 8.
    EXPECT_EQ(m.VertexCount(), 8 * 7);
    for (const Vector3& p : m.Vertices()) EXPECT_NEAR((p - at).Magnitude(), 0.2f, 1e-5f);
    ExpectOrientedAndNonDegenerate(m);
    ExpectClosedAndConsistent(m, 0);
}

TEST(SkinnedMeshDataTest, MeshCarriesSubMeshesWeightsBindPosesAndBounds) {
    SkinnedMeshData m(2);
    m.AddBox(0, 0, {0, 0.5f, 0}, {1, 1, 1});
    m.AddEllipsoid(1, 1, 6, 4, {0, 2, 0}, {0.5f, 0.5f, 0.5f});
    // One pose for each bone used. The second moves the ellipsoid's centre from (0,2,0) to the
    // origin of its bone.
    const std::vector<Kit::Matrix4x4> poses = {Kit::Matrix4x4::Identity(),
                                               Kit::Matrix4x4::Translate({0, -2, 0})};
    const auto mesh = m.ToMesh("Test", poses);
    EXPECT_EQ(mesh->Name(), "Test");
    EXPECT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->Triangles(0), m.Triangles(0));
    EXPECT_EQ(mesh->Triangles(1), m.Triangles(1));
    EXPECT_EQ(mesh->VertexCount(), m.VertexCount());
    EXPECT_EQ(mesh->BoneWeights().size(), static_cast<size_t>(m.VertexCount()));
    EXPECT_EQ(mesh->BindPoses().size(), 2u);
    EXPECT_TRUE(Kit::Matrix4x4::ApproxEqual(mesh->BindPoses()[1], poses[1]));
    // The box is 1 high around y = 0.5, so it stands on 0.
    EXPECT_NEAR(mesh->GetBounds().Min().y, 0, 1e-5f);
    // The ellipsoid's poles lie along z; six sectors reach 0.5 sin 60° up.
    EXPECT_NEAR(mesh->GetBounds().Max().y, 2 + 0.5f * std::sin(Kit::Mathf::PI / 3), 1e-5f);
    // Both shapes reach this depth: the box by half its size, the ellipsoid by its pole.
    EXPECT_NEAR(mesh->GetBounds().Max().z, 0.5f, 1e-5f);
}

}  // namespace

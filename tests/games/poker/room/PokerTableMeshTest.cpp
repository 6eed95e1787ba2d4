#include <gtest/gtest.h>

#include "games/poker/room/PokerTableMesh.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/Renderer.h"

namespace {

using Games::Poker::PokerTableMesh;
using Kit::Vector3;

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(PokerTableMeshTest, OutlineStartsNearLeftAndNotchesTheFarSide) {
    ExpectNear(PokerTableMesh::Point(0, 0), {-0.92f, 0, -0.84f});
    ExpectNear(PokerTableMesh::Point(1, 0), PokerTableMesh::Point(0, 0));
    ExpectNear(PokerTableMesh::Point(-0.75f, 0), PokerTableMesh::Point(0.25f, 0));
    // The far straight runs from x 0.92 to -0.92 in the middle of the perimeter.
    const float perimeter = 3.68f + 2 * Kit::Mathf::PI * 0.84f;
    const float middleFar = (1.84f + Kit::Mathf::PI * 0.84f + 0.92f) / perimeter;
    ExpectNear(PokerTableMesh::Point(middleFar, 0), {0, 0, 0.58f});
    // The notch reaches every inset.
    const float a = 0.84f - 0.095f;
    const float middleFarInset = (1.84f + Kit::Mathf::PI * a + 0.92f) / (3.68f + 2 * Kit::Mathf::PI * a);
    ExpectNear(PokerTableMesh::Point(middleFarInset, 0.095f), {0, 0, a - 0.26f});
}

TEST(PokerTableMeshTest, NormalsPointOutwards) {
    const float perimeter = 3.68f + 2 * Kit::Mathf::PI * 0.84f;
    ExpectNear(PokerTableMesh::Normal(0.92f / perimeter, 0), {0, 0, -1});
    // Far straight at x = 0.7, beyond the notch.
    ExpectNear(PokerTableMesh::Normal((1.84f + Kit::Mathf::PI * 0.84f + 0.22f) / perimeter, 0), {0, 0, 1});
    // Middle of the right end.
    ExpectNear(PokerTableMesh::Normal((1.84f + Kit::Mathf::PI * 0.84f / 2) / perimeter, 0), {1, 0, 0}, 1e-3f);
}

TEST(PokerTableMeshTest, WoodSectionsLieMidSideOnly) {
    EXPECT_TRUE(PokerTableMesh::IsWood({0, 0, -0.745f}));
    EXPECT_TRUE(PokerTableMesh::IsWood({0, 0, 0.485f}));
    EXPECT_FALSE(PokerTableMesh::IsWood({1.4f, 0, 0.3f}));
    EXPECT_FALSE(PokerTableMesh::IsWood({-1.4f, 0, -0.3f}));
    EXPECT_FALSE(PokerTableMesh::IsWood({0.5f, 0, -0.745f}));
}

TEST(PokerTableMeshTest, SurfaceHasItsVertexCountsAndFacesOutwards) {
    const auto mesh = PokerTableMesh::SurfaceMesh();
    EXPECT_EQ(mesh->Name(), "PokerTable");
    EXPECT_EQ(mesh->VertexCount(), 7472);  // 242 + 3615 + 2169 + 3 x 482
    EXPECT_EQ(mesh->GetIndexFormat(), Kit::Gfx::IndexFormat::UInt32);
    ASSERT_EQ(mesh->SubMeshCount(), 5);
    EXPECT_EQ(mesh->Triangles(0).size(), 240u * 3);
    // Rail (leather and wood) 240 x 14 quads; wood also holds the apron's 480 triangles.
    EXPECT_EQ(mesh->Triangles(1).size() + mesh->Triangles(3).size() - 480 * 3, 240u * 14 * 6);
    // The felt rim is 0.186 in; every triangle faces the side its vertex normals point to.
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    ExpectNear(v[1], {-0.92f, 0.76f, -0.84f + 0.186f});
    for (int s = 0; s < 5; ++s) {
        const auto& t = mesh->Triangles(s);
        int against = 0, counted = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vector3 avg = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            if (face.SqrMagnitude() < 1e-14f || avg.SqrMagnitude() < 1e-6f) continue;
            ++counted;
            if (Vector3::Dot(face, avg) < 0) ++against;
        }
        EXPECT_GT(counted, 0) << s;
        EXPECT_EQ(against, 0) << "section " << s;
    }
    // Wood sections are the near 0.72 m and far ~1.3 m of a ~8.4 m rail: about a quarter.
    const size_t woodSegments = (mesh->Triangles(3).size() - 480 * 3) / (14 * 6);
    EXPECT_GT(woodSegments, 45u);
    EXPECT_LT(woodSegments, 75u);
}

TEST(PokerTableMeshTest, BuildAddsDividersCupsPlatesAndPedestal) {
    auto m = Kit::Gfx::Material::Create();
    auto& table = PokerTableMesh::Build(m, m, m, m, m, m);
    EXPECT_EQ(table.Name(), "PokerTable");
    ASSERT_NE(table.GetComponent<Kit::Gfx::MeshRenderer>(), nullptr);
    EXPECT_EQ(table.GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterials().size(), 5u);
    int cubes = 0, cylinders = 0;
    for (size_t i = 0; i < table.ChildCount(); ++i) {
        cubes += table.Child(i).Name() == "Cube";
        cylinders += table.Child(i).Name() == "Cylinder";
    }
    EXPECT_EQ(cubes, 4 + 2);       // dividers, plates
    EXPECT_EQ(cylinders, 16 + 2);  // cup holders (rim and inside), pedestal and foot
    // Primitive parts share their kind's mesh.
    auto* a = table.Child(0).GetComponent<Kit::Gfx::MeshRenderer>();
    auto* b = table.Child(1).GetComponent<Kit::Gfx::MeshRenderer>();
    EXPECT_EQ(a->GetMesh(), b->GetMesh());
    Kit::SceneObject::DestroyImmediate(table);
}

}  // namespace

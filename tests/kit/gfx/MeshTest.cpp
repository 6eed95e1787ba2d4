/*
 * Checks mesh data from its making to its use in a draw: tangents, bounds, index limits, stream
 * swapping and the built-in primitives. Later tests attach meshes to renderers, to see that
 * property blocks stay with their own renderer and that skinning and blend shapes move vertices as
 * the bones and weights say. Most expected values come from small shapes that can be worked out by
 * hand. Only the property block test renders a frame, with the null renderer.
 */
#include <gtest/gtest.h>

#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Mesh.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace Kit::Gfx {
namespace {

// One quad in the xy plane whose u runs along +x and v along +y (or mirrored).
std::shared_ptr<Mesh> Quad(bool mirrorU) {
    // The quad is 2 wide and 1 high while u and v each run over 0..1, so its edges per unit of u
    // and v differ in length and the tangent has to be normalised. The winding 0, 2, 1 gives a
    // cross product along -z, in line with the normals.
    auto mesh = Mesh::Create("quad");
    mesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    mesh->SetNormals(std::vector<Vector3>(4, {0, 0, -1}));
    const float u0 = mirrorU ? 1.0f : 0.0f, u1 = mirrorU ? 0.0f : 1.0f;
    mesh->SetUv({{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

TEST(MeshTest, TangentsFollowTheUDirectionAndCarryHandedness) {
    auto mesh = Quad(false);
    mesh->RecalculateTangents();
    ASSERT_EQ(mesh->Tangents().size(), 4u);
    for (const Vector4& t : mesh->Tangents()) {
        EXPECT_NEAR(t.x, 1.0f, 1e-5);
        EXPECT_NEAR(t.y, 0.0f, 1e-5);
        EXPECT_NEAR(t.z, 0.0f, 1e-5);
    }
    auto mirrored = Quad(true);
    mirrored->RecalculateTangents();
    EXPECT_NEAR(mirrored->Tangents()[0].x, -1.0f, 1e-5);
    // Mirroring u flips the tangent but not the bitangent (v still runs up): w must differ.
    EXPECT_NE(mirrored->Tangents()[0].w, mesh->Tangents()[0].w);
}

// Without uvs there is no u direction to follow, so the tangent must still be a usable unit vector
// with a handedness, not zero or NaN.
TEST(MeshTest, TangentsWithoutUvsFallBackToAUnitAxis) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateTangents();
    EXPECT_EQ(mesh->Tangents()[0], (Vector4{1, 0, 0, 1}));
}

TEST(MeshTest, BoundsAreComputedFromPositionsOrSetExplicitly) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}});
    mesh->SetTriangles({0, 1, 2});
    // Minimum and maximum are taken per axis, so a corner of the bounds can mix vertices: -1 comes
    // from the first, -5 from the second and -7 from the third.
    EXPECT_EQ(mesh->GetBounds().Min(), (Vector3{-1, -5, -7}));
    EXPECT_EQ(mesh->GetBounds().Max(), (Vector3{4, 2, 6}));
    mesh->SetBounds({{0, 0, 0}, {10, 10, 10}});
    // The last argument leaves the bounds alone. Recomputed from the positions, the extents would
    // fall back to (2.5, 3.5, 6.5), half the size on each axis.
    mesh->SetTriangles({0, 2, 1}, 0, false);
    EXPECT_EQ(mesh->GetBounds().extents, (Vector3{10, 10, 10}));
    // A rotated box's world bounds hold all its corners.
    const Bounds turned = Bounds{{0, 0, 0}, {1, 0.5f, 0.5f}}.Transformed(
        Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1}));
    EXPECT_NEAR(turned.center.x, 5.0f, 1e-5);
    // A quarter turn about y swaps the half-sizes of x and z: the 1 along x ends up on z and the
    // 0.5 along z on x.
    EXPECT_NEAR(turned.extents.z, 1.0f, 1e-5);
    EXPECT_NEAR(turned.extents.x, 0.5f, 1e-5);
}

TEST(MeshTest, SixteenBitMeshesRefuseLargeIndices) {
    auto mesh = Mesh::Create();
    mesh->SetVertices(std::vector<Vector3>(70000));
    // Index 65536 has a vertex behind it, so only the format can be the reason to refuse it: 16
    // bits end at 65535, and the value would wrap to 0.
    EXPECT_THROW(mesh->SetTriangles({0, 1, 65536}), std::invalid_argument);
    mesh->SetIndexFormat(IndexFormat::UInt32);
    EXPECT_NO_THROW(mesh->SetTriangles({0, 1, 65536}));
    // Narrowing the format is refused while the mesh holds index 65536, so the stored triangles
    // fit the format in both directions of the change.
    EXPECT_THROW(mesh->SetIndexFormat(IndexFormat::UInt16), std::invalid_argument);
    EXPECT_THROW(mesh->SetTriangles({0, 1, 70000}), std::invalid_argument);  // past the vertices
}

TEST(MeshTest, SwappingStreamsHandsTheOldOnesBackAndChecksTheTriangles) {
    Mesh mesh("swapped");
    std::vector<Vector3> p{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, n(3, {0, 0, -1});
    std::vector<Vector2> uv(3, {0, 0});
    std::vector<Color> colors(3, Color::White());
    std::vector<uint32_t> tris{0, 1, 2};
    // The arguments are exchanged with what the mesh held. A new mesh holds nothing, so the
    // caller's vectors come back empty.
    mesh.SwapStreams(p, n, uv, colors, tris);
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.Triangles(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.GetBounds().Max().y, 2);
    EXPECT_TRUE(p.empty());
    EXPECT_TRUE(tris.empty());

    // The second swap returns the first streams.
    std::vector<Vector3> p2{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, n2(3, {0, 0, -1});
    std::vector<Vector2> uv2(3, {1, 1});
    std::vector<Color> colors2(3, Color::Black());
    std::vector<uint32_t> tris2{2, 1, 0};
    mesh.SwapStreams(p2, n2, uv2, colors2, tris2, false);
    EXPECT_EQ(p2[2], (Vector3{0, 2, 0}));
    EXPECT_EQ(tris2, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.Vertices()[0], (Vector3{5, 5, 5}));

    // Index 7 is past the three vertices. The check must come before any stream moves: p2 now
    // holds the first positions, so a swap that had gone through would show (0, 0, 0) below in
    // place of (5, 5, 5).
    std::vector<uint32_t> outside{0, 1, 7};
    EXPECT_THROW(mesh.SwapStreams(p2, n2, uv2, colors2, outside), std::invalid_argument);
    EXPECT_EQ(mesh.Vertices()[0], (Vector3{5, 5, 5}));
}

TEST(MeshTest, PrimitivesHaveTheirSizesAndOutwardFaces) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},
                          {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},
                          {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Quad, {1, 1, 0}}};
    for (const Case& c : cases) {
        auto mesh = Mesh::CreatePrimitive(c.type);
        const Vector3 size = mesh->GetBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3) << mesh->Name();
        EXPECT_NEAR(size.y, c.size.y, 1e-3) << mesh->Name();
        EXPECT_NEAR(size.z, c.size.z, 1e-3) << mesh->Name();
        const auto& p = mesh->Vertices();
        const auto& tris = mesh->Triangles();
        for (size_t t = 0; t < tris.size(); t += 3) {
            // The cross product of two edges points to the side the winding faces, and its length
            // is twice the triangle's area.
            const Vector3 face = Vector3::Cross(p[tris[t + 1]] - p[tris[t]], p[tris[t + 2]] - p[tris[t]]);
            const Vector3 centre = (p[tris[t]] + p[tris[t + 1]] + p[tris[t + 2]]) / 3.0f;
            // The solids are convex and centred on the origin, so a triangle's centre also points
            // outward. The quad lies in a plane through the origin, where that product would be 0,
            // so its expected facing, -z, is given directly.
            const Vector3 out = c.type == PrimitiveType::Quad ? Vector3{0, 0, -1} : centre;
            // Triangles shrunk to a line or a point have no facing and are passed over.
            if (face.SqrMagnitude() > 1e-12f) {
                EXPECT_GT(Vector3::Dot(face, out), 0.0f) << mesh->Name() << " triangle " << t / 3;
            }
        }
    }
}

TEST(PropertyBlockTest, BlocksDoNotLeakBetweenRenderers) {
    auto material = Material::Create(ShaderModel::Lit, "shared");
    material->SetBaseColor(Color::White());
    auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto& a = SceneObject::Create("A").AddComponent<MeshRenderer>(mesh, material);
    auto& b = SceneObject::Create("B").AddComponent<MeshRenderer>(mesh, material);

    PropertyBlock block;  // one block reused for both, as callers do
    a.GetPropertyBlock(block);
    block.SetColor("_BaseColor", Color::Red());
    a.SetPropertyBlock(block);
    // Reading must replace what the block held. If it only added to it, the red set for the first
    // renderer would be carried into the second.
    b.GetPropertyBlock(block);
    EXPECT_FALSE(block.GetColor("_BaseColor").has_value());  // b starts clean
    block.SetFloat("_Smoothness", 0.9f);
    b.SetPropertyBlock(block);

    PropertyBlock readA, readB;
    a.GetPropertyBlock(readA);
    b.GetPropertyBlock(readB);
    EXPECT_EQ(readA.GetColor("_BaseColor"), Color::Red());
    EXPECT_FALSE(readA.GetFloat("_Smoothness").has_value());
    EXPECT_FALSE(readB.GetColor("_BaseColor").has_value());
    EXPECT_EQ(material->BaseColor(), Color::White());  // the shared material is untouched

    // Per-sub-mesh blocks are separate from the renderer's own.
    PropertyBlock sub;
    sub.SetColor("_BaseColor", Color::Blue());
    // Blue for sub-mesh 0 goes beside the renderer's own red and does not replace it; the draw
    // item below carries both.
    a.SetPropertyBlock(sub, 0);
    EXPECT_FALSE(b.HasPropertyBlock(0));

    Graphics::Start(BackendKind::Null);
    SceneObject::Create("Camera").AddComponent<Camera>();
    // Both cubes stand at the origin, so the camera steps back along -z to have them in view.
    Camera::Main()->Transform().SetPosition({0, 0, -5});
    Graphics::RenderFrame();
    const auto& opaque = Graphics::LastPasses().at(0).opaque;
    ASSERT_EQ(opaque.size(), 2u);
    for (const DrawItem& item : opaque) {
        EXPECT_EQ(item.material, material.get());
        // The items are told apart by their colour, so the test does not depend on the order in
        // which the renderers were drawn.
        const bool isA = item.block && item.block->GetColor("_BaseColor") == Color::Red();
        if (isA) {
            ASSERT_NE(item.subBlock, nullptr);
            EXPECT_EQ(item.subBlock->GetColor("_BaseColor"), Color::Blue());
        } else {
            EXPECT_EQ(item.subBlock, nullptr);
            EXPECT_FALSE(item.block->GetColor("_BaseColor").has_value());
        }
    }
    // Mesh and material are shared, but the smoothness value and the sub-mesh block are not things
    // instancing can merge, so each cube keeps its draw.
    EXPECT_EQ(Graphics::Stats().drawCalls, 2);
    EXPECT_EQ(Graphics::Stats().stateChanges, 2);  // same material, different blocks
}

TEST(SkinningTest, OneBoneTurnedNinetyDegreesCarriesItsVertices) {
    // Two bones along +y; the upper vertex follows bone 1 only.
    auto mesh = Mesh::Create("arm");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    mesh->SetTriangles({0, 1, 2});
    BoneWeight root, tip, half;
    root.weight = {1, 0, 0, 0};
    tip.bone = {1, 0, 0, 0};
    tip.weight = {1, 0, 0, 0};
    half.bone = {0, 1, 0, 0};
    half.weight = {0.5f, 0.5f, 0, 0};
    // The weights follow the vertex order: the base on bone 0, the middle split evenly, the tip on
    // bone 1. Slots with weight 0 add nothing, whichever bone they name.
    mesh->SetBoneWeights({root, half, tip});
    SceneObject& body = SceneObject::Create("Body");
    SceneObject& bone0 = SceneObject::Create("Bone0", &body);
    SceneObject& bone1 = SceneObject::Create("Bone1", &bone0);
    bone1.Transform().SetLocalPosition({0, 1, 0});
    // Must be read after the bones are placed and before any is turned, since these matrices
    // define the rest pose. The body stands at the origin, so world space and mesh space are the
    // same here.
    mesh->SetBindPoses({bone0.Transform().WorldToLocalMatrix(), bone1.Transform().WorldToLocalMatrix()});
    auto& skin = body.AddComponent<SkinnedMeshRenderer>(mesh, Material::Create());
    skin.SetBones({&bone0.Transform(), &bone1.Transform()});
    skin.SetRootBone(&bone0.Transform());

    auto rest = skin.BakeWorldPositions();
    EXPECT_TRUE(Vector3::ApproxEqual(rest[2], {0, 2, 0}));

    // Turning bone 1 by 90 degrees about z swings the tip from +y to -x around (0, 1, 0).
    bone1.Transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    auto posed = skin.BakeWorldPositions();
    EXPECT_TRUE(Vector3::ApproxEqual(posed[0], {0, 0, 0}, 1e-4f));
    EXPECT_TRUE(Vector3::ApproxEqual(posed[2], {-1, 1, 0}, 1e-4f)) << posed[2].x << "," << posed[2].y;
    EXPECT_TRUE(Vector3::ApproxEqual(posed[1], {0, 1, 0}, 1e-4f));  // at the joint, both agree

    // Blend shapes add their deltas by weight / 100 before skinning.
    mesh->AddBlendShape({"lift", {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}}, {}});
    skin.SetSharedMesh(mesh);
    skin.SetBones({&bone0.Transform(), &bone1.Transform()});
    // Half weight lifts the tip by 0.5 * 2 = 1 in z. The bone turns about z and leaves that part
    // as it is, so the tip goes from (-1, 1, 0) to (-1, 1, 1).
    skin.SetBlendShapeWeight(0, 50);
    auto shaped = skin.BakeWorldPositions();
    EXPECT_TRUE(Vector3::ApproxEqual(shaped[2], {-1, 1, 1}, 1e-4f)) << shaped[2].z;
    // Weights above 100 are clamped, so 250 reads back as 100.
    skin.SetBlendShapeWeight(0, 250);
    EXPECT_FLOAT_EQ(skin.GetBlendShapeWeight(0), 100.0f);
}

}  // namespace
}  // namespace Kit::Gfx

/*
 * Checks that renderers alike but for place and colour are merged into one instanced draw, and
 * that merging changes neither the order nor the picture. Each test builds a scene with AddCube or
 * skinned bodies, tints the copies through property blocks and renders a frame. The null-renderer
 * tests then read draw counts and pass items. The GL tests render the same scene with instancing
 * off and then on, and compare the two captured images byte by byte. Statistics and captures
 * describe the latest frame, so they are read before the next RenderFrame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GfxFixture.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace Kit::Gfx {
namespace {

// Returns the new renderer so that a call can be wrapped in Tint or given a block at once. The
// height is 0.6 of the width, so the scale is uneven: a scale of 0.5 gives a box 0.5 by 0.3 by
// 0.5.
MeshRenderer& AddCube(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                      float yaw = 0, float scale = 1) {
    SceneObject& object = SceneObject::Create("Cube");
    object.Transform().SetPosition(position);
    object.Transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    object.Transform().SetLocalScale({scale, scale * 0.6f, scale});
    return object.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

// Sets both colours even when emission is left black, so tinted copies carry the same two
// properties and differ only in their values. Any further property in the block would give the
// copy a draw of its own.
void Tint(Renderer& r, Color color, Color emission = Color::Black()) {
    PropertyBlock block;
    block.SetColor("_BaseColor", color);
    block.SetColor("_EmissionColor", emission);
    r.SetPropertyBlock(block);
}

TEST(InstancingTest, CopiesThatDifferOnlyInPlaceAndColourShareOneDraw) {
    Graphics::Start(BackendKind::Null);
    Testing::MakeCamera({0, 4, -12}, {0, 0, 0});
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    auto lit = Material::Create(ShaderModel::Lit, "Lit");
    for (int i = 0; i < 30; ++i)
        Tint(AddCube(cube, lit, {-6.0f + 0.4f * i, 0, 0}, 12.0f * i), {0.03f * i, 0.5f, 1 - 0.03f * i, 1});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
    // One draw call still counts the triangles of every copy: 30 cubes of 12 triangles make 360.
    EXPECT_EQ(Graphics::Stats().triangles, 30 * 12);

    // What a colour cannot carry keeps a draw of its own: another mesh, another material, a
    // block with another property.
    AddCube(sphere, lit, {0, 1, 0});
    AddCube(cube, Material::Create(ShaderModel::Lit, "Other"), {0, 2, 0});
    PropertyBlock shiny;
    shiny.SetFloat("_Smoothness", 0.9f);
    AddCube(cube, lit, {0, -1, 0}).SetPropertyBlock(shiny);
    Graphics::RenderFrame();
    // The 30 tinted cubes keep their shared draw, and the sphere, the other material and the shiny
    // block add one each: 1 + 3 = 4.
    EXPECT_EQ(Graphics::Stats().drawCalls, 4);
    Graphics::SetInstancing(false);
    Graphics::RenderFrame();
    // With instancing off each renderer is drawn by itself, 30 + 3 = 33, which also shows that
    // nothing was culled in the counts above.
    EXPECT_EQ(Graphics::Stats().drawCalls, 33);
    SceneObject::DestroySceneObjects();
}

TEST(InstancingTest, TransparentCopiesJoinOnlyTheirNeighbourInTheOrder) {
    Graphics::Start(BackendKind::Null);
    Testing::MakeCamera({0, 0, -10}, {0, 0, 0});
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto glass = Material::Create(ShaderModel::Unlit, "Glass");
    glass->SetTransparent(true);
    auto smoke = Material::Create(ShaderModel::Unlit, "Smoke");
    smoke->SetTransparent(true);
    // Back to front: glass, glass, smoke, glass. The last glass must stay over the smoke.
    AddCube(cube, glass, {0, 0, 6});
    // The camera stands at z = -10 and looks along +z, so the four cubes lie 16, 15, 14 and 13
    // units deep in the order they are added. The small x offsets keep them overlapping on screen,
    // where a wrong order would show.
    AddCube(cube, glass, {0.2f, 0, 5});
    AddCube(cube, smoke, {0.1f, 0, 4});
    AddCube(cube, glass, {0, 0, 3});
    Graphics::RenderFrame();
    const auto& items = Graphics::LastPasses().at(0).transparent;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].material, glass.get());
    EXPECT_EQ(items[0].instanceCount, 2u);
    EXPECT_EQ(items[1].material, smoke.get());
    EXPECT_EQ(items[2].material, glass.get());
    // A count of 0, not 1, marks an item drawn without instancing. Had this glass joined the first
    // two, the list would hold two items and the smoke would be drawn over it.
    EXPECT_EQ(items[2].instanceCount, 0u);
    SceneObject::DestroySceneObjects();
}

// The GL renderer draws the same picture either way: places, turns, colours, emission and shadows.
TEST(InstancingTest, InstancedDrawsShowTheSamePictureAsSingleOnes) {
    ASSERT_TRUE(Testing::StartGl(160, 120));
    Testing::MakeCamera({0, 5, -9}, {0, 0, 0});
    SceneObject& sun = SceneObject::Create("Sun");
    sun.Transform().SetRotation(Quaternion::Euler(50, 30, 0));
    Light& light = sun.AddComponent<Light>();
    light.SetType(LightType::Directional);
    light.SetShadows(LightShadows::Hard);
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto lit = Material::Create(ShaderModel::Lit, "Lit");
    AddCube(cube, lit, {0, -0.6f, 0}, 0, 12);  // the floor the shadows fall on
    for (int i = 0; i < 12; ++i) {
        // Steps of 0.52 radians are about 30 degrees, so twelve cubes go nearly once round the
        // circle.
        const float a = 0.52f * static_cast<float>(i);
        // Turn, size, colour and emission all vary with the index, so a value handed to the wrong
        // copy has a chance to show in the picture. Sizes run from 0.5 to 1.05, and cubes 0, 4 and
        // 8 glow.
        Tint(AddCube(cube, lit, {3.5f * std::cos(a), 0.4f, 3.5f * std::sin(a)}, 25.0f * i, 0.5f + 0.05f * i),
             {1 - 0.07f * i, 0.3f + 0.05f * i, 0.5f, 1},
             i % 4 == 0 ? Color{0.4f, 0.1f, 0, 1} : Color::Black());
    }
    // The single draws come first as the reference. Their count and image are kept before the
    // second frame replaces them.
    Graphics::SetInstancing(false);
    Graphics::RenderFrame();
    const int singleDraws = Graphics::Stats().drawCalls;
    const Image single = Graphics::CaptureFrame();
    Graphics::SetInstancing(true);
    Graphics::RenderFrame();
    const Image instanced = Graphics::CaptureFrame();
    Testing::MaybeWrite(instanced, "instanced-scene");
    EXPECT_EQ(singleDraws, 13);
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);  // the floor too: its colour is the material's
    ASSERT_EQ(single.pixels.size(), instanced.pixels.size());
    // Counts colour bytes more than 2 apart, leaving room for rounding between the two paths. The
    // bytes widen to int before the subtraction, so 3 - 5 gives -2 and does not wrap. The size
    // check above keeps the index inside both images.
    int off = 0;
    for (size_t i = 0; i < single.pixels.size(); ++i)
        off += std::abs(single.pixels[i] - instanced.pixels[i]) > 2;
    EXPECT_EQ(off, 0);
    SceneObject::DestroySceneObjects();
}

// Skinned copies each bend by their own bones: the palettes travel with the copies.
TEST(InstancingTest, SkinnedCopiesEachFollowTheirOwnBones) {
    ASSERT_TRUE(Testing::StartGl(160, 120));
    Testing::MakeCamera({0, 4, -8}, {0, 0.5f, 0});
    SceneObject& sun = SceneObject::Create("Sun");
    sun.Transform().SetRotation(Quaternion::Euler(60, -20, 0));
    Light& light = sun.AddComponent<Light>();
    light.SetType(LightType::Directional);
    light.SetShadows(LightShadows::Hard);
    // A tall box whose upper half follows the second bone.
    auto mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::vector<Vector3> positions = mesh->Vertices();
    std::vector<BoneWeight> weights;
    for (Vector3& p : positions) {
        // Moves the cube's y range from -0.5..0.5 to 0..2, so the corners sit at y = 0 or y = 2
        // and the test against 1 gives the top ones to bone 1.
        p.y = (p.y + 0.5f) * 2;
        BoneWeight w;
        w.bone = {p.y > 1 ? 1 : 0, 0, 0, 0};
        w.weight = {1, 0, 0, 0};
        weights.push_back(w);
    }
    mesh->SetVertices(positions);
    mesh->SetBoneWeights(weights);
    // Each bind pose undoes its bone's rest position: the lower bone rests at the origin, the
    // upper one at y = 1. A top corner at y = 2 thus lies at y = 1 in the upper bone's space and
    // turns about the joint.
    mesh->SetBindPoses({Matrix4x4::Identity(), Matrix4x4::Translate({0, -1, 0})});
    auto lit = Material::Create(ShaderModel::Lit, "Lit");
    for (int i = 0; i < 6; ++i) {
        SceneObject& body = SceneObject::Create("Body");
        body.Transform().SetPosition({-3.0f + 1.2f * i, 0, 0});
        SceneObject& lower = SceneObject::Create("Lower", &body);
        SceneObject& upper = SceneObject::Create("Upper", &lower);
        upper.Transform().SetLocalPosition({0, 1, 0});
        // Bends run from -40 to 35 degrees in steps of 15, so no two copies share a pose.
        upper.Transform().SetLocalRotation(Quaternion::Euler(0, 0, 15.0f * i - 40.0f));
        auto& skin = body.AddComponent<SkinnedMeshRenderer>(mesh, lit);
        // The order must match the bone indices in the weights and the order of the bind poses: 0
        // is the lower bone, 1 the upper.
        skin.SetBones({&lower.Transform(), &upper.Transform()});
        skin.SetRootBone(&lower.Transform());
        Tint(skin, {0.2f + 0.15f * i, 0.8f - 0.1f * i, 0.4f, 1});
    }
    Graphics::SetInstancing(false);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 6);
    const Image single = Graphics::CaptureFrame();
    Graphics::SetInstancing(true);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
    // The shadow pass has to join the copies as well, with the same bones, or the shadows in the
    // two pictures would differ.
    EXPECT_EQ(Graphics::Stats().shadowDraws, 1);
    const Image instanced = Graphics::CaptureFrame();
    Testing::MaybeWrite(instanced, "instanced-skins");
    ASSERT_EQ(single.pixels.size(), instanced.pixels.size());
    int off = 0;
    for (size_t i = 0; i < single.pixels.size(); ++i)
        off += std::abs(single.pixels[i] - instanced.pixels[i]) > 2;
    EXPECT_EQ(off, 0);
    SceneObject::DestroySceneObjects();
}

}  // namespace
}  // namespace Kit::Gfx

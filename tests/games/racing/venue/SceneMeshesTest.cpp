/*
 * Checks how collected geometry becomes scene objects with a mesh, a shared material and
 * per-renderer overrides. A MeshBuilder is filled first, then a SceneMeshes call turns it into a
 * child of the track, picks the material by surface kind and records the mesh in the track info if
 * one is given. Colours, textures and tiling go into the renderer's property block, so many
 * objects can look different while sharing one material. The RaceVisualUtil tests cover the same
 * split for primitive parts and retinted meshes, and then text labels and removal.
 */
#include <gtest/gtest.h>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/RaceVisualUtil.h"
#include "games/racing/venue/SceneMeshes.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/SignAtlas.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/gfx/Renderer.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector2;
using Kit::Vector3;

// The component is dereferenced without a check, so the object must already have a MeshRenderer.
Kit::Gfx::MeshRenderer& RendererOf(Kit::SceneObject& object) {
    return *object.GetComponent<Kit::Gfx::MeshRenderer>();
}

// Reads the overrides of this one renderer. Colours are looked up here because the shared material
// doesn't show them.
Kit::Gfx::PropertyBlock BlockOf(Kit::SceneObject& object) {
    Kit::Gfx::PropertyBlock block;
    RendererOf(object).GetPropertyBlock(block);
    return block;
}

// An upward-facing 4 by 4 square of six vertices, painted so that a test can tell whether the
// paint was kept or replaced by planar coordinates.
MeshBuilder Square() {
    MeshBuilder b;
    ScenePalette::Paint(b, ScenePalette::RoofRed);
    b.AddQuad({0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0});
    return b;
}

TEST(SceneMeshesTest, SignPanelsFaceTheirWayAndShowOneCell) {
    MeshBuilder b;
    ScenePalette::Paint(b, 3);
    SceneMeshes::AddSignPanel(b, {0, 2, 10}, {0, 0.5f, -2}, 4, 1, 11);
    EXPECT_FALSE(b.Painting());
    // The facing direction has an upward part of 0.5, yet the normals must be level: only its
    // horizontal part counts, which keeps panels upright.
    ASSERT_EQ(b.TriangleCount(), 2);
    // Facing -z: the front looks along -z; a viewer there looks along +z with +x on the right.
    for (const Vector3& n : b.Normals()) EXPECT_NEAR(n.z, -1, 1e-5);
    EXPECT_EQ(b.Vertices()[0], (Vector3{-2, 1.5f, 10}));  // a: left bottom seen from the front
    EXPECT_EQ(b.Vertices()[2], (Vector3{2, 2.5f, 10}));   // c: right top
    // With two columns, 11 % 2 = 1 and 11 / 2 = 5. Cells are 0.5 wide and 0.1 high, so the cell
    // starts at u = 1 * 0.5 and v = 5 * 0.1.
    const float u = 0.5f, v = 0.5f;                       // sign 11: column 1, row 5
    EXPECT_EQ(b.Uvs()[0], (Vector2{u + 0.002f, v + 0.002f}));
    // The coordinates stay 0.002 inside the cell on every edge, so texture filtering doesn't pull
    // in the neighbouring signs: 0.5 - 0.002 = 0.498 and 0.1 - 0.002 = 0.098.
    EXPECT_EQ(b.Uvs()[2], (Vector2{u + 0.498f, v + 0.098f}));
    EXPECT_EQ(b.Uvs()[5], (Vector2{u + 0.498f, v + 0.002f}));
    const Kit::Rect cell = SignAtlas::CellFor(11);
    EXPECT_GT(b.Uvs()[0].x, cell.x);
    EXPECT_LT(b.Uvs()[2].y, cell.y + cell.height);
}

TEST(SceneMeshesTest, PaletteObjectsShowTheirPaintUnderThePaletteMaterial) {
    auto& root = Kit::SceneObject::Create("Track");
    CurvedTrackInfo info;
    Kit::SceneObject& rails = SceneMeshes::Palette(&info, root.Transform(), "Rails", Square(), nullptr,
                                                   SurfaceKind::SceneMetal, false, true);
    EXPECT_EQ(rails.Name(), "Rails");
    EXPECT_EQ(rails.Parent(), &root);
    ASSERT_EQ(info.Meshes.size(), 1u);
    EXPECT_EQ(info.Meshes[0]->Name(), "Rails");
    EXPECT_EQ(info.Meshes[0]->Uv()[0], ScenePalette::Uv(ScenePalette::RoofRed));
    auto& renderer = RendererOf(rails);
    EXPECT_EQ(renderer.GetMesh(), info.Meshes[0]);
    EXPECT_EQ(renderer.SharedMaterial(), RaceMaterials::For(nullptr, SurfaceKind::SceneMetal));
    EXPECT_EQ(renderer.SharedMaterial()->BaseMap(), ScenePalette::Texture());
    EXPECT_FALSE(renderer.CastShadows());
    EXPECT_TRUE(renderer.ReceiveShadows());
    // A white tint leaves the palette colours as they were painted.
    EXPECT_EQ(BlockOf(rails).GetColor("_BaseColor"), Kit::Color::White());

    SceneMeshes::Palette(nullptr, root.Transform(), "Loose", Square(), nullptr);
    // Without a track info the object is still made, but its mesh isn't recorded, so the list
    // keeps its single entry.
    EXPECT_EQ(info.Meshes.size(), 1u);
}

TEST(SceneMeshesTest, GroundIsTexturedFromAboveAndTinted) {
    auto& root = Kit::SceneObject::Create("Track");
    CurvedTrackInfo info;
    const Kit::Color grass{0.27f, 0.55f, 0.27f, 1};
    Kit::SceneObject& ground =
        SceneMeshes::Ground(&info, root.Transform(), "Outer grass", Square(), nullptr, SurfaceKind::Turf,
                            grass, 0.5f, SurfaceTextures::Turf(), 8);
    const auto& mesh = info.Meshes.at(0);
    EXPECT_EQ(mesh->Uv()[2], (Vector2{2, 2}));  // the corner (4, 0, 4) at half scale
    // One tangent per vertex is needed for normal maps, which the turf uses in its detail layer.
    EXPECT_EQ(mesh->Tangents().size(), 6u);
    const auto block = BlockOf(ground);
    EXPECT_EQ(block.GetColor("_BaseColor"), grass);  // not softened: the turf is generated
    EXPECT_EQ(block.GetTexture("_BaseMap"), SurfaceTextures::Turf());
    // The last argument of Ground is the detail tiling. It goes into both detail maps alike, so
    // grass colour and grass relief stay aligned.
    EXPECT_EQ(block.GetVector("_DetailAlbedoMap_ST"), (Kit::Vector4{8, 8, 0, 0}));
    EXPECT_EQ(block.GetVector("_DetailNormalMap_ST"), (Kit::Vector4{8, 8, 0, 0}));
    EXPECT_FALSE(RendererOf(ground).CastShadows());
    EXPECT_EQ(RendererOf(ground).SharedMaterial()->Name(), "Race Turf");

    Kit::SceneObject& plain = SceneMeshes::Ground(nullptr, root.Transform(), "Infield", Square(), nullptr,
                                                  SurfaceKind::Dirt, grass, 1, nullptr);
    // A null texture sets no override at all, which leaves the material's own map in effect, and
    // without a tiling argument the detail scale is left alone too.
    EXPECT_FALSE(BlockOf(plain).HasTexture("_BaseMap"));
    EXPECT_FALSE(BlockOf(plain).GetVector("_DetailAlbedoMap_ST").has_value());
}

TEST(SceneMeshesTest, OverlaysAndSignsUseTheirKinds) {
    auto& root = Kit::SceneObject::Create("Track");
    CurvedTrackInfo info;
    const Kit::Color wear{0.5f, 0.4f, 0.3f, 0.6f};
    Kit::SceneObject& overlay = SceneMeshes::Overlay(&info, root.Transform(), "Worn patches", Square(),
                                                     nullptr, wear, SurfaceTextures::Strip());
    // The transparent material lets the alpha of 0.6 in the wear colour show the ground beneath.
    EXPECT_TRUE(RendererOf(overlay).SharedMaterial()->Transparent());
    EXPECT_FALSE(RendererOf(overlay).CastShadows());
    EXPECT_FALSE(RendererOf(overlay).ReceiveShadows());
    EXPECT_EQ(BlockOf(overlay).GetTexture("_BaseMap"), SurfaceTextures::Strip());
    EXPECT_EQ(BlockOf(overlay).GetColor("_BaseColor"), wear);

    MeshBuilder boards;
    SceneMeshes::AddSignPanel(boards, {0, 1, 0}, {1, 0, 0}, 3, 0.4f, 0);
    Kit::SceneObject& sign = SceneMeshes::Sign(&info, root.Transform(), "Boards", boards, nullptr);
    EXPECT_EQ(RendererOf(sign).SharedMaterial()->BaseMap(), SignAtlas::Atlas());
    EXPECT_FALSE(RendererOf(sign).CastShadows());
    // Overlay and sign were added to the same record, in call order, so index 1 below is the sign
    // mesh.
    EXPECT_EQ(info.Meshes.size(), 2u);
    EXPECT_EQ(info.Meshes[1]->Uv().size(), 6u);
}

TEST(RaceVisualUtilTest, PartsArePlacedAndTurned) {
    auto& root = Kit::SceneObject::Create("Track");
    root.Transform().SetPosition({10, 0, 0});
    Kit::SceneObject& post = RaceVisualUtil::Part(Kit::Gfx::PrimitiveType::Cylinder, "Post", root.Transform(),
                                                  {1, 2, 3}, {0.2f, 1, 0.2f}, Kit::Color::Red(), nullptr);
    EXPECT_EQ(post.Transform().LocalRotation(), Kit::Quaternion::Identity());
    // The position is local to the parent: 10 + 1 = 11 on x. Leaving out the last argument gives
    // no rotation.
    EXPECT_EQ(post.Transform().Position(), (Vector3{11, 2, 3}));
    EXPECT_EQ(post.Transform().LocalScale(), (Vector3{0.2f, 1, 0.2f}));
    // Parts use the base material itself, and their colour lives only in the property block.
    EXPECT_EQ(RendererOf(post).SharedMaterial(), RaceVisualTheme::Default().baseMaterial);
    EXPECT_EQ(BlockOf(post).GetColor("_BaseColor"), Kit::Color::Red());

    Kit::SceneObject& board =
        RaceVisualUtil::Part(Kit::Gfx::PrimitiveType::Cube, "Board", root.Transform(), {}, Vector3::One(),
                             Kit::Color::White(), nullptr, Vector3{0, 90, 0});
    const Vector3 forward = board.Transform().Forward();
    // The optional last argument holds Euler angles in degrees: 90 about y turns the forward axis
    // from +z to +x.
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    // Both parts share one cube and one cylinder mesh per process.
    Kit::SceneObject& other = RaceVisualUtil::Part(Kit::Gfx::PrimitiveType::Cube, "Board 2", root.Transform(),
                                                   {}, Vector3::One(), Kit::Color::White(), nullptr);
    EXPECT_EQ(RendererOf(board).GetMesh(), RendererOf(other).GetMesh());
}

TEST(RaceVisualUtilTest, TintKeepsMaterialsSharedAndColoursPerRenderer) {
    auto& root = Kit::SceneObject::Create("Track");
    auto mesh = Square().ToMesh("Square");
    Kit::SceneObject& a = RaceVisualUtil::MeshObject("A", root.Transform(), mesh, Kit::Color::Red(), nullptr,
                                                     SurfaceKind::Wood);
    Kit::SceneObject& b = RaceVisualUtil::MeshObject("B", root.Transform(), mesh, Kit::Color::Blue(), nullptr,
                                                     SurfaceKind::Wood);
    // Equal materials with different colours prove that the tint is stored per renderer. Writing
    // it into the material would recolour both objects.
    EXPECT_EQ(RendererOf(a).SharedMaterial(), RendererOf(b).SharedMaterial());
    EXPECT_EQ(BlockOf(a).GetColor("_BaseColor"), Kit::Color::Red());
    EXPECT_EQ(BlockOf(b).GetColor("_BaseColor"), Kit::Color::Blue());
    EXPECT_FALSE(RendererOf(a).CastShadows());

    // Retinting keeps the other overrides of the renderer.
    RaceVisualUtil::SetTexture(RendererOf(a), SurfaceTextures::Fabric(), {3, 2});
    // Tint has to read the existing block, change only the colour and write it back. A fresh block
    // would drop the texture and tiling set just before. As no kind is given, the material also
    // changes from Wood to the flat one.
    RaceVisualUtil::Tint(RendererOf(a), Kit::Color::Green(), nullptr);
    EXPECT_EQ(BlockOf(a).GetTexture("_BaseMap"), SurfaceTextures::Fabric());
    EXPECT_EQ(BlockOf(a).GetVector("_BaseMap_ST"), (Kit::Vector4{3, 2, 0, 0}));
    EXPECT_EQ(BlockOf(a).GetColor("_BaseColor"), Kit::Color::Green());
    EXPECT_EQ(RendererOf(a).SharedMaterial(), RaceVisualTheme::Default().baseMaterial);  // Flat

    // A theme without a base material leaves the renderer's material as it was.
    RaceVisualTheme bare;
    RaceVisualUtil::Tint(RendererOf(b), Kit::Color::White(), &bare, SurfaceKind::Steel);
    // Asking for Steel under the bare theme yields no material, so the wood has to stay. Assigning
    // the null result would leave the renderer without one.
    EXPECT_EQ(RendererOf(b).SharedMaterial(), RaceMaterials::For(nullptr, SurfaceKind::Wood));
}

TEST(RaceVisualUtilTest, LabelsAndDestruction) {
    auto& root = Kit::SceneObject::Create("Track");
    Kit::Gfx::TextMesh& label =
        RaceVisualUtil::Label("Number", root.Transform(), {0, 3, 0}, "7", Kit::Color::Yellow(), 0.1f);
    EXPECT_EQ(label.Text(), "7");
    EXPECT_EQ(label.FontSize(), 64);
    EXPECT_EQ(label.Anchor(), Kit::Gfx::TextAnchor::MiddleCenter);
    EXPECT_EQ(label.Alignment(), Kit::Gfx::TextAlignment::Center);
    // A new label starts with the font's own shared material. DepthTested swaps it for the world
    // text material, and a null label is accepted and ignored.
    EXPECT_EQ(label.SharedMaterial(), Kit::Gfx::TextMesh::FontMaterial());
    RaceVisualUtil::DepthTested(&label);
    EXPECT_EQ(label.SharedMaterial()->Name(), "World text");
    EXPECT_EQ(label.SharedMaterial()->Model(), Kit::Gfx::ShaderModel::WorldText);
    RaceVisualUtil::DepthTested(nullptr);

    RaceVisualUtil::DestroyObject(nullptr);
    // The label reference is dead after this call, so only the parent is checked afterwards.
    RaceVisualUtil::DestroyObject(&label.Owner());  // outside a frame: at once
    EXPECT_EQ(root.ChildCount(), 0u);
}

}  // namespace

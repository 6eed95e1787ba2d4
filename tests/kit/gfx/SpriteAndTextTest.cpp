/*
 * Tests sprites, text meshes, particle systems and custom shaders at three depths. Some tests
 * start GL, render and compare captured pixels; others use the null backend and read draw
 * statistics or pass lists; the rest ask a component for its mesh or draw items without rendering.
 * The small helpers put a solid sprite and an orthographic camera into the scene, and the expected
 * pixel positions and sizes follow from their dimensions. In the rendering tests a change shows
 * only after another RenderFrame, so each change is followed by one before the next check.
 */
#include <gtest/gtest.h>

#include "GfxFixture.h"
#include "kit/core/Log.h"
#include "kit/gfx/CustomShader.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/TextMesh.h"

namespace Kit::Gfx {
namespace {

using Testing::Near;
using Testing::PixelAt;

// At the default of 100 pixels a unit, this texture makes a sprite exactly one unit square, which
// the pixel positions in the tests below rely on.
std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(100 * 100 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    return Texture::FromPixels(100, 100, pixels);
}

// The scene object holds the component; callers get a reference for later changes and must not
// delete it.
SpriteRenderer& AddSprite(const char* name, std::shared_ptr<Texture> texture, Vector3 position, int order) {
    SceneObject& object = SceneObject::Create(name);
    object.Transform().SetPosition(position);
    auto& sprite = object.AddComponent<SpriteRenderer>(Sprite::Create(std::move(texture)));
    sprite.SetSortingOrder(order);
    return sprite;
}

// Size 1 is half the view height, so the view is 2 units high. A 64-pixel frame then has 32 pixels
// a unit with the world origin at its centre, and distance from the camera does not change a
// sprite's size.
Camera& OrthoCamera() {
    Camera& camera = Testing::MakeCamera({0, 0, -10}, {0, 0, 0});
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    return camera;
}

TEST(SpriteTest, HigherSortingOrderDrawsOnTopWhateverTheDepth) {
    ASSERT_TRUE(Testing::StartGl(64, 64));
    OrthoCamera();
    // Red is nearer the camera but has the lower order: green must cover it where they overlap.
    AddSprite("Red", Solid(255, 0, 0), {-0.25f, 0, -1}, 0);
    auto& green = AddSprite("Green", Solid(0, 255, 0), {0.25f, 0, 1}, 5);
    Graphics::RenderFrame();
    Image frame = Graphics::CaptureFrame();
    Testing::MaybeWrite(frame, "sprites");
    // Each sprite is 32 pixels wide: red covers columns 8 to 40 and green 24 to 56. Column 32 is
    // in both, 12 only in red and 52 only in green.
    EXPECT_TRUE(Near(PixelAt(frame, 32, 32), {0, 255, 0}));  // overlap
    EXPECT_TRUE(Near(PixelAt(frame, 12, 32), {255, 0, 0}));  // red alone on the left
    EXPECT_TRUE(Near(PixelAt(frame, 52, 32), {0, 255, 0}));  // green alone on the right

    // Now below red's 0, so the overlap must change hands though nothing has moved.
    green.SetSortingOrder(-1);
    Graphics::RenderFrame();
    frame = Graphics::CaptureFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 32, 32), {255, 0, 0}));
}

TEST(SpriteTest, AFullyTransparentSpriteIsNotDrawn) {
    Graphics::Start(BackendKind::Null);
    OrthoCamera();
    auto& plain = AddSprite("Plain", Solid(255, 0, 0), {0, 0, 0}, 0);
    auto& glow = AddSprite("Glow", Solid(0, 255, 0), {0, 0, 0}, 1);
    // The skip must hold for additive blending as well as for the default material, so one sprite
    // of each kind is used.
    glow.SetSharedMaterial(SpriteRenderer::AdditiveMaterial());
    Graphics::RenderFrame();
    // A baseline: both sprites are in view, so the later count of zero can only come from their
    // alpha.
    EXPECT_EQ(Graphics::Stats().drawCalls, 2);
    plain.SetColor({1, 1, 1, 0});
    glow.SetColor({1, 1, 1, 0});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 0);
    // Nearly invisible is still drawn; only an alpha of zero may be skipped. The plain sprite
    // stays at zero, hence one draw.
    glow.SetColor({1, 1, 1, 0.01f});
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
}

TEST(SpriteTest, ANewTintRecoloursTheQuadInPlace) {
    Graphics::Start(BackendKind::Null);
    auto& sprite = AddSprite("Tinted", Solid(255, 255, 255), {0, 0, 0}, 0);
    // The address of the vertex data and the version are taken before the tint. An unchanged
    // address shows the geometry was kept, and a higher version tells users of the mesh that its
    // colours are new.
    const Vector3* geometry = sprite.DrawnMesh().Vertices().data();
    const uint64_t version = sprite.DrawnMesh().Version();
    sprite.SetColor({1, 0, 0, 0.5f});
    const Mesh& mesh = sprite.DrawnMesh();
    EXPECT_EQ(mesh.Vertices().data(), geometry);  // no rebuild for a tint
    EXPECT_GT(mesh.Version(), version);           // but the renderer sees the change
    for (const Color& c : mesh.Colors()) EXPECT_EQ(c, (Color{1, 0, 0, 0.5f}));
    // A flip concerns the geometry, and the tint must survive it.
    sprite.SetFlipX(true);
    EXPECT_EQ(sprite.DrawnMesh().Colors()[0], (Color{1, 0, 0, 0.5f}));
}

TEST(SpriteTest, SizeFollowsPixelsPerUnitAndPivot) {
    Graphics::Start(BackendKind::Null);
    SceneObject& object = SceneObject::Create("S");
    auto texture = Texture::Create(200, 50);
    // With the pivot in the lower left corner, 200 by 50 pixels span 0 to 2 across and 0 to 0.5
    // up. Flipping mirrors about the pivot, so the same sprite then runs from -2 to 0.
    auto& sprite = object.AddComponent<SpriteRenderer>(Sprite::Create(texture, Rect{0, 0, 200, 50}, {0, 0}));
    const Bounds b = sprite.WorldBounds();
    EXPECT_NEAR(b.Min().x, 0.0f, 1e-5);
    EXPECT_NEAR(b.Max().x, 2.0f, 1e-5);
    EXPECT_NEAR(b.Max().y, 0.5f, 1e-5);
    sprite.SetFlipX(true);
    EXPECT_NEAR(sprite.WorldBounds().Min().x, -2.0f, 1e-5);
    // The grid is set on the shared sprite, not on the renderer, which has to pick it up. Four by
    // two cells need 5 * 3 = 15 vertices and two triangles a cell.
    sprite.GetSprite()->SetGrid(4, 2);
    EXPECT_EQ(sprite.DrawnMesh().VertexCount(), 15);
    EXPECT_EQ(sprite.DrawnMesh().IndexCount(), 4 * 2 * 6);
}

TEST(SpriteTest, TiledDrawingRepeatsTheSpriteOverItsSizeAndCutsTheLastTile) {
    SceneObject& object = SceneObject::Create("Tiles");
    auto& sprite = object.AddComponent<SpriteRenderer>(Sprite::Create(Texture::Create(100, 100), {0, 0}));
    sprite.SetDrawMode(SpriteDrawMode::Tiled);
    EXPECT_EQ(sprite.Size(), (Vector2{1, 1}));  // starts at the sprite's own size
    // Tiles start at 0, 1 and 2, and the last is cut at 2.5. Each has four vertices of its own.
    sprite.SetSize({2.5f, 1.0f});
    const Mesh& mesh = sprite.DrawnMesh();
    EXPECT_EQ(mesh.VertexCount(), 12);  // three tiles, the last half wide
    EXPECT_NEAR(mesh.GetBounds().Max().x, 2.5f, 1e-5);
    float maxU = 0;
    // Vertices 8 to 11 belong to the third tile, so this relies on tiles being laid out from left
    // to right.
    for (size_t i = 8; i < 12; ++i) maxU = std::max(maxU, mesh.Uv()[i].x);
    EXPECT_NEAR(maxU, 0.5f, 1e-5);  // the cut tile shows half the picture, not a squeezed whole
    EXPECT_NEAR(sprite.WorldBounds().Max().x, 2.5f, 1e-5);
}

TEST(SpriteTest, CustomGeometryReplacesTheQuadAndIsChecked) {
    auto texture = Texture::Create(256, 128);
    auto sprite = Sprite::Create(texture, Rect{64, 0, 128, 64}, {0.5f, 0.5f});
    // A grid of 9 rows of 65 vertices over the rectangle, as swimming pictures use.
    std::vector<Vector2> vertices;
    std::vector<uint16_t> triangles;
    // Positions are in pixels from the rectangle's own corner, not the texture's: the last one is
    // (128, 64).
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 64; ++j) vertices.push_back({128.0f * j / 64, 64.0f * i / 8});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 64; ++j) {
            // The cell's first corner; the same column one row on is 65 further. The last cell has
            // c = 65 * 7 + 63 = 518, and its far corner 584 is the last of the 585 vertices. The
            // total is 8 * 64 * 6 = 3072 indices.
            const uint16_t c = static_cast<uint16_t>(65 * i + j);
            triangles.insert(triangles.end(), {c, static_cast<uint16_t>(c + 65), static_cast<uint16_t>(c + 1),
                                               static_cast<uint16_t>(c + 1), static_cast<uint16_t>(c + 65),
                                               static_cast<uint16_t>(c + 66)});
        }
    sprite->OverrideGeometry(vertices, triangles);
    SceneObject& object = SceneObject::Create("Fish");
    auto& renderer = object.AddComponent<SpriteRenderer>(sprite);
    const Mesh& mesh = renderer.DrawnMesh();
    EXPECT_EQ(mesh.VertexCount(), 585);
    EXPECT_EQ(mesh.IndexCount(), 3072);
    EXPECT_EQ(mesh.GetIndexFormat(), IndexFormat::UInt16);
    EXPECT_NEAR(mesh.Vertices()[0].x, -0.64f, 1e-5);  // pivot at the centre, 100 pixels a unit
    EXPECT_NEAR(mesh.Uv()[0].x, 0.25f, 1e-6);         // the rectangle starts at x = 64 of 256
    // The last vertex is at the rectangle's upper edge, 64 of the texture's 128 pixels.
    EXPECT_NEAR(mesh.Uv().back().y, 0.5f, 1e-6);

    // x = 200 lies outside the 128-pixel-wide rectangle.
    EXPECT_THROW(sprite->OverrideGeometry({{0, 0}, {200, 0}, {0, 10}}, {0, 1, 2}), std::invalid_argument);
    // Index 3 does not exist with three vertices.
    EXPECT_THROW(sprite->OverrideGeometry({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 3}), std::invalid_argument);
    EXPECT_EQ(renderer.DrawnMesh().VertexCount(), 585);  // a refused change keeps the old geometry
}

TEST(TextMeshTest, AnchorsTheLaidOutTextAndScalesByCharacterSize) {
    SceneObject& object = SceneObject::Create("Label");
    auto& text = object.AddComponent<TextMesh>("Hi");
    // Glyphs come from a font on the machine, so without one there is nothing to measure and the
    // test is skipped instead of failing.
    if (!text.GetFont() && !Font::Default()) GTEST_SKIP() << "no font on this machine";
    text.SetFontSize(64);
    text.SetCharacterSize(0.1f);
    text.SetAnchor(TextAnchor::MiddleCenter);
    const Bounds centred = text.DrawnMesh().GetBounds();
    // The tolerance is wide because the exact extents depend on the font found.
    EXPECT_NEAR(centred.center.x, 0.0f, 0.05f);
    // One quad for each of the two letters.
    EXPECT_EQ(text.DrawnMesh().VertexCount(), 8);
    // From this anchor the text grows right and down, so nothing may lie noticeably left of or
    // above the origin.
    text.SetAnchor(TextAnchor::UpperLeft);
    const Bounds left = text.DrawnMesh().GetBounds();
    EXPECT_GT(left.Min().x, -0.01f);
    EXPECT_LT(left.Max().y, 0.01f);
    text.SetCharacterSize(0.2f);
    // `left` is a copy, so it still holds the old width; doubling the character size must double
    // it.
    EXPECT_NEAR(text.DrawnMesh().GetBounds().Size().x, left.Size().x * 2.0f, 1e-3);
}

TEST(ParticleSystemTest, ParticlesLiveTheirLifetimeAndRespectTheMaximum) {
    SceneObject& object = SceneObject::Create("Dust");
    auto& particles = object.AddComponent<ParticleSystem>();
    particles.SetMaxParticles(3);
    particles.SetGravity({0, -10, 0});
    // Lifetimes run from 1 to 5 seconds. The cap turns away the newcomers and keeps the particles
    // with 1, 2 and 3 seconds, which the later counts confirm: had the last three been kept, all
    // would still be alive at 1.1 s.
    for (int i = 0; i < 5; ++i)
        particles.Emit({0, 0, 0}, {1, 0, 0}, 0.5f, 1.0f + static_cast<float>(i), Color::White());
    EXPECT_EQ(particles.ParticleCount(), 3);  // two dropped
    particles.Simulate(0.5f);
    EXPECT_EQ(particles.ParticleCount(), 3);
    EXPECT_NEAR(particles.Particles()[0].position.x, 0.5f, 1e-5);
    EXPECT_LT(particles.Particles()[0].position.y, 0.0f);  // gravity pulled it down
    particles.Simulate(0.6f);                              // 1.1 s: the one-second particle is gone
    EXPECT_EQ(particles.ParticleCount(), 2);
    // 3.1 s in total, past the longest kept lifetime of 3 s.
    particles.Simulate(2.0f);
    EXPECT_EQ(particles.ParticleCount(), 0);
    particles.Emit({0, 0, 0}, {}, 1, 1, Color::White());
    EXPECT_EQ(particles.ParticleCount(), 1);  // room again after they died
}

// A flat scene's particle stands where a sprite of the same frame stands under a transform of the
// same place, turn and width: same corners, same texture rectangle.
TEST(ParticleSystemTest, ALocalParticleDrawsTheQuadOfItsSprite) {
    std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    auto atlas = Texture::FromPixels(64, 32, pixels);
    // The off-centre pivot makes a mistake in placing or turning the quad show up in its corners.
    auto frame = Sprite::Create(atlas, Rect{16, 8, 32, 16}, {0.25f, 0.7f});
    SceneObject& root = SceneObject::Create("Root");
    root.Transform().SetPosition({3, -2, 1});
    root.Transform().SetLocalScale({2, 2, 1});
    SceneObject& placed = SceneObject::Create("Sprite", &root);
    placed.Transform().SetLocalPosition({0.4f, 0.9f, 0});
    placed.Transform().SetLocalEulerAngles({0, 0, 35});
    const float width = 1.5f;
    // The frame is 32 pixels or 0.32 units wide, so a scale of 1.5 / 0.32 = 4.6875 makes it 1.5
    // units wide, as the particle is.
    placed.Transform().SetLocalScale({width / 0.32f, width / 0.32f, 1});
    auto& sprite = placed.AddComponent<SpriteRenderer>(frame);
    SceneObject& holder = SceneObject::Create("Effects", &root);
    auto& particles = holder.AddComponent<ParticleSystem>();
    particles.SetSpace(ParticleSpace::Local);
    particles.SetPlaying(false);
    // The whole atlas comes first, so a system that just drew its first frame would fail the
    // comparison of texture corners below.
    particles.SetFrames({Sprite::Create(atlas), frame});
    // Position, width and the turn of 35 degrees repeat those of the placed sprite, in the space
    // of a holder that sits unmoved under the same root.
    ASSERT_TRUE(particles.Emit({{0.4f, 0.9f, 0}, {}, width, 1, 0, Color::White(), 35, 3}));

    std::vector<DrawItem> drawn, expected;
    // Collecting the draw items directly gives their meshes and matrices without rendering a
    // frame.
    particles.Collect({}, drawn);
    sprite.Collect({}, expected);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(drawn[0].block->GetTexture("_BaseMap"), atlas);
    const Mesh& got = *drawn[0].mesh;
    const Mesh& want = *expected[0].mesh;
    ASSERT_EQ(got.VertexCount(), 4);
    ASSERT_EQ(want.VertexCount(), 4);
    // The two meshes may list their corners in different orders, so corners are paired by texture
    // coordinate and then compared in world space. A missing partner stops the test before -1 is
    // used as an index.
    for (int i = 0; i < 4; ++i) {
        int match = -1;
        for (int j = 0; j < 4; ++j)
            if ((got.Uv()[i] - want.Uv()[j]).Magnitude() < 1e-5f) match = j;
        ASSERT_GE(match, 0) << i;
        const Vector3 a = drawn[0].model.MultiplyPoint(got.Vertices()[i]);
        const Vector3 b = expected[0].model.MultiplyPoint(want.Vertices()[match]);
        EXPECT_LT((a - b).Magnitude(), 1e-4f) << i;
    }
    // Both face the same way.
    auto facing = [](const DrawItem& item) {
        const auto& t = item.mesh->Triangles();
        const auto& v = item.mesh->Vertices();
        const Vector3 a = item.model.MultiplyPoint(v[t[0]]), b = item.model.MultiplyPoint(v[t[1]]),
                      c = item.model.MultiplyPoint(v[t[2]]);
        // The sign of z tells which way the first triangle winds in world space. Equal signs give
        // a positive product, whichever way that is.
        return Vector3::Cross(b - a, c - a).z;
    };
    EXPECT_GT(facing(drawn[0]) * facing(expected[0]), 0);
    EXPECT_TRUE(particles.WorldBounds().Contains(drawn[0].model.MultiplyPoint(got.Vertices()[2])));
}

// However many particles it holds, a system is one draw, ordered among the other transparent
// draws by its sorting order; it shrinks from wide indices to narrow ones without failing.
TEST(ParticleSystemTest, AllParticlesAreOneDrawInTheTransparentOrder) {
    Graphics::Start(BackendKind::Null);
    OrthoCamera();
    auto& below = AddSprite("Below", Solid(255, 0, 0), {0, 0, 0}, 1);
    auto& above = AddSprite("Above", Solid(0, 0, 255), {0, 0, 0}, 5);
    SceneObject& holder = SceneObject::Create("Sparks");
    auto& particles = holder.AddComponent<ParticleSystem>();
    particles.SetSortingOrder(3);
    particles.SetPlaying(false);
    particles.SetMaxParticles(20000);
    // 17000 quads have 68000 vertices, more than the 65536 that 16-bit indices can reach, so this
    // frame needs wide ones.
    for (int i = 0; i < 17000; ++i)
        particles.Emit({0.0001f * static_cast<float>(i), 0, 0}, {}, 0.1f, 1, Color::White());
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 3);
    // The two sprites add four vertices each.
    EXPECT_EQ(Graphics::Stats().vertices, 4 * 17000 + 8);
    particles.Clear();
    // 160 vertices fit narrow indices again, so the same system has to change index format between
    // two frames.
    for (int i = 0; i < 40; ++i)
        particles.Emit({0, 0.01f * static_cast<float>(i), 0}, {}, 0.1f, 1, Color::White());
    ASSERT_NO_THROW(Graphics::RenderFrame());
    EXPECT_EQ(Graphics::Stats().drawCalls, 3);
    const auto& list = Graphics::LastPasses().at(0).transparent;
    ASSERT_EQ(list.size(), 3u);
    // The orders 1, 3 and 5 put the particles between the sprites; the middle item is recognised
    // by its 40 * 4 vertices.
    EXPECT_EQ(list[0].sortingOrder, below.SortingOrder());
    EXPECT_EQ(list[1].mesh->VertexCount(), 160);
    EXPECT_EQ(list[2].sortingOrder, above.SortingOrder());
}

TEST(ParticleSystemTest, SizeAndAlphaFollowTheirKeys) {
    // With no keys the factor is 1, which leaves size and alpha as they were emitted.
    EXPECT_FLOAT_EQ(ParticleSystem::Evaluate({}, 0.3f), 1.0f);
    const std::vector<LifeKey> keys = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.2f}};
    // Values between keys are linear: 0.25 is halfway from 0 to 1, and 0.75 is halfway from 1 to
    // 0.2. Past the last key its value holds.
    EXPECT_FLOAT_EQ(ParticleSystem::Evaluate(keys, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(ParticleSystem::Evaluate(keys, 0.75f), 0.6f);
    EXPECT_FLOAT_EQ(ParticleSystem::Evaluate(keys, 2.0f), 0.2f);
}

}  // namespace
}  // namespace Kit::Gfx

namespace Kit::Gfx {
namespace {

TEST(CustomShaderTest, DrawsWithNamedParametersFromTheRenderersBlock) {
    ASSERT_TRUE(Testing::StartGl(32, 32));
    OrthoCamera();
    // The source neither declares a version nor defines SrgbToLinear, so CustomShader has to
    // supply what it needs. It never samples the sprite's texture, so the colour comes from the
    // parameters alone.
    const char* fragment = R"(
in vec2 v_uv;
uniform vec4 _Tint;
uniform float _Gain;
out vec4 o_color;
void main() { o_color = vec4(SrgbToLinear(_Tint.rgb) * _Gain, 1.0); }
)";
    auto shader = CustomShader::Create("Tinted", CustomShader::StandardVertex(), fragment);
    auto material = Material::Create(shader, "Tinted", BlendMode::Opaque);
    material->SetFloat("_Gain", 1.0f);
    material->SetVector("_Tint", {1, 1, 1, 1});
    auto& sprite = AddSprite("Custom", Solid(255, 255, 255), {0, 0, 0}, 0);
    sprite.SetSharedMaterial(material);
    PropertyBlock block;
    block.SetVector("_Tint", {0, 0, 1, 1});  // overrides the material's white for this renderer only
    sprite.SetPropertyBlock(block);
    Graphics::RenderFrame();
    // At 16 pixels a unit the sprite covers pixels 8 to 24, so (16, 16) is inside it.
    EXPECT_TRUE(Near(PixelAt(Graphics::CaptureFrame(), 16, 16), {0, 0, 255}));

    // A stage that does not compile draws nothing and says so, once.
    LogCapture log;
    // The log capture above has to exist before the first frame with this material, or the message
    // could be missed.
    sprite.SetSharedMaterial(Material::Create(
        CustomShader::Create("Broken", CustomShader::StandardVertex(), "nonsense"), "Broken"));
    Graphics::RenderFrame();
    Graphics::RenderFrame();
    // Black is the bare background showing where the sprite was blue before.
    EXPECT_TRUE(Near(PixelAt(Graphics::CaptureFrame(), 16, 16), {0, 0, 0}));
    EXPECT_TRUE(log.Contains("custom shader Broken does not build"));
}

}  // namespace
}  // namespace Kit::Gfx

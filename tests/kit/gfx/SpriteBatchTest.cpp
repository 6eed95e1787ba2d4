#include <gtest/gtest.h>

#include <cmath>

#include "GfxFixture.h"
#include "kit/gfx/CustomShader.h"
#include "kit/gfx/Sprite.h"

namespace Kit::Gfx {
namespace {

using Testing::Near;
using Testing::PixelAt;

std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels(100 * 100 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    return Texture::FromPixels(100, 100, pixels);
}

// Left half red, right half blue: two frames of one sheet.
std::shared_ptr<Texture> Sheet() {
    std::vector<uint8_t> pixels(200 * 100 * 4);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>((y * 200 + x) * 4)];
            p[0] = x < 100 ? 255 : 0, p[1] = 0, p[2] = x < 100 ? 0 : 255, p[3] = 255;
        }
    return Texture::FromPixels(200, 100, pixels);
}

SpriteRenderer& AddSprite(std::shared_ptr<Sprite> sprite, Vector3 position, int order, float scale = 1) {
    SceneObject& object = SceneObject::Create("Sprite");
    object.Transform().SetPosition(position);
    object.Transform().SetLocalScale({scale, scale, 1});
    auto& renderer = object.AddComponent<SpriteRenderer>(std::move(sprite));
    renderer.SetSortingOrder(order);
    return renderer;
}

Camera& OrthoCamera(float size = 1.0f) {
    Camera& camera = Testing::MakeCamera({0, 0, -10}, {0, 0, 0});
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(size);
    return camera;
}

int Draws() {
    Graphics::RenderFrame();
    return Graphics::Stats().drawCalls;
}

TEST(SpriteBatchTest, SpritesOfOneTextureAndMaterialShareOneDraw) {
    Graphics::Start(BackendKind::Null);
    OrthoCamera(10);
    auto red = Sprite::Create(Solid(255, 0, 0));
    for (int i = 0; i < 50; ++i)
        AddSprite(red, {-9.0f + 0.37f * i, std::sin(static_cast<float>(i)), 0}, i % 3);
    EXPECT_EQ(Draws(), 1);
    const DrawItem& batch = Graphics::LastPasses()[0].transparent.at(0);
    EXPECT_EQ(batch.mesh->VertexCount(), 200);
    EXPECT_EQ(batch.mesh->IndexCount(), 300);

    Graphics::SetSpriteBatching(false);
    EXPECT_EQ(Draws(), 50);
    Graphics::SetSpriteBatching(true);

    // Another material, a block of its own or another texture is another draw.
    auto& additive = AddSprite(red, {15, 8, 0}, 0);
    additive.SetSharedMaterial(SpriteRenderer::AdditiveMaterial());
    PropertyBlock block;
    block.SetFloat("_Cutoff", 0.5f);
    AddSprite(red, {-15, 8, 0}, 0).SetPropertyBlock(block);
    AddSprite(Sprite::Create(Solid(0, 255, 0)), {-15, -8, 0}, 0);
    EXPECT_EQ(Draws(), 4);
    // Blocks holding the same values batch.
    AddSprite(red, {15, -8, 0}, 0).SetPropertyBlock(block);
    EXPECT_EQ(Draws(), 4);
}

// Draw order by sorting order: which sprites of one texture may join across another texture.
TEST(SpriteBatchTest, ASpriteJoinsAnEarlierBatchOnlyWhenNothingBetweenCoversIt) {
    struct Case {
        const char* name;
        float greenX;   // the middle sprite (another texture), order 1
        float secondX;  // the second red sprite, order 2
        int draws;
    };
    const Case cases[] = {
        {"apart", 5, -5, 2},                     // green overlaps neither red: the reds join
        {"green over the first", 0.5f, 5, 2},    // the second red may still move before green
        {"green under the second", 5, 5.5f, 3},  // joining would put the second red under green
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics::Start(BackendKind::Null);
        OrthoCamera(10);
        auto red = Sprite::Create(Solid(255, 0, 0));
        AddSprite(red, {0, 0, 0}, 0);
        AddSprite(Sprite::Create(Solid(0, 255, 0)), {c.greenX, 0, 0}, 1);
        AddSprite(red, {c.secondX, 0, 0}, 2);
        EXPECT_EQ(Draws(), c.draws);
        SceneObject::DestroySceneObjects();
    }
}

// Overlapping sprites of one sorting order keep the order their renderers were enabled in,
// unless the camera lets ties be grouped by texture.
TEST(SpriteBatchTest, TiesGroupByTextureOnlyWhenTheCameraAsks) {
    Graphics::Start(BackendKind::Null);
    Camera& camera = OrthoCamera(10);
    auto red = Sprite::Create(Solid(255, 0, 0));
    auto green = Sprite::Create(Solid(0, 255, 0));
    for (int i = 0; i < 6; ++i) AddSprite(i % 2 ? green : red, {0.2f * i, 0, 0}, 3);
    EXPECT_EQ(Draws(), 6);
    camera.SetGroupTies(true);
    EXPECT_EQ(Draws(), 2);
    const auto& drawn = Graphics::LastPasses()[0].transparent;
    EXPECT_EQ(drawn[0].batchTexture, red->GetTexture().get());  // the texture made first goes first
}

// Blended draws of one sorting order go back to front, whatever order they were made in: the
// nearer sprite is the one seen where two overlap.
TEST(SpriteBatchTest, TheNearerOfTwoOverlappingSpritesIsDrawnOverTheFarther) {
    ASSERT_TRUE(Testing::StartGl(64, 32));
    OrthoCamera(0.5f);  // 2 x 1 units, looking along +z from z = -10
    AddSprite(Sprite::Create(Solid(0, 255, 0)), {-0.25f, 0, 1}, 0);  // near, made first
    AddSprite(Sprite::Create(Solid(255, 0, 0)), {0.25f, 0, 5}, 0);   // far, made last
    Graphics::RenderFrame();
    const Image frame = Graphics::CaptureFrame();
    Testing::MaybeWrite(frame, "depth-order");
    const auto& drawn = Graphics::LastPasses()[0].transparent;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[0].depth, drawn[1].depth);
    EXPECT_TRUE(Near(PixelAt(frame, 32, 16), {0, 255, 0}));  // the overlap shows the near green
    EXPECT_TRUE(Near(PixelAt(frame, 50, 16), {255, 0, 0}));  // the far red beside it
}

TEST(SpriteBatchTest, OverlappingSpritesKeepTheirOrderAcrossATextureChange) {
    ASSERT_TRUE(Testing::StartGl(96, 32));
    OrthoCamera(0.5f);  // 3 x 1 units
    auto red = Sprite::Create(Solid(255, 0, 0));
    // red (0) < green (1) < red (2), each overlapping the next, plus a lone red far left.
    AddSprite(red, {-1.2f, 0, 0}, 0, 0.5f);
    AddSprite(red, {0, 0, 0}, 0);
    AddSprite(Sprite::Create(Solid(0, 255, 0)), {0.5f, 0, 0}, 1);
    AddSprite(red, {1.0f, 0, 0}, 2);
    Graphics::RenderFrame();
    const Image frame = Graphics::CaptureFrame();
    Testing::MaybeWrite(frame, "batch-order");
    EXPECT_EQ(Graphics::Stats().drawCalls, 3);               // the lone red joins the first; the last cannot
    EXPECT_TRUE(Near(PixelAt(frame, 8, 16), {255, 0, 0}));   // lone red
    EXPECT_TRUE(Near(PixelAt(frame, 40, 16), {255, 0, 0}));  // the first red alone
    EXPECT_TRUE(Near(PixelAt(frame, 56, 16), {0, 255, 0}));  // green over the first red
    EXPECT_TRUE(Near(PixelAt(frame, 70, 16), {255, 0, 0}));  // the last red over green
}

TEST(SpriteBatchTest, ANewTintOrFrameShowsInTheBatch) {
    ASSERT_TRUE(Testing::StartGl(64, 32));
    OrthoCamera(0.5f);  // 2 x 1 units
    auto sheet = Sheet();
    auto left = Sprite::Create(sheet, Rect{0, 0, 100, 100}, {0.5f, 0.5f});
    auto right = Sprite::Create(sheet, Rect{100, 0, 100, 100}, {0.5f, 0.5f});
    auto& a = AddSprite(left, {-0.5f, 0, 0}, 0);
    auto& b = AddSprite(left, {0.5f, 0, 0}, 0);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
    EXPECT_TRUE(Near(PixelAt(Graphics::CaptureFrame(), 48, 16), {255, 0, 0}));

    b.SetSprite(right);
    a.SetColor({0, 1, 0, 1});  // red times green: black
    Graphics::RenderFrame();
    Image frame = Graphics::CaptureFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
    EXPECT_TRUE(Near(PixelAt(frame, 16, 16), {0, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 48, 16), {0, 0, 255}));

    b.Owner().Transform().SetPosition({-0.5f, 0, 0});  // moved over a
    Graphics::RenderFrame();
    frame = Graphics::CaptureFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 16, 16), {0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, 48, 16), {0, 0, 0}));  // background
}

// A scene of many overlapping, turned, mirrored, tinted and additive sprites looks the same with
// and without batches, and both renderers count the same draws.
TEST(SpriteBatchTest, BatchesDrawTheSamePictureAsSingleSpritesAndBothRenderersAgree) {
    auto build = [] {
        OrthoCamera(2);
        auto sheet = Sheet();
        auto frames = std::array{Sprite::Create(sheet, Rect{0, 0, 100, 100}, {0.5f, 0.5f}),
                                 Sprite::Create(sheet, Rect{100, 0, 100, 100}, {0.3f, 0.6f})};
        auto green = Sprite::Create(Solid(0, 255, 0));
        for (int i = 0; i < 40; ++i) {
            const float x = -3.2f + 0.16f * static_cast<float>(i),
                        y = 1.2f * std::sin(0.7f * static_cast<float>(i));
            auto& r = AddSprite(i % 5 == 0 ? green : frames[static_cast<size_t>(i % 2)], {x, y, 0}, i % 4,
                                0.4f + 0.02f * (i % 7));
            r.Owner().Transform().SetRotation(Quaternion::Euler(0, 0, 17.0f * static_cast<float>(i)));
            r.SetFlipX(i % 3 == 0);
            r.SetColor({1, 1 - 0.02f * static_cast<float>(i), 1, 0.5f + 0.01f * static_cast<float>(i)});
            if (i % 6 == 0) r.SetSharedMaterial(SpriteRenderer::AdditiveMaterial());
        }
    };
    Graphics::Start(BackendKind::Null);
    build();
    const int nullDraws = Draws();
    SceneObject::DestroySceneObjects();

    ASSERT_TRUE(Testing::StartGl(160, 100));
    build();
    Graphics::SetSpriteBatching(false);
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 40);
    const Image single = Graphics::CaptureFrame();
    Graphics::SetSpriteBatching(true);
    Graphics::RenderFrame();
    const Image batched = Graphics::CaptureFrame();
    Testing::MaybeWrite(batched, "batch-scene");
    EXPECT_EQ(Graphics::Stats().drawCalls, nullDraws);
    EXPECT_LT(nullDraws, 25);
    ASSERT_EQ(single.pixels.size(), batched.pixels.size());
    int off = 0;
    for (size_t i = 0; i < single.pixels.size(); ++i)
        off += std::abs(single.pixels[i] - batched.pixels[i]) > 2;
    EXPECT_EQ(off, 0);
}

// Sprites that differ only in their vertex data share a draw, and each still sees its own values.
TEST(SpriteBatchTest, EachSpriteOfABatchCarriesItsOwnVertexData) {
    ASSERT_TRUE(Testing::StartGl(64, 32));
    OrthoCamera(0.5f);
    const char* vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_tangent;
layout(location = 7) in vec4 a_data0;
uniform mat4 u_model;
uniform mat4 u_viewProj;
out vec4 v_data;
void main() {
    v_data = a_data0;
    // Half the sprite's own x axis to the right: the axis is in world units.
    gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0) + vec4(a_tangent.xyz * a_data0.w, 0.0));
}
)";
    const char* fragment = R"(
in vec4 v_data;
out vec4 o_color;
void main() { o_color = vec4(v_data.rgb, 1.0); }
)";
    auto material = Material::Create(CustomShader::Create("Data", vertex, fragment), "Data");
    auto white = Sprite::Create(Solid(255, 255, 255));
    auto& a = AddSprite(white, {-0.5f, 0, 0}, 0, 0.5f);
    auto& b = AddSprite(white, {-0.5f, 0, 0}, 0, 0.5f);
    for (SpriteRenderer* r : {&a, &b}) r->SetSharedMaterial(material);
    a.SetVertexData({1, 0, 0, 0});
    b.SetVertexData({0, 0, 1, 2});  // moved by two of its half-unit axes: one unit right
    Graphics::RenderFrame();
    const Image frame = Graphics::CaptureFrame();
    EXPECT_EQ(Graphics::Stats().drawCalls, 1);
    EXPECT_TRUE(Near(PixelAt(frame, 16, 16), {255, 0, 0}));
    EXPECT_TRUE(Near(PixelAt(frame, 48, 16), {0, 0, 255}));
}

}  // namespace
}  // namespace Kit::Gfx

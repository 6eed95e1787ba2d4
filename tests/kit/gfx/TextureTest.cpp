/*
 * Checks textures first as pixels in memory and then as OpenGL ES objects. GetPixel reads the copy
 * a texture holds, with row 0 at the bottom, and needs no context, while GlName gives 0 as long as
 * there is no context to upload to. ReadTexel fetches uploaded texels back through a framebuffer,
 * so both sides can be compared byte for byte. The context is reached through static functions and
 * so is shared state, which is why the tests that call GL create one of their own first.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/core/Image.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/Texture.h"

namespace Kit::Gfx {
namespace {

std::vector<uint8_t> TwoByTwo() {
    // Bottom row: red, green; top row: blue, white.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

TEST(TextureTest, KeepsPixelsBottomRowFirstWithoutAContext) {
    auto texture = Texture::FromPixels(2, 2, TwoByTwo(), {.name = "quad"});
    EXPECT_EQ(texture->Name(), "quad");
    EXPECT_EQ(texture->GetPixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(0, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Coordinates outside the 2 x 2 texture read as transparent black and do not throw.
    EXPECT_EQ(texture->GetPixel(5, 5), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texture->GlName(), 0u);  // null renderer: nothing to upload to
}

TEST(TextureTest, TopDownPixelsAreFlippedSoRowZeroIsTheBottom) {
    auto texture = Texture::FromTopDownPixels(2, 2, TwoByTwo());
    // The first row given is now the top one, so (0, 0) shows blue, the first pixel of the second
    // row.
    EXPECT_EQ(texture->GetPixel(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(texture->GetPixel(1, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST(TextureTest, RejectsPixelArraysOfTheWrongSize) {
    // A 2 x 2 texture of four bytes a pixel needs 16 bytes, and this array has 12.
    std::vector<uint8_t> three(3 * 4, 0);
    EXPECT_THROW(Texture::FromPixels(2, 2, three), std::invalid_argument);
    auto texture = Texture::Create(4, 4);
    // The 16 bytes fit a 2 x 2 block, but from (3, 3) it would reach column and row 4 of a texture
    // that ends at 3.
    EXPECT_THROW(texture->SetPixels(3, 3, 2, 2, std::vector<uint8_t>(16)), std::invalid_argument);
}

TEST(TextureTest, AlphaTexturesReadAsWhiteWithAlpha) {
    std::vector<uint8_t> alpha = {10, 20, 30, 40};
    // This format takes one byte a pixel: (1, 1) is byte 1 * 2 + 1 = 3, which holds 40.
    auto texture = Texture::FromPixels(2, 2, alpha, {.format = TextureFormat::Alpha8});
    EXPECT_EQ(texture->GetPixel(1, 1), (std::array<uint8_t, 4>{255, 255, 255, 40}));
}

TEST(TextureTest, DestroyExpiresWeakHolders) {
    auto texture = Texture::Create(2, 2);
    Weak<Texture> weak(texture.get());
    EXPECT_TRUE(weak);
    // The shared pointer still owns the object here, so the weak holder follows Destroy and not
    // the reference count.
    texture->Destroy();
    EXPECT_TRUE(texture->Destroyed());
    EXPECT_FALSE(weak);
    EXPECT_TRUE(texture->Pixels().empty());
    texture->Destroy();  // harmless twice
}

TEST(TextureTest, WhiteIsOpaqueWhite) {
    const auto& white = Texture::White();
    EXPECT_EQ(white->GetPixel(0, 0), (std::array<uint8_t, 4>{255, 255, 255, 255}));
}

// OpenGL ES cannot read a texture directly, so the wanted level is attached to a temporary
// framebuffer and one texel is read from that. The coordinates count in texels of that level:
// level 1 of a 4 x 4 texture has only 0 and 1. Framebuffer 0 is bound on return, whatever was
// bound before.
std::array<uint8_t, 4> ReadTexel(uint32_t texture, int x, int y, int level = 0) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::array<uint8_t, 4> out{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

TEST(TextureTest, UploadsWithRowZeroAtTheBottomAndUpdatesBlocks) {
    ASSERT_TRUE(GlContext::Create({.width = 32, .height = 32}));
    auto texture = Texture::FromPixels(2, 2, TwoByTwo(), {.linear = true});
    const uint32_t name = texture->GlName();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(ReadTexel(name, 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(ReadTexel(name, 0, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    const std::vector<uint8_t> grey = {7, 8, 9, 255};
    texture->SetPixels(1, 1, 1, 1, grey);
    // The name must survive a block update, or anything that had kept it would point at a stale
    // texture.
    EXPECT_EQ(texture->GlName(), name);
    EXPECT_EQ(ReadTexel(name, 1, 1), (std::array<uint8_t, 4>{7, 8, 9, 255}));
    EXPECT_EQ(ReadTexel(name, 1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    // GL keeps an error recorded until it is asked for, so one check at the end covers the calls
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureTest, MipmapsHoldEveryLevelAndFollowABlockUpdate) {
    ASSERT_TRUE(GlContext::Create({.width = 32, .height = 32}));
    // A one-pixel black and white checker: every smaller level is mid grey in linear light.
    std::vector<uint8_t> checker(4 * 4 * 4);
    // Fills all four bytes alike, so alpha follows the checker too: pixel 0 is 0, pixel 1 is 255,
    // pixel 4 (start of the next row) is 255.
    for (int i = 0; i < 16; ++i)
        std::fill_n(checker.begin() + i * 4, 4, static_cast<uint8_t>(((i % 4 + i / 4) % 2) ? 255 : 0));
    auto texture = Texture::FromPixels(4, 4, checker, {.mipmaps = true});
    const uint32_t name = texture->GlName();
    // Each 2 x 2 block holds two white and two black pixels. Their mean of 0.5 in linear light is
    // 188 once encoded as sRGB, where averaging the bytes would give 128. Alpha is not encoded, so
    // it is the plain mean, 127.5 rounded to 128.
    const std::array<uint8_t, 4> grey{188, 188, 188, 128};
    EXPECT_EQ(ReadTexel(name, 1, 1, 1), grey);
    EXPECT_EQ(ReadTexel(name, 0, 0, 2), grey);

    texture->SetPixels(0, 0, 2, 2, std::vector<uint8_t>(2 * 2 * 4, 255));
    EXPECT_EQ(texture->GlName(), name);
    EXPECT_EQ(ReadTexel(name, 0, 0, 1), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // The block covered only the lower left quarter, so the opposite texel of level 1 keeps its
    // grey.
    EXPECT_EQ(ReadTexel(name, 1, 1, 1), grey);
    const std::array<uint8_t, 4> smallest = ReadTexel(name, 0, 0, 2);
    // The last level now averages one white and three grey texels, (1 + 3 * 0.5) / 4 = 0.625,
    // which is brighter than the 0.5 before.
    EXPECT_GT(smallest[0], grey[0]);
    EXPECT_GT(smallest[3], grey[3]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureTest, UploadsAgainInANewContext) {
    // Made before this test has its context, so the pixels must stay in memory until GlName can
    // upload them, and again after the first upload for the second context.
    auto texture = Texture::FromPixels(2, 2, TwoByTwo(), {.linear = true});
    ASSERT_TRUE(GlContext::Create({.width = 8, .height = 8}));
    ASSERT_NE(texture->GlName(), 0u);
    GlContext::Destroy();
    EXPECT_EQ(texture->GlName(), 0u);
    ASSERT_TRUE(GlContext::Create({.width = 8, .height = 8}));
    const uint32_t name = texture->GlName();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(ReadTexel(name, 1, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST(GlContextTest, OffscreenFrameIsReadableAndResizable) {
    ASSERT_TRUE(GlContext::Create({.width = 40, .height = 20}));
    EXPECT_EQ(GlContext::Width(), 40);
    EXPECT_EQ(GlContext::Height(), 20);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FramePixels frame = GlContext::ReadFrame();
    ASSERT_EQ(frame.rgba.size(), 40u * 20u * 4u);
    // The far corner is the pixel that would be missing if the frame were smaller than asked.
    EXPECT_EQ(frame.At(39, 19), (std::array<uint8_t, 4>{0, 255, 0, 255}));

    GlContext::SetSize(64, 48);
    EXPECT_EQ(GlContext::Width(), 64);
    EXPECT_EQ(GlContext::Height(), 48);
    // The clear colour is not set again: resizing has to keep the context and its state.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(GlContext::ReadFrame().At(63, 47), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

}  // namespace
}  // namespace Kit::Gfx

namespace Kit::Gfx {
namespace {

TEST(TextureTest, DecodesPngBytesAndRejectsGarbage) {
    Image image;
    image.width = 2;
    image.height = 1;
    // The second pixel is half transparent, so its colour would come back changed if it were
    // multiplied by alpha on the way.
    image.pixels = {10, 20, 30, 255, 200, 100, 50, 128};
    auto texture = Texture::FromEncoded(image.EncodePng(), {.name = "png"});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixel(1, 0), (std::array<uint8_t, 4>{200, 100, 50, 128}));
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    // Undecodable bytes give a null pointer, unlike a pixel array of the wrong size, which throws.
    EXPECT_EQ(Texture::FromEncoded(garbage), nullptr);
}

}  // namespace
}  // namespace Kit::Gfx

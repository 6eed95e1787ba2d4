/*
 * Checks how breed coats are looked up and painted from a mask image. DogVariationSystem::For
 * gives a breed's colours and contrast, DogCoatTextures::OverrideMask puts a mask in place, Paint
 * turns two colours and that mask into an image, and For wraps the result as a texture shared by
 * breed. The mask and the painted textures outlive a single call, so the fixture resets them after
 * each test. Small uniform masks make the expected bytes easy to work out by hand.
 */
#include <gtest/gtest.h>

#include "games/dogracing/presentation/DogCoatTextures.h"
#include "games/dogracing/presentation/DogVariationSystem.h"
#include "games/racing/venue/GeneratedTexture.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::ChannelByte;
using Kit::Color;

// Fills the whole image with one RGBA value. A zero width or height leaves the pixel list empty,
// which the refusal test relies on.
Kit::Image Mask(int width, int height, std::array<uint8_t, 4> rgba) {
    Kit::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    return image;
}

// The coat state is static, so without the reset a mask set here would still be in force in the
// next test.
struct DogCoatsTest : testing::Test {
    void TearDown() override { DogCoatTextures::Reset(); }
};

TEST_F(DogCoatsTest, BreedsClampToTheTableAndTheShepherdKeepsItsOwnCoat) {
    EXPECT_EQ(DogVariationSystem::For(0).Name, "Labrador Retriever");
    // Numbers run from 1 to 10; anything lower takes the first breed and anything higher the last.
    EXPECT_EQ(DogVariationSystem::For(-5).Name, "Labrador Retriever");
    EXPECT_EQ(DogVariationSystem::For(10).Name, "Pug");
    EXPECT_EQ(DogVariationSystem::For(11).Name, "Pug");
    const DogCoat& shepherd = DogVariationSystem::For(3);
    EXPECT_TRUE(shepherd.OwnCoat);
    EXPECT_EQ(shepherd.Tint, Color::White());
    EXPECT_EQ(DogVariationSystem::For(8).Tint, DogVariationSystem::For(8).Light);
    EXPECT_FLOAT_EQ(DogVariationSystem::For(8).Contrast, 7);
    // A good mask is in place first, so the null below comes from the breed having its own coat
    // and not from a missing mask.
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Mask(4, 4, {128, 255, 0, 255})));
    EXPECT_EQ(DogCoatTextures::For(shepherd), nullptr);
}

TEST_F(DogCoatsTest, FullPatternAndShadingPaintExactlyLightAndNoneGivesDarkInShadow) {
    const DogCoat& husky = DogVariationSystem::For(5);
    // Red carries the pattern from Dark to Light, green the shading and blue the weight of the
    // pink; alpha passes through to the result, here 200.
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Mask(2, 2, {255, 255, 0, 200})));
    const auto light = DogCoatTextures::Paint(husky.Dark, husky.Light, husky.Contrast);
    ASSERT_TRUE(light);
    ASSERT_EQ(light->width, DogCoatTextures::Size);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{767, 767}, std::pair{300, 11}}) {
        const uint8_t* p = light->Pixel(x, y);
        EXPECT_EQ(p[0], ChannelByte(husky.Light.r));
        EXPECT_EQ(p[1], ChannelByte(husky.Light.g));
        EXPECT_EQ(p[2], ChannelByte(husky.Light.b));
        EXPECT_EQ(p[3], 200);
    }
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Mask(3, 3, {0, 0, 0, 255})));
    const auto dark = DogCoatTextures::Paint(husky.Dark, husky.Light, husky.Contrast);
    // Shading 0 does not go to black: it keeps 0.08 of the colour.
    EXPECT_EQ(dark->Pixel(5, 5)[0], ChannelByte(husky.Dark.r * 0.08f));
    EXPECT_EQ(dark->Pixel(5, 5)[2], ChannelByte(husky.Dark.b * 0.08f));
    // Pink over the coat at full weight: the pattern's pink tone, whatever the coat.
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Mask(3, 3, {255, 255, 255, 255})));
    const auto pink = DogCoatTextures::Paint(husky.Dark, husky.Light, husky.Contrast);
    EXPECT_EQ(pink->Pixel(1, 1)[0], ChannelByte(0.8f));
    EXPECT_EQ(pink->Pixel(1, 1)[1], ChannelByte(0.3f));
    EXPECT_EQ(pink->Pixel(1, 1)[2], ChannelByte(0.36f));
}

TEST_F(DogCoatsTest, ContrastBendsThePatternCurveAndTheMaskIsResampledBetweenPixels) {
    // A 2 x 2 mask, left column pattern 0 and right 255: columns blend across the middle.
    Kit::Image mask = Mask(2, 2, {0, 255, 0, 255});
    mask.Pixel(1, 0)[0] = mask.Pixel(1, 1)[0] = 255;
    ASSERT_TRUE(DogCoatTextures::OverrideMask(mask));
    // With black and white as the coat colours and full shading, the painted red byte shows the
    // bent pattern value directly.
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const auto linear = DogCoatTextures::Paint(black, white, 1);
    EXPECT_EQ(linear->Pixel(0, 0)[0], 0);      // left of the first centre: clamped to the left pixel
    EXPECT_EQ(linear->Pixel(767, 0)[0], 255);  // right edge
    // Sampling at pixel centres, column 384 falls at 384.5 x 2 / 768 - 0.5 = 0.501 between the two
    // mask pixels, so about 128.
    EXPECT_NEAR(linear->Pixel(384, 0)[0], 128, 2);
    const auto steep = DogCoatTextures::Paint(black, white, 7);
    // Contrast is an exponent on the pattern: 0.5 to the power 7 is about 0.008, or 2 of 255.
    EXPECT_LT(steep->Pixel(384, 0)[0], 5);                      // mostly dark, light only near 255
    const auto flat = DogCoatTextures::Paint(black, white, 0);  // raised to 0.05
    // 0.5 to the power 0.05 is about 0.966, or 246 of 255, so a low contrast turns the middle
    // light.
    EXPECT_GT(flat->Pixel(384, 0)[0], 240);
}

TEST_F(DogCoatsTest, ABadMaskIsRefusedLikeAMissingOneBeforeAnyPixelIsRead) {
    Kit::Image shortOfPixels = Mask(8, 8, {255, 255, 255, 255});
    // One byte less than 8 x 8 x 4 = 256, the smallest shortfall.
    shortOfPixels.pixels.resize(8 * 8 * 4 - 1);
    Kit::Image empty;
    // The pixel count is right for 8 x 4; it is refused because a mask must be square.
    Kit::Image wide = Mask(8, 4, {255, 255, 255, 255});
    Kit::Image zeroWidth = Mask(0, 4, {255, 255, 255, 255});
    const Kit::Image* bad[] = {&shortOfPixels, &empty, &wide, &zeroWidth};
    for (const Kit::Image* mask : bad) {
        EXPECT_FALSE(DogCoatTextures::OverrideMask(*mask)) << mask->width << "x" << mask->height;
        EXPECT_FALSE(DogCoatTextures::LoadMask());  // none is packaged either
        EXPECT_FALSE(DogCoatTextures::Paint(Color::White(), Color::White(), 1));
        EXPECT_EQ(DogCoatTextures::For(DogVariationSystem::For(1)), nullptr);
    }
    // A good one afterwards is taken.
    EXPECT_TRUE(DogCoatTextures::OverrideMask(Mask(1, 1, {10, 20, 30, 40})));
    EXPECT_TRUE(DogCoatTextures::LoadMask());
}

TEST_F(DogCoatsTest, EachBreedIsPaintedOnceAndShared) {
    ASSERT_TRUE(DogCoatTextures::OverrideMask(Mask(4, 4, {200, 230, 0, 255})));
    const auto first = DogCoatTextures::For(DogVariationSystem::For(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "Coat Labrador Retriever");
    EXPECT_EQ(first->Width(), 768);
    EXPECT_TRUE(first->HasMipmaps());
    // Number 0 clamps to the Labrador, so it must give the very same texture object as number 1,
    // not an equal copy.
    EXPECT_EQ(DogCoatTextures::For(DogVariationSystem::For(0)), first);
    EXPECT_NE(DogCoatTextures::For(DogVariationSystem::For(2)), first);
}

}  // namespace

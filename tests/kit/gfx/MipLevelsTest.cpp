/*
 * Checks the arithmetic behind mip levels: how many a picture has, how one is halved into the next
 * for bytes and for float colours, and that input of the wrong size is refused. Byte pictures are
 * averaged in linear light when marked sRGB.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/gfx/MipLevels.h"

namespace Kit::Gfx {
namespace {

TEST(MipLevelsTest, CountsLevelsDownToOnePixel) {
    // The longer side decides, halved and rounded down until it reaches 1: 5x3 goes 5, 2, 1 and
    // has 3 levels. An empty picture still counts as one.
    const struct {
        int width, height, levels;
    } cases[] = {{1, 1, 1}, {2, 1, 2}, {256, 256, 9}, {1024, 640, 11}, {5, 3, 3}, {0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

struct HalveCase {
    const char* what;
    int width, height, bpp;
    bool srgb;
    std::vector<uint8_t> picture, halved;
};

TEST(MipLevelsTest, EachPixelIsTheMeanOfTheBlockItCovers) {
    const HalveCase cases[] = {
        // Half black, half white is mid grey in linear light: 188 in sRGB, 128 as data.
        {"srgb",
         2,
         2,
         4,
         true,
         {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255},
         {188, 188, 188, 128}},
        {"data",
         2,
         2,
         4,
         false,
         {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255},
         {128, 128, 128, 128}},
        {"one channel", 2, 2, 1, true, {0, 255, 0, 255}, {128}},
        // An odd side's last column is left out; a side of 1 repeats itself.
        {"odd width", 3, 1, 1, false, {10, 30, 250}, {20}},
        {"one row", 4, 1, 1, false, {10, 30, 50, 70}, {20, 60}},
        {"one column", 1, 2, 1, false, {10, 31}, {21}},
        // Rows stay in order: bottom pair, then top pair.
        {"rows", 2, 4, 1, false, {0, 0, 0, 0, 100, 100, 100, 100}, {0, 100}},
    };
    // Alpha stays a plain mean in the sRGB case, 128 beside 188, and so does a single channel even
    // with the flag set. Halves round up: 10 and 31 give 20.5, stored as 21.
    for (const HalveCase& c : cases) {
        std::vector<uint8_t> out;
        HalvePicture(c.picture, c.width, c.height, c.bpp, c.srgb, out);
        EXPECT_EQ(out, c.halved) << c.what;
    }
}

// Decoding to linear and encoding again must return the same byte for all 256 values, or flat
// areas would drift in shade from level to level.
TEST(MipLevelsTest, AFlatPictureKeepsEveryByteInSrgb) {
    for (int b = 0; b < 256; ++b) {
        const auto v = static_cast<uint8_t>(b);
        const std::vector<uint8_t> flat(2 * 2 * 4, v);
        std::vector<uint8_t> out;
        HalvePicture(flat, 2, 2, 4, true, out);
        ASSERT_EQ(out, std::vector<uint8_t>(4, v)) << b;
    }
}

TEST(MipLevelsTest, ColoursAreAPlainMeanAndHdrIsKept) {
    const std::vector<Color> face = {{0, 0, 0, 1}, {4, 2, 0, 1}, {0, 2, 8, 1}, {0, 0, 0, 1}};
    std::vector<Color> out;
    HalveColours(face, 2, 2, out);
    ASSERT_EQ(out.size(), 1u);
    // Red is 4 / 4, green (2 + 2) / 4 and blue 8 / 4 = 2, which is not clamped to 1.
    EXPECT_EQ(out[0], Color(1, 1, 2, 1));
}

TEST(MipLevelsTest, RejectsAPictureThatDoesNotMatchItsSize) {
    std::vector<uint8_t> out;
    // A 2x2 picture at 4 bytes a pixel needs 16 bytes, not 12; the colour version needs 4 entries,
    // not 3.
    EXPECT_THROW(HalvePicture(std::vector<uint8_t>(12), 2, 2, 4, false, out), std::invalid_argument);
    std::vector<Color> colours;
    EXPECT_THROW(HalveColours(std::vector<Color>(3), 2, 2, colours), std::invalid_argument);
}

}  // namespace
}  // namespace Kit::Gfx

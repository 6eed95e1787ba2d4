/*
 * Checks the Perlin noise for its general shape and then for its exact values, and checks reading
 * and writing of HTML colour texts. The shape test samples a grid for range, smoothness and
 * repetition, while the exact test compares single points and a hash over a second grid. The
 * colour tests cover accepted forms, rejected forms and output.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "kit/math/HtmlColor.h"
#include "kit/math/Perlin.h"

namespace {

using Kit::Color32;
using Kit::HtmlColor;

TEST(PerlinTest, StaysInRangeIsSmoothAndRepeats) {
    // The extremes start reversed, so the first samples replace them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            float x = i * 0.137f - 7.0f, y = j * 0.091f + 3.0f;
            float n = Kit::Mathf::PerlinNoise(x, y);
            lo = std::min(lo, n), hi = std::max(hi, n);
            // A small step never jumps.
            EXPECT_LT(std::fabs(Kit::Mathf::PerlinNoise(x + 0.01f, y) - n), 0.05f);
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.25f);  // uses most of the range
    EXPECT_GT(hi, 0.75f);
    // At whole-number coordinates the gradients contribute nothing, which leaves the middle value.
    EXPECT_FLOAT_EQ(Kit::Mathf::PerlinNoise(3, -5), 0.5f);
    // The pattern repeats every 256 units along each axis: 1.25 + 256 is 257.25 and 2.75 - 256 is
    // -253.25.
    EXPECT_FLOAT_EQ(Kit::Mathf::PerlinNoise(1.25f, 2.75f), Kit::Mathf::PerlinNoise(257.25f, -253.25f));
    EXPECT_NE(Kit::Mathf::PerlinNoise(1.3f, 2.7f), Kit::Mathf::PerlinNoise(2.7f, 1.3f));
    // A NaN coordinate gives the middle value instead of spreading NaN into the caller's results.
    EXPECT_FLOAT_EQ(Kit::Mathf::PerlinNoise(1e9f, NAN), 0.5f);
}

// The painted pictures and the race ground are made from this noise: its values are pinned to
// the bit, across negative, huge and just-below-zero coordinates (x - floor(x) rounding to 1).
TEST(PerlinTest, GivesTheSameValuesToTheBit) {
    const struct {
        float x, y, noise;
    } cases[] = {
        {0.3f, 0.7f, 0.19336006f},    {-12.6f, 3.1f, 0.356765389f},  {100.9f, -55.45f, 0.372241199f},
        {3e9f, 0.3f, 0.442921996f},   {-1e-9f, 0.45f, 0.388109893f}, {200.5f, 17.25f, 0.543531716f},
        {7.77f, -0.01f, 0.44803223f},
    };
    // Uses EXPECT_EQ on purpose: EXPECT_FLOAT_EQ would accept values a few bits away.
    for (const auto& c : cases) EXPECT_EQ(Kit::Mathf::PerlinNoise(c.x, c.y), c.noise) << c.x << ", " << c.y;
    // And every bit of a 64 x 64 grid over many cells (a last-bit change can miss the points above).
    uint64_t hash = 1469598103934665603ull;
    // Each value is folded in by an xor and a multiplication that wraps at 64 bits. The result
    // depends on the order of the samples, so the loop order, the steps and the constants all
    // belong to the expected hash. The grid runs from about -11.3 to 12 in x and from -17.1 to
    // 16.3 in y, on both sides of zero.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            const float n = Kit::Mathf::PerlinNoise(static_cast<float>(i) * 0.37f - 11.3f,
                                                    static_cast<float>(j) * 0.53f - 17.1f);
            hash = (hash ^ std::bit_cast<uint32_t>(n)) * 1099511628211ull;
        }
    EXPECT_EQ(hash, 99548143684182116ull);
}

TEST(HtmlColorTest, ParsesEveryHexFormAndNames) {
    // Short forms double each digit: #f80 is ff, 88, 00, or 255, 136, 0, and the fourth digit of
    // #f808 gives an alpha of 136. Without alpha digits the colour is opaque. Names ignore case,
    // and spaces around the text are dropped.
    struct Case {
        const char* text;
        Color32 color;
    } cases[] = {
        {"#1d3557", {0x1d, 0x35, 0x57, 255}},
        {"#1D3557", {0x1d, 0x35, 0x57, 255}},
        {"#f80", {255, 136, 0, 255}},
        {"#f808", {255, 136, 0, 136}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}},
        {"red", {255, 0, 0, 255}},
        {"Grey", {128, 128, 128, 255}},
        {"aliceblue", {240, 248, 255, 255}},
        {"YellowGreen", {154, 205, 50, 255}},
        {"rebeccapurple", {102, 51, 153, 255}},
        {"transparent", {0, 0, 0, 0}},
        {"  #000  ", {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        auto parsed = HtmlColor::Parse32(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.color) << c.text;
    }
}

TEST(HtmlColorTest, RejectsMalformedTexts) {
    // The digit counts here, 0, 2, 5, 7 and 9, fit none of the accepted forms of 3, 4, 6 or 8. The
    // last text has six characters after the hash, but a number parser that allows signs would
    // read "+1" as 1, so each character must be checked as a hex digit.
    for (const char* text : {"", "#", "#12", "#12345", "#1234567", "#123456789", "#ggg", "1d3557", "#1d 357",
                             "notacolour", "red1", "re d", "#+1+2+3"}) {
        EXPECT_FALSE(HtmlColor::Parse32(text).has_value()) << text;
    }
}

TEST(HtmlColorTest, FloatParseAndHexOutput) {
    auto c = HtmlColor::Parse("#3366997f");
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(Kit::Color::ApproxEqual(*c, {0.2f, 0.4f, 0.6f, 127.0f / 255.0f}));
    // ToRgb leaves the alpha out, while ToRgba writes it padded to two digits, so 9 becomes 09.
    EXPECT_EQ(HtmlColor::ToRgb({0x1d, 0x35, 0x57, 9}), "#1D3557");
    EXPECT_EQ(HtmlColor::ToRgba({0x1d, 0x35, 0x57, 9}), "#1D355709");
}

}  // namespace

#include <gtest/gtest.h>

#include "games/poker/room/PokerNumberPlate.h"

namespace {

using Games::Poker::PokerNumberPlate;
constexpr int W = PokerNumberPlate::W, H = PokerNumberPlate::H;

std::vector<float> MaskOf(std::string_view text) {
    std::vector<float> mask(static_cast<size_t>(W) * H, 0.0f);
    const std::string s = PokerNumberPlate::Shown(text);
    const int n = static_cast<int>(s.size());
    const int x0 = (450 - 68 * n) / 2;
    for (int i = 0; i < n; ++i) PokerNumberPlate::Digit(mask, W, H, x0 + 68 * i, 18, 50, 84, s[i]);
    return mask;
}

float At(const std::vector<float>& m, int x, int y) { return m[static_cast<size_t>(y) * W + x]; }

// Mask rows count from the top; the texture's rows from the bottom.
std::array<int, 3> Pixel(const std::vector<uint8_t>& px, int x, int t) {
    const uint8_t* p = &px[(static_cast<size_t>(H - 1 - t) * W + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(PokerNumberPlateTest, ShownTextRules) {
    EXPECT_EQ(PokerNumberPlate::Shown(""), "--");
    EXPECT_EQ(PokerNumberPlate::Shown("12345"), "2345");
    EXPECT_EQ(PokerNumberPlate::Shown("1234"), "1234");
    EXPECT_EQ(PokerNumberPlate::ColourOf("nonsense"), (Kit::Color{1, 0.23f, 0.19f, 1}));
}

TEST(PokerNumberPlateTest, SevenLightsTopAndRightSegmentsOnly) {
    const auto mask = MaskOf("7");
    // One cell at x0 = 191: a (top) lit, g (middle) and d (bottom) at half, b and c lit, f and e half.
    const int x0 = 191, y = 18;
    EXPECT_FLOAT_EQ(At(mask, x0 + 25, y + 6), 1.0f);       // a
    EXPECT_FLOAT_EQ(At(mask, x0 + 25, y + 42), 0.5f);      // g
    EXPECT_FLOAT_EQ(At(mask, x0 + 25, y + 84 - 6), 0.5f);  // d
    EXPECT_FLOAT_EQ(At(mask, x0 + 50 - 6, y + 24), 1.0f);  // b
    EXPECT_FLOAT_EQ(At(mask, x0 + 50 - 6, y + 62), 1.0f);  // c
    EXPECT_FLOAT_EQ(At(mask, x0 + 6, y + 24), 0.5f);       // f
    EXPECT_FLOAT_EQ(At(mask, x0 + 6, y + 62), 0.5f);       // e
    EXPECT_FLOAT_EQ(At(mask, x0 - 2, y + 24), 0.0f);       // outside the cell
    // Pointed ends: the tip row of segment a is covered only in the middle.
    EXPECT_FLOAT_EQ(At(mask, x0 + 6, y + 6), 0.0f);
}

TEST(PokerNumberPlateTest, UnknownCharactersShowAsADash) {
    EXPECT_EQ(MaskOf("1?"), MaskOf("1-"));
    const auto dashes = MaskOf("--");
    // Two middle bars lit, tops at half.
    EXPECT_FLOAT_EQ(At(dashes, (450 - 136) / 2 + 25, 18 + 42), 1.0f);
    EXPECT_FLOAT_EQ(At(dashes, (450 - 136) / 2 + 68 + 25, 18 + 42), 1.0f);
    EXPECT_FLOAT_EQ(At(dashes, (450 - 136) / 2 + 25, 18 + 6), 0.5f);
}

TEST(PokerNumberPlateTest, BlurIsABoxThatDarkensEdges) {
    std::vector<float> a(static_cast<size_t>(W) * H, 0.0f);
    a[static_cast<size_t>(60) * W + 200] = 1;
    PokerNumberPlate::Blur(a, W, H, 2);
    EXPECT_NEAR(At(a, 200, 60), 1.0f / 25, 1e-6f);
    EXPECT_NEAR(At(a, 202, 62), 1.0f / 25, 1e-6f);
    EXPECT_EQ(At(a, 203, 60), 0.0f);
    std::vector<float> ones(static_cast<size_t>(W) * H, 1.0f);
    PokerNumberPlate::Blur(ones, W, H, 2);
    EXPECT_NEAR(At(ones, 0, 0), 9.0f / 25, 1e-6f);
    EXPECT_NEAR(At(ones, 100, 50), 1.0f, 1e-5f);
}

TEST(PokerNumberPlateTest, PixelsGlowLitDimUnlitAndDarkCorners) {
    const auto px = PokerNumberPlate::Draw("7", "#ff3b30");
    ASSERT_EQ(px.size(), static_cast<size_t>(W) * H * 4);
    const auto lit = Pixel(px, 191 + 25, 18 + 6);  // segment a: colour + 12 % towards white
    EXPECT_EQ(lit[0], 255);
    EXPECT_NEAR(lit[1], std::lround((0x3b / 255.0 + (1 - 0x3b / 255.0) * 0.12) * 255), 1);
    const auto unlit = Pixel(px, 191 + 25, 18 + 42);  // segment g: dim red
    EXPECT_GT(unlit[0], unlit[1]);
    EXPECT_LT(unlit[0], 90);
    const auto glow = Pixel(px, 191 + 25, 18 - 3);  // just above segment a
    const auto far = Pixel(px, 40, 18 - 3);
    EXPECT_GT(glow[0], far[0] + 20);
    // Corner: the ground at edge factor 0 (sh 0.8 at the top row), no sheen there.
    const auto corner = Pixel(px, 0, 0);
    EXPECT_EQ(corner[0], std::lround(0.035 * 0.8 * 0.55 * 255));
    EXPECT_EQ(corner[2], std::lround(0.045 * 0.8 * 0.55 * 255));
}

}  // namespace

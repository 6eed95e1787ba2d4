/*
 * Checks the scalar helpers of Kit::Mathf and the colour conversions with small tables of inputs
 * and expected results. The cases sit where conventions differ: rounding of ties, angles that
 * cross a full turn, interpolation beyond or between equal ends, and colours without a hue. The
 * smoothing test also follows a value through many steps, since its velocity is carried from one
 * call to the next.
 */
#include <gtest/gtest.h>

#include "kit/math/Color.h"
#include "kit/math/Mathf.h"

namespace {

namespace Mathf = Kit::Mathf;

TEST(MathfTest, RoundsHalfToEven) {
    // Exact halves go to the even neighbour, while 2.4999 and 2.5001 go to the nearest. A double
    // can still hold 1e15 + 0.5 exactly, so that row is a true tie as well.
    struct Case {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},           {-0.5, -0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e15 + 0.5, 1e15}, {-7, -7}};
    for (const auto& c : cases) EXPECT_EQ(Mathf::RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-3.5f), -4);
    // This is 2^53 - 1. Adding 0.5 before taking the floor would already round up to 2^53 and give
    // a result one too large.
    EXPECT_EQ(Mathf::RoundToInt64(9007199254740991.0), 9007199254740991LL);
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEven(1.25, 1), 1.2);
    EXPECT_DOUBLE_EQ(Mathf::RoundHalfEven(1.35, 1), 1.4);  // 1.35 is 1.350000000000000088...
}

TEST(MathfTest, AnglesWrapTheShortWay) {
    // The difference lies above -180 and up to 180 inclusive, so a half turn is positive in either
    // direction: a target of -180 gives 180, not -180.
    struct Case {
        float current, target, delta;
    } cases[] = {{0, 90, 90},    {10, 350, -20}, {350, 10, 20}, {0, 180, 180},
                 {0, -180, 180}, {720, 45, 45},  {0, 540, 180}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current;
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The result is not wrapped: 350 plus half of the 20 degree difference stays 360 and does not
    // become 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 3), 1);
}

TEST(MathfTest, InterpolationClampsAndInverseLerpOfEqualEndsIsZero) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 12.5f), 0.75f);
    // Equal ends would divide by zero, so the answer is fixed at 0 wherever the value lies.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(7.5f, 0, 1), 1);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 10), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(MathfTest, SmoothDampConvergesRespectsMaxSpeedAndIgnoresZeroStep) {
    float v = 0, x = 0;
    for (int i = 0; i < 300; ++i) {
        float before = x;
        // The speed limit of 20 per second allows at most 20 / 60, about 0.33, in one step. The
        // 300 steps last 5 s, just long enough for 100 units at full speed, so the final check
        // asks for 90 only.
        x = Mathf::SmoothDamp(x, 100, v, 0.5f, 1.0f / 60.0f, 20.0f);
        EXPECT_LE(x - before, 20.0f / 60.0f + 1e-4f);
        EXPECT_LE(x, 100.0f);
    }
    EXPECT_GT(x, 90.0f);
    float vel = 3;
    // With no time passed, both the value and the stored velocity must stay as they were.
    EXPECT_EQ(Mathf::SmoothDamp(5, 100, vel, 0.5f, 0.0f), 5);
    EXPECT_EQ(vel, 3);
}

TEST(ColorTest, Color32ConversionRoundsHalfToEvenAndClamps) {
    Kit::Color32 c(Kit::Color(0.5f, 1.5f, -1.0f, 2.5f / 255.0f));
    EXPECT_EQ(c, Kit::Color32(128, 255, 0, 2));  // 127.5 -> 128, 2.5 -> 2
    Kit::Color back(Kit::Color32(51, 102, 153, 255));
    EXPECT_TRUE(Kit::Color::ApproxEqual(back, {0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(Kit::Color32::FromRgba(0x11223344u).ToRgba(), 0x11223344u);
}

TEST(ColorTest, HsvRoundTripsAndKnownHues) {
    // Hue is a fraction of a full turn. For {0.2, 0.4, 0.3} the spread is 0.2, so saturation is
    // 0.2 / 0.4 = 0.5 and hue is (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12. Grey and black have no hue
    // and report 0.
    struct Case {
        Kit::Color rgb;
        float h, s, v;
    } cases[] = {{{1, 0, 0}, 0, 1, 1},
                 {{0, 1, 0}, 1.0f / 3, 1, 1},
                 {{0, 0, 1}, 2.0f / 3, 1, 1},
                 {{1, 0, 1}, 5.0f / 6, 1, 1},
                 {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
                 {{0, 0, 0}, 0, 0, 0},
                 {{0.2f, 0.4f, 0.3f}, 5.0f / 12, 0.5f, 0.4f}};
    for (const auto& c : cases) {
        float h, s, v;
        Kit::Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_TRUE(Kit::Color::ApproxEqual(Kit::Color::HSVToRGB(h, s, v), c.rgb));
    }
    // A hue past 1 wraps, so 4/3 is the same green as 1/3.
    EXPECT_TRUE(Kit::Color::ApproxEqual(Kit::Color::HSVToRGB(1.0f + 1.0f / 3, 1, 1), Kit::Color::Green()));
}

}  // namespace

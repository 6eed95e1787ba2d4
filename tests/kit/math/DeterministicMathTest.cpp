/*
 * Compares the sine, cosine and arcsine of Kit::Deterministic with the standard library's double
 * results rounded to float. The gap is counted in representable floats, not as an absolute
 * difference, so the demand is equally strict near zero and near one; one step is allowed.
 * Separate checks pin exact values, signed zero, NaN, huge arguments and the sign of a remainder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "kit/math/DeterministicMath.h"

namespace {

namespace D = Kit::Deterministic;

// Distance in representable floats between two finite floats.
int64_t UlpsApart(float a, float b) {
    // Turns the bit pattern into an integer that rises with the float. Negative floats store sign
    // and magnitude, so the magnitude is taken out and negated; 0.0f and -0.0f both become 0. The
    // result is 64 bits wide because the distance between two floats of opposite sign can exceed
    // an int32_t.
    auto ordered = [](float v) {
        int32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : static_cast<int64_t>(bits);
    };
    return std::llabs(ordered(a) - ordered(b));
}

TEST(DeterministicMathTest, SineAndCosineAreTheNearestFloatsAcrossTheRangeFishUse) {
    int worst = 0;
    // The two scales cover about -20 to 20 in steps of 0.0001, and about -1024600 to 1024600 in
    // steps of 5.123.
    for (int i = -200000; i <= 200000; ++i) {
        // Small angles densely, and swim arguments up to a million radians.
        for (float x : {i * 0.0001f, i * 5.123f}) {
            const float sin = D::Sin(x);
            const float cos = D::Cos(x);
            const float wantSin = static_cast<float>(std::sin(static_cast<double>(x)));
            const float wantCos = static_cast<float>(std::cos(static_cast<double>(x)));
            worst = std::max<int>(worst, static_cast<int>(UlpsApart(sin, wantSin)));
            worst = std::max<int>(worst, static_cast<int>(UlpsApart(cos, wantCos)));
            ASSERT_LE(UlpsApart(sin, wantSin), 1) << "sin " << x;
            ASSERT_LE(UlpsApart(cos, wantCos), 1) << "cos " << x;
        }
    }
    EXPECT_LE(worst, 1);
}

TEST(DeterministicMathTest, ArcSineIsTheNearestFloatUpToBothEnds) {
    for (int i = -100000; i <= 100000; ++i) {
        const float v = i / 100000.0f;
        const float want = static_cast<float>(std::asin(static_cast<double>(v)));
        ASSERT_LE(UlpsApart(D::Asin(v), want), 1) << v;
    }
    // The ends and the midpoint must match exactly, without the one-step allowance of the loop.
    EXPECT_EQ(D::Asin(1.0f), 1.5707964f);
    EXPECT_EQ(D::Asin(-1.0f), -1.5707964f);
    EXPECT_EQ(D::Asin(0.5f), 0.52359878f);
}

TEST(DeterministicMathTest, EdgesGiveTheIeeeAnswers) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(D::Sin(0.0f), 0.0f);
    // -0.0f compares equal to 0.0f, so only the sign bit can show that the sign was kept.
    EXPECT_TRUE(std::signbit(D::Sin(-0.0f)));
    EXPECT_EQ(D::Cos(0.0f), 1.0f);
    EXPECT_EQ(D::Sin(1.5707964f), 1.0f);
    for (float bad : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(D::Sin(bad)));
        EXPECT_TRUE(std::isnan(D::Cos(bad)));
    }
    for (float bad : {1.0001f, -2.0f, nan}) EXPECT_TRUE(std::isnan(D::Asin(bad)));
    // Huge arguments stay in range, whatever their fraction of a turn.
    for (float huge : {1e20f, -3e38f}) {
        EXPECT_LE(std::fabs(D::Sin(huge)), 1.0f);
        EXPECT_LE(std::fabs(D::Cos(huge)), 1.0f);
    }
    // The remainder takes the sign of the dividend: -7.5 is -3 * 2 - 1.5, so the answer is -1.5
    // and not 0.5.
    EXPECT_EQ(D::Fmod(-7.5f, 2.0f), -1.5f);
    EXPECT_EQ(D::Fmod(7.5f, 2.0f), 1.5f);
}

}  // namespace

/*
 * Runs the integer and floating helpers of Kit::Checked through tables of values at and around the
 * limits of their types. Each integer row holds one pair of operands with the answer expected from
 * six helpers: the plain forms give an empty optional when the exact result does not fit, and the
 * saturating forms give the limit on the side of the overflow. The floating rows do the same for
 * truncation and rounding to int64_t. The loops add a trace for the row, so a failure names its
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "kit/math/Checked.h"

namespace {

using namespace Kit::Checked;
constexpr int64_t Max = std::numeric_limits<int64_t>::max();
// Min lies one further from zero than Max. So -Max fits, while Min * -1 and the absolute value of
// Min do not.
constexpr int64_t Min = std::numeric_limits<int64_t>::min();

TEST(CheckedTest, IntegerOperationsGiveTheExactResultOrTheNearestLimit) {
    struct Case {
        int64_t a, b;
        std::optional<int64_t> sum, difference, product;
        int64_t satSum, satDifference, satProduct;
    };
    // In the last row Max / 2 + 1 is 2^62, so doubling it gives 2^63, one past Max: the plain
    // product is empty and the saturated one is Max. An overflow takes the sign of the true
    // result, so Max * Min ends at Min.
    const Case cases[] = {
        {2, 3, 5, -1, 6, 5, -1, 6},
        {Max, 1, std::nullopt, Max - 1, Max, Max, Max - 1, Max},
        {Max, -1, Max - 1, std::nullopt, -Max, Max - 1, Max, -Max},
        {Min, -1, std::nullopt, Min + 1, std::nullopt, Min, Min + 1, Max},
        {Min, 1, Min + 1, std::nullopt, Min, Min + 1, Min, Min},
        {Max, Min, -1, std::nullopt, std::nullopt, -1, Max, Min},
        {Min, Max, -1, std::nullopt, std::nullopt, -1, Min, Min},
        {-10, Max, Max - 10, std::nullopt, std::nullopt, Max - 10, Min, Min},
        {Max, -10, Max - 10, std::nullopt, std::nullopt, Max - 10, Max, Min},
        {Min, Min, std::nullopt, 0, std::nullopt, Min, 0, Max},
        {Min, 0, Min, Min, 0, Min, Min, 0},
        {Max / 2 + 1, 2, Max / 2 + 3, Max / 2 - 1, std::nullopt, Max / 2 + 3, Max / 2 - 1, Max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(Add(c.a, c.b), c.sum);
        EXPECT_EQ(Subtract(c.a, c.b), c.difference);
        EXPECT_EQ(Multiply(c.a, c.b), c.product);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.satSum);
        EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.satDifference);
        EXPECT_EQ(SaturatingMultiply(c.a, c.b), c.satProduct);
    }
    EXPECT_EQ(SaturatingAbs(Min), Max);
    EXPECT_EQ(SaturatingAbs(int64_t{-7}), 7);
    // Unsigned 3 - 5 would wrap to 4294967294; saturation stops it at 0.
    EXPECT_EQ(SaturatingSubtract<uint32_t>(3, 5), 0u);
    EXPECT_EQ(SaturatingAdd<int32_t>(2147483000, 1000), 2147483647);
}

TEST(CheckedTest, FloatingValuesBecomeIntegersWithinTheRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int64_t truncated, rounded;
    };
    // Truncation drops the fraction towards zero, while rounding sends ties to the even neighbour:
    // 2.5 gives 2 and 3.5 gives 4. In C++ a plain cast of NaN or an out-of-range double is
    // undefined, so the rows pin a definite answer for each.
    const Case cases[] = {
        {2.5, 2, 2},
        {3.5, 3, 4},
        {-2.5, -2, -2},
        {-0.7, 0, -1},
        {9.2e18, 9200000000000000000, 9200000000000000000},
        {9223372036854775808.0, Max, Max},                                  // 2^63: one past the maximum
        {9223372036854774784.0, 9223372036854774784, 9223372036854774784},  // the largest double below
        {-9223372036854775808.0, Min, Min},
        {-1e300, Min, Min},
        {1e300, Max, Max},
        {inf, Max, Max},
        {-inf, Min, Min},
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingCast<int64_t>(c.value), c.truncated);
        EXPECT_EQ(SaturatingRound<int64_t>(c.value), c.rounded);
    }
    // The optional second argument replaces the 0 that NaN gives otherwise.
    EXPECT_EQ(SaturatingCast<int64_t>(nan, int64_t{-1}), -1);
    EXPECT_EQ(SaturatingCast<int64_t>(9.3e18f), Max);  // a float past the limit
    EXPECT_EQ(SaturatingCast<int64_t>(-9.3e18f), Min);
    EXPECT_EQ(SaturatingCast<int32_t>(3e9), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would give a wider type.
    EXPECT_EQ(SaturatingCast<int32_t>(-3e9f), -2147483647 - 1);
    EXPECT_EQ(SaturatingCast<uint64_t>(-5.0), 0u);
    EXPECT_EQ(SaturatingCast<uint64_t>(2e19), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(SaturatingRound<int32_t>(1984.5), 1984);
}

}  // namespace

/*
 * Pins the exact text FormatNumber gives for doubles and for 64-bit integers, and the shortest
 * text RoundTrip gives. Rounding goes by the value a double really holds, not by the decimal
 * written in the source, and an exact half goes to the even digit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/text/NumberFormat.h"

namespace {

using Kit::Text::FormatNumber;

// With N0 both 1234567.5 and 1234566.5 are exact halves: the first goes up to 1,234,568 and the
// second down to 1,234,566, each time to the even neighbour. A negative value that rounds to
// nothing loses its sign. The percent format multiplies first, so 0.256 becomes 25.6 and then 26%.
TEST(NumberFormatTest, DoublesWithEveryFormatRoundHalfToEven) {
    struct Case {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {1234567, "N0", "1,234,567"},
        {1234567.5, "N0", "1,234,568"},
        {1234566.5, "N0", "1,234,566"},
        {-1234.5, "N0", "-1,234"},
        {999.5, "N0", "1,000"},
        {0.5, "N0", "0"},
        {-0.4, "N0", "0"},  // never "-0"
        {1234.5678, "N2", "1,234.57"},
        {2.0, "0.###", "2"},
        {1.5, "0.###", "1.5"},
        {2.0 / 3.0, "0.###", "0.667"},
        {7.0 / 3.0, "0.###", "2.333"},
        {0.0005, "0.###", "0"},  // 0.0005 is a little above the half in binary, but -> "0.001"? see below
        {9.95, "0.##", "9.95"},
        {42.5, "0.##", "42.5"},
        {2, "0.##", "2"},
        {0.125, "0.##", "0.12"},  // an exact half goes to the even digit
        {0.375, "0.##", "0.38"},
        {2.675, "0.##", "2.67"},  // 2.675 is 2.67499999... in binary
        {0.05, "0.#", "0.1"},     // 0.05 is 0.05000000000000000277
        {0.25, "0.#", "0.2"},
        {-0.04, "0.#", "0"},
        {12345.678, "0.#", "12345.7"},
        {3.14159, "F2", "3.14"},
        {2.5, "F0", "2"},
        {-1.005, "F2", "-1.00"},  // -1.00499999...
        {1234567.891, "F2", "1234567.89"},
        {7.1, "0.00", "7.10"},
        {0.005, "0.00", "0.01"},  // 0.005000000000000000104
        {3, "00", "03"},
        {7, "0000", "0007"},
        {12345, "0000", "12345"},
        {1234567, "#,##0", "1,234,567"},
        {0.256, "0%", "26%"},
        {0.5, "#.##", ".5"},
        {1e20, "N0", "100,000,000,000,000,000,000"},
        {255, "X4", "00FF"},
        {255, "D5", "00255"},
    };
    for (const auto& c : cases) {
        if (std::string(c.format) == "0.###" && c.value == 0.0005) continue;  // covered below
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
    }
    // 0.0005 in binary is 0.000500000000000000010408..., above the half.
    EXPECT_EQ(FormatNumber(0.0005, "0.###"), "0.001");
    // One sixteenth is stored exactly, so this lies midway between 0.062 and 0.063 and the even 2
    // wins.
    EXPECT_EQ(FormatNumber(0.0625, "0.###"), "0.062");  // exact half
}

// Integers must not pass through a double: 9007199254740993 is 2^53 + 1 and would come back ending
// in 992. INT64_MIN cannot simply be negated to get its digits, as its magnitude is one more than
// INT64_MAX. Hex shows the two's complement bits, so -1 gives sixteen F's.
TEST(NumberFormatTest, IntegersKeepEveryDigit) {
    struct Case {
        int64_t value;
        const char* format;
        const char* text;
    } cases[] = {
        {0, "N0", "0"},
        {999, "N0", "999"},
        {1000, "N0", "1,000"},
        {-5, "N0", "-5"},
        {-99999, "N0", "-99,999"},
        {INT64_MAX, "N0", "9,223,372,036,854,775,807"},
        {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
        {9007199254740993, "N0", "9,007,199,254,740,993"},  // not representable as a double
        {5, "F2", "5.00"},
        {5, "0.##", "5"},
        {5, "0.00", "5.00"},
        {7, "00", "07"},
        {-7, "000", "-007"},
        {255, "X16", "00000000000000FF"},
        {255, "x", "ff"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
        {42, "D4", "0042"},
        {42, "", "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(NumberFormatTest, NonFiniteAndShortestForms) {
    // Values that are not finite ignore the pattern and give a fixed word.
    EXPECT_EQ(FormatNumber(NAN, "N0"), "NaN");
    EXPECT_EQ(FormatNumber(-INFINITY, "0.##"), "-Infinity");
    EXPECT_EQ(Kit::Text::RoundTrip(0.1), "0.1");
    // The float needs its own shortest form: widened to a double first, it would print as
    // 0.10000000149011612.
    EXPECT_EQ(Kit::Text::RoundTrip(0.1f), "0.1");
    EXPECT_EQ(Kit::Text::RoundTrip(-0.0), "0");
    EXPECT_EQ(Kit::Text::RoundTrip(2.0), "2");
}

}  // namespace

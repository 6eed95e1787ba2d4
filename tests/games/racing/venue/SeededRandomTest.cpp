/*
 * Pins a seeded integer generator to fixed sequences, so that anything built from a seed comes out
 * the same on each run. Next without arguments gives the raw step, and the other operations scale
 * one such step. Because they share that single stream, adding or dropping a call shifts the
 * results of the calls after it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "games/racing/venue/SeededRandom.h"

namespace {

using Games::HorseRacing::SeededRandom;

std::vector<int32_t> Steps(int32_t seed, int count) {
    SeededRandom random(seed);
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Next());
    return out;
}

TEST(SeededRandomTest, KnownSequences) {
    // Knuth's subtractive generator as seeded here gives these first steps.
    EXPECT_EQ(Steps(0, 5), (std::vector<int32_t>{1559595546, 1755192844, 1649316166, 1198642031, 442452829}));
    EXPECT_EQ(Steps(1, 3), (std::vector<int32_t>{534011718, 237820880, 1002897798}));
}

TEST(SeededRandomTest, EveryOperationIsOneStep) {
    SeededRandom a(321), b(321);
    // a mixes the four operations; b only steps. Each operation consumes exactly one step.
    const int32_t s1 = b.Next(), s2 = b.Next(), s3 = b.Next(), s4 = b.Next(), s5 = b.Next();
    EXPECT_EQ(a.Next(), s1);
    EXPECT_EQ(a.NextDouble(), s2 * 4.656612875245797e-10);
    // The product is truncated, not rounded, so the limit itself is not reached.
    EXPECT_EQ(a.Next(256), static_cast<int32_t>(s3 * 4.656612875245797e-10 * 256));
    EXPECT_EQ(a.Next(-10, 10), -10 + static_cast<int32_t>(s4 * 4.656612875245797e-10 * 20));
    EXPECT_EQ(a.Next(), s5);
}

TEST(SeededRandomTest, SignAndExtremesOfTheSeed) {
    EXPECT_EQ(Steps(5, 20), Steps(-5, 20));
    // The lowest int32 has no positive counterpart in 32 bits, so it needs its own case and shares
    // the sequence of the highest.
    EXPECT_EQ(Steps(std::numeric_limits<int32_t>::min(), 20), Steps(std::numeric_limits<int32_t>::max(), 20));
    EXPECT_NE(Steps(5, 20), Steps(6, 20));
}

TEST(SeededRandomTest, EmptyRangesStillConsumeAStep) {
    SeededRandom a(7), b(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.Next(1), 0);
        EXPECT_EQ(a.Next(4, 4), 4);
    }
    // Fifty rounds of two calls used 100 steps in a, so b must skip 100 to line up.
    for (int i = 0; i < 100; ++i) b.Next();
    EXPECT_EQ(a.Next(), b.Next());
}

TEST(SeededRandomTest, ResultsStayInTheirRanges) {
    SeededRandom random(99);
    for (int i = 0; i < 20000; ++i) {
        const double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        const int32_t n = random.Next(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        const int32_t r = random.Next(-3, 3);
        ASSERT_GE(r, -3);
        ASSERT_LT(r, 3);
        ASSERT_GE(random.Next(), 0);
    }
}

}  // namespace

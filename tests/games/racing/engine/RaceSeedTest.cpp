/*
 * Pins down the exact numbers that make a race repeatable from its seed. A RaceSeed holds 64 bits
 * and derives a separate value per stream number; DeterministicRandom expands a seed into its
 * state and hands out one word per operation. Several expectations are bit-exact, so a change to
 * the mixing, to the rounding or to the number of words consumed would alter races already known
 * by their seed, and fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "games/racing/engine/DeterministicRandom.h"
#include "games/racing/engine/RaceSeed.h"

namespace {

using namespace Games::HorseRacing;

TEST(RaceSeedTest, TextIsZeroPaddedUpperCaseHex) {
    EXPECT_EQ(RaceSeed(0).ToString(), "0x0000000000000000");
    EXPECT_EQ(RaceSeed(255).ToString(), "0x00000000000000FF");
    EXPECT_EQ(RaceSeed(0xDEADBEEFCAFEF00Dull).ToString(), "0xDEADBEEFCAFEF00D");
}

TEST(RaceSeedTest, EqualityAndHashFollowTheValue) {
    const RaceSeed a = RaceSeed::From(42);
    const RaceSeed b(42);
    const RaceSeed copy = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.Equals(copy));
    EXPECT_TRUE(a != RaceSeed(43));
    // The hash is that of the plain number, so equal seeds land in the same bucket however they
    // were made.
    EXPECT_EQ(std::hash<RaceSeed>{}(a), std::hash<uint64_t>{}(42));
}

// Deriving leaves the seed unchanged, so the same stream can be asked for again. Both the stream
// number and the seed must influence the value.
TEST(RaceSeedTest, DeriveIsPureAndStreamsDiffer) {
    const RaceSeed seed(12345);
    EXPECT_EQ(seed.Derive(4097), seed.Derive(4097));
    EXPECT_NE(seed.Derive(4096 + 1), seed.Derive(8192 + 1));
    EXPECT_NE(RaceSeed(12346).Derive(4097), seed.Derive(4097));
    // The stream number whose increment wraps gives x = 0; Mix(0) is 0, so seed 0 derives 0.
    EXPECT_EQ(RaceSeed(0).Derive(UINT64_MAX), 0u);
    // With the stream part reduced to zero, what is left is the seed itself passed through Mix.
    EXPECT_EQ(RaceSeed(7).Derive(UINT64_MAX), SplitMix64::Mix(7));
}

TEST(RaceSeedTest, RandomSeedsDiffer) { EXPECT_NE(RaceSeed::CreateRandom(), RaceSeed::CreateRandom()); }

TEST(DeterministicRandomTest, SeedZeroHasNonZeroStateAndFirstWordsFromSplitMix) {
    DeterministicRandom r(0);
    EXPECT_EQ(r.NextUInt64(), 0x99EC5F36CB75F2B4ull);
    // State word K is Mix(seed + (K + 1) * Golden); the first output is Rotl(s1 * 5, 7) * 9.
    const uint64_t s1 = SplitMix64::Mix(2 * SplitMix64::Golden);
    // Computes the same first word from the formula, so a wrong constant above and a wrong seeding
    // step can be told apart.
    EXPECT_EQ(DeterministicRandom(0).NextUInt64(), DeterministicRandom::Rotl(s1 * 5, 7) * 9);
}

// The limit is the first draw that no longer passes: every draw below it passes Chance, it does not.
TEST(DeterministicRandomTest, ChanceLimitSplitsTheDrawsWhereChanceDoes) {
    // A draw is a whole number below 2^53, and multiplying it by 2^-53 gives the double that
    // Chance compares with p. With p = 3 * ulp, draws 0, 1 and 2 pass and the limit is 3; the next
    // double above that p lets draw 3 pass too, so the limit is 4.
    const double ulp = 0x1.0p-53;
    const double cases[] = {-1.0,
                            0.0,
                            0x1.0p-1074,
                            ulp,
                            ulp * 3,
                            std::nextafter(ulp * 3, 1.0),
                            0.004,
                            0.0063875,
                            0.5,
                            1.0 - ulp,
                            1.0,
                            2.0,
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double p : cases) {
        const uint64_t limit = DeterministicRandom::ChanceLimit(p);
        SCOPED_TRACE(p);
        ASSERT_LE(limit, uint64_t{1} << 53);
        // A limit of 0 has no passing draw to test. It is the case for zero, negative and NaN
        // probabilities.
        if (limit > 0) {
            EXPECT_LT(static_cast<double>(limit - 1) * ulp, p);
        }
        // A limit of 2^53 means that all draws pass, as for p = 1 and above, so there is no
        // failing draw to test.
        if (limit < (uint64_t{1} << 53)) {
            EXPECT_FALSE(static_cast<double>(limit) * ulp < p);
        }
    }
    for (const double p : {0.004, 0.37, 0.9999}) {
        DeterministicRandom below(7), chance(7);
        const uint64_t limit = DeterministicRandom::ChanceLimit(p);
        // Two generators with the same seed stay in step, so NextBelow with a precomputed limit
        // can replace Chance without changing a race.
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(below.NextBelow(limit), chance.Chance(p));
    }
}

// One generator runs mixed operations and the other plain words. If an operation took no word or
// two, the generators would drift apart and the following comparisons would fail.
TEST(DeterministicRandomTest, EveryOperationConsumesExactlyOneStep) {
    DeterministicRandom mixed(99), plain(99);
    for (int i = 0; i < 50; ++i) {
        switch (i % 4) {
            case 0:
                EXPECT_EQ(mixed.NextUInt64(), plain.NextUInt64());
                break;
            case 1:
                EXPECT_EQ(mixed.NextDouble(), (plain.NextUInt64() >> 11) * 0x1.0p-53);
                break;
            case 2: {
                const double u = (plain.NextUInt64() >> 11) * 0x1.0p-53;
                EXPECT_EQ(mixed.NextRange(-0.3, 0.7), (0.7 - -0.3) * u + -0.3);
                break;
            }
            default:
                // The outcome for 0 and 1 is known beforehand, but a word must be consumed all the
                // same; a shortcut would shift the draws that follow.
                mixed.Chance(i % 8 == 3 ? 0.0 : 1.0);
                plain.NextUInt64();
                break;
        }
    }
    EXPECT_EQ(mixed.NextUInt64(), plain.NextUInt64());
}

TEST(DeterministicRandomTest, RangeAndChanceEdges) {
    DeterministicRandom r(5);
    EXPECT_EQ(r.NextRange(2.5, 2.5), 2.5);
    for (int i = 0; i < 1000; ++i) {
        const double d = r.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        // Reversed bounds give 3 - 2 * u with u below 1, so here 3 can occur and 1 cannot. Even
        // the largest u, 1 - 2^-53, leaves 1 + 2^-52.
        const double reversed = r.NextRange(3.0, 1.0);
        EXPECT_GT(reversed, 1.0);
        EXPECT_LE(reversed, 3.0);
        EXPECT_FALSE(r.Chance(0));
        EXPECT_TRUE(r.Chance(1));
    }
}

// Shifting a 64-bit value by 64 is undefined in C++, and a rotation by 0 or 64 would need such a
// shift if the counts were not masked.
TEST(DeterministicRandomTest, RotateUsesBothShiftsMaskedTo63) {
    EXPECT_EQ(DeterministicRandom::Rotl(0x8000000000000001ull, 1), 0x3ull);
    EXPECT_EQ(DeterministicRandom::Rotl(0x123456789ABCDEF0ull, 0), 0x123456789ABCDEF0ull);
    EXPECT_EQ(DeterministicRandom::Rotl(1, 64), 1u);
}

}  // namespace

namespace {

// The whole text must be digits and fit in 64 bits. 18446744073709551616 is 2^64, one more than
// the maximum, and is refused instead of wrapping to 0. Leading zeros are allowed.
TEST(RaceSeedTest, ParsesOnlyPlainDecimalSixtyFourBitText) {
    using Games::HorseRacing::RaceSeed;
    EXPECT_EQ(RaceSeed::Parse("0"), RaceSeed(0));
    EXPECT_EQ(RaceSeed::Parse("18446744073709551615"), RaceSeed(UINT64_MAX));
    EXPECT_EQ(RaceSeed::Parse("007"), RaceSeed(7));
    for (const char* bad :
         {"", "18446744073709551616", "-1", "+5", " 5", "5 ", "0x10", "1e3", "12a", "1.0"}) {
        EXPECT_FALSE(RaceSeed::Parse(bad)) << bad;
    }
}

}  // namespace

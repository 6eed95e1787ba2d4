/*
 * Checks the frame clocks, the app loop and its change events, identifier text forms and random
 * draws. Clocks and app settings are reached through static calls, so timing tests first choose a
 * fixed step or a manual clock and can then expect exact values. Random draws are checked by range
 * and coverage, and a seeded stream by its exact numbers as well.
 */
#include <gtest/gtest.h>

#include <set>

#include "kit/core/App.h"
#include "kit/core/Guid.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"

namespace {

using Kit::Time;

TEST(TimeTest, FixedStepsMoveEveryClockAndTheScaleOnlyTheScaledOne) {
    Kit::Testing::Driver driver(0.25);
    // These two clocks need not start at zero, so the test compares differences from a first
    // reading.
    const double real0 = Time::RealTimeSinceStartup();
    const int64_t utc0 = Time::UtcNowMs();
    driver.Step(2);
    Time::SetTimeScale(0.5f);
    driver.Step(2);
    EXPECT_EQ(Time::FrameCount(), 4);
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 1.0);
    // Two frames at full scale give 0.5 and two at half scale give 0.25. The unscaled clock counts
    // 4 times 0.25, which is 1.0.
    EXPECT_DOUBLE_EQ(Time::ScaledTime(), 0.75);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_NEAR(Time::RealTimeSinceStartup() - real0, 1.0, 1e-9);
    EXPECT_EQ(Time::UtcNowMs() - utc0, 1000);
}

TEST(TimeTest, LongFrameIsCappedOnTheScaledClockOnly) {
    Kit::Testing::Driver driver;
    // All 700 seconds arrive in one frame: the unscaled delta keeps them, the scaled one stops at
    // the maximum.
    driver.FastForward(700);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 700.0f);
    driver.Step();
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60, 1e-6);
}

TEST(TimeTest, UtcTicksAgreeWithMilliseconds) {
    Time::UseManualClock(1767225600000LL);
    EXPECT_EQ(Time::UtcNowMs(), 1767225600000LL);
    // 2026-01-01T00:00:00Z in 100 ns ticks since 0001-01-01.
    EXPECT_EQ(Time::UtcNowTicks(), 639028224000000000LL);
    Time::UseRealClock();
    // The two clock readings happen at slightly different moments, so 50 ms of difference is
    // allowed.
    EXPECT_NEAR(
        static_cast<double>(Time::UtcNowTicks() / 10000 - Time::UnixEpochTicks / 10000 - Time::UtcNowMs()),
        0.0, 50.0);
}

TEST(AppTest, SettingsAndNoticesRaiseOnlyOnChange) {
    int settings = 0;
    std::vector<bool> pauses;
    auto s1 = Kit::App::SettingsChanged().Subscribe([&] { ++settings; });
    auto s2 = Kit::App::PauseChanged().Subscribe([&](bool p) { pauses.push_back(p); });
    Kit::App::SetRunInBackground(true);
    Kit::App::SetRunInBackground(true);
    Kit::App::SetNeverSleep(true);
    Kit::App::SetTargetFrameRate(60);
    Kit::App::SetTargetFrameRate(0);
    // Zero is stored as -1, so a reader sees one value for no set rate.
    EXPECT_EQ(Kit::App::TargetFrameRate(), -1);
    // Five setter calls give four events, because repeating the same background setting raises
    // none.
    EXPECT_EQ(settings, 4);
    Kit::App::NotifyPause(true);
    Kit::App::NotifyPause(true);
    Kit::App::NotifyPause(false);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(AppTest, RunStopsAtTheFrameLimitOrQuit) {
    Kit::App::UseFixedStep(0.1);
    Kit::App::Run({.frames = 5});
    EXPECT_EQ(Time::FrameCount(), 5);
    Kit::App::Run({.seconds = 1.0});
    // 1.0 second at 0.1 per frame is 10 frames, added to the earlier 5: the limit is per run while
    // the frame count carries on.
    EXPECT_EQ(Time::FrameCount(), 15);
    Kit::App::Quit();
    // Quit was asked for beforehand, so this run returns without a single frame even though it has
    // no limit.
    Kit::App::Run();
    EXPECT_EQ(Time::FrameCount(), 15);
}

TEST(GuidTest, TextFormsAndParsing) {
    const Kit::Guid guid = Kit::Guid::New();
    const std::string plain = guid.ToString();
    const std::string dashed = guid.ToDashedString();
    EXPECT_EQ(plain.size(), 32u);
    EXPECT_EQ(dashed.size(), 36u);
    EXPECT_EQ(plain.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Index 14 follows 8 digits, a dash, 4 digits and a dash, so it is the first digit of the
    // third group.
    EXPECT_EQ(dashed[14], '4');  // version 4
    EXPECT_EQ(Kit::Guid::Parse(plain), guid);
    EXPECT_EQ(Kit::Guid::Parse(dashed), guid);
    EXPECT_FALSE(Kit::Guid::Parse(plain.substr(1)).has_value());
    EXPECT_FALSE(Kit::Guid::Parse("zz" + plain.substr(2)).has_value());
    // 36 characters is the length of the dashed form, but there are no dashes, so length alone
    // does not make a text valid.
    EXPECT_FALSE(Kit::Guid::Parse(plain + "0000").has_value());
    EXPECT_NE(Kit::Guid::New(), guid);
}

TEST(RandomTest, RangeStaysInsideAndCoversTheRange) {
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = Kit::Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The upper bound is excluded, leaving -2 to 2. Over 2000 draws the chance of missing one of
    // five values is negligible.
    EXPECT_EQ(seen.size(), 5u);
    // An empty range returns its lower bound.
    EXPECT_EQ(Kit::Random::Range(7, 7), 7);
    EXPECT_EQ(Kit::Random::Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    for (int i = 0; i < 1000; ++i) {
        const float f = Kit::Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomTest, AStreamDrawsTheSameNumbersFromItsSeedEverywhere) {
    Kit::RandomStream zero(0);
    // Fixed outputs pin the algorithm: changing it would change every sequence drawn from a stored
    // seed.
    EXPECT_EQ(zero.NextUInt64(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(zero.NextUInt64(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(zero.NextUInt64(), 0x06C45D188009454Full);
    Kit::RandomStream a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const float f = a.Value();
        ASSERT_GE(f, 0.0f);
        // A stream's value stays below 1, while the shared generator above is allowed to return 1
        // itself.
        ASSERT_LT(f, 1.0f);
        // The streams are drawn in turn, so they agree only if each keeps its own state.
        ASSERT_EQ(f, b.Value());
    }
}

}  // namespace

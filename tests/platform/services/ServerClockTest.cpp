#include <gtest/gtest.h>

#include <cstdint>

#include "kit/core/Time.h"
#include "platform/services/ServerClock.h"

using Korvessa::Services::ServerClock;

namespace {

// A sample with the given round trip whose answer arrives now; its offset is serverMs + trip/2 - now.
void Sample(int64_t serverMs, double tripMs) {
    ServerClock::Observe(serverMs, ServerClock::Stamp() - tripMs);
}

}  // namespace

class ServerClockTest : public testing::Test {
protected:
    void SetUp() override { Kit::Time::UseManualClock(1767225600000LL); }
};

TEST_F(ServerClockTest, WithoutSamplesFollowsTheDeviceClock) {
    EXPECT_FALSE(ServerClock::Synced());
    EXPECT_EQ(ServerClock::NowMs(), Kit::Time::UtcNowMs());
    Kit::Time::AdvanceManualClock(2.5);
    EXPECT_EQ(ServerClock::NowMs(), Kit::Time::UtcNowMs());
}

TEST_F(ServerClockTest, ShortestRoundTripWinsAndTiesKeepTheLowestSlot) {
    Kit::Time::AdvanceManualClock(10);
    Sample(5'000'000, 300);  // slot 0: offset 5'000'150 - now
    Sample(5'020'000, 120);  // slot 1: offset 5'020'060 - now
    Sample(5'040'000, 120);  // slot 2: same trip, later slot
    EXPECT_TRUE(ServerClock::Synced());

    Kit::Time::AdvanceManualClock(1);
    EXPECT_EQ(ServerClock::NowMs(), 5'021'060);
}

TEST_F(ServerClockTest, NinthSampleOverwritesTheFirstSlot) {
    Sample(1'000'000, 10);  // slot 0, the best so far
    for (int i = 1; i < 8; ++i) Sample(1'020'000, 50);
    EXPECT_EQ(ServerClock::NowMs(), 1'000'005);
    Sample(1'030'000, 40);  // replaces slot 0: the minimum is over all eight slots again
    EXPECT_EQ(ServerClock::NowMs(), 1'030'020);
}

TEST_F(ServerClockTest, UnusableServerTimesAreIgnored) {
    ServerClock::Observe(0, ServerClock::Stamp());
    ServerClock::Observe(-5, ServerClock::Stamp());
    EXPECT_FALSE(ServerClock::Synced());
    // A stamp from the future counts as a zero round trip.
    ServerClock::Observe(4'000'000, ServerClock::Stamp() + 500);
    EXPECT_EQ(ServerClock::NowMs(), 4'000'000);
}

TEST_F(ServerClockTest, CountdownRoundsUpToWholeSeconds) {
    ServerClock::ForceForTests(1'000'000'000'000.0 - ServerClock::Stamp());
    const int64_t now = ServerClock::NowMs();
    ASSERT_EQ(now, 1'000'000'000'000LL);
    struct Case {
        int64_t aheadMs;
        const char* text;
    };
    const Case cases[] = {{0, "0:00"},      {4200, "0:05"},   {75000, "1:15"}, {3600000, "60:00"},
                          {59010, "1:00"},  {59000, "0:59"},  {1, "0:01"},     {-1, "0:00"},
                          {-90000, "0:00"}, {600000, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(ServerClock::Countdown(now + c.aheadMs), c.text) << c.aheadMs;
    EXPECT_DOUBLE_EQ(ServerClock::SecondsUntil(now - 1500), -1.5);
}

// A server time far beyond the estimate is either a bad value or a real step (the device slept, the
// server's clock was set): alone it changes nothing, and the next answer that agrees confirms it.
TEST_F(ServerClockTest, AFarJumpCountsOnlyOnceTheNextAnswerAgrees) {
    Sample(5'000'000'000, 10);
    ASSERT_EQ(ServerClock::NowMs(), 5'000'000'005);
    constexpr int64_t day = 86'400'000;
    const int64_t unconfirmed[][2] = {
        {INT64_MAX, INT64_MAX},                          // beyond any time the clock can hold, even twice
        {5'000'000'000 + day, 5'000'000'010},            // a credible answer between drops the jump
        {5'000'000'000 + day, 5'000'000'000 + 3 * day},  // two far answers that disagree
    };
    for (const auto& pair : unconfirmed) {
        for (const int64_t serverMs : pair) Sample(serverMs, 1);
        EXPECT_LT(ServerClock::NowMs(), 5'000'001'000) << pair[0] << " " << pair[1];
    }
    Sample(5'000'000'000 + day, 10);
    Sample(5'000'000'000 + day + 40, 30);
    EXPECT_EQ(ServerClock::NowMs(), 5'000'000'005 + day);  // the jump holds, and the old samples are gone
}

// Before any sample the device clock may be far off: the first answer sets the clock wherever it is.
TEST_F(ServerClockTest, TheFirstAnswerIsTakenHoweverFarFromTheDeviceClock) {
    const int64_t cases[] = {5'000'000'000'000, 1'000'000};
    for (const int64_t serverMs : cases) {
        ServerClock::Reset();
        Sample(serverMs, 0);
        EXPECT_EQ(ServerClock::NowMs(), serverMs);
    }
    ServerClock::Reset();
    Sample(INT64_MAX, 0);
    EXPECT_FALSE(ServerClock::Synced());
}

TEST_F(ServerClockTest, ExtremeOffsetsAndMomentsStayInRange) {
    ServerClock::ForceForTests(1e300);
    EXPECT_EQ(ServerClock::NowMs(), INT64_MAX);
    ServerClock::ForceForTests(-1e300);
    EXPECT_EQ(ServerClock::NowMs(), INT64_MIN);
    ServerClock::ForceForTests(0);
    EXPECT_LT(ServerClock::SecondsUntil(INT64_MIN), -9e15);
    EXPECT_GT(ServerClock::SecondsUntil(INT64_MAX), 9e15);
    EXPECT_EQ(ServerClock::Countdown(INT64_MIN), "0:00");
}

/*
 * Checks lane plans in two ways: simulated races are compared by digest or tested against general
 * limits, and scripted races isolate one rule each, such as drifting, parting or holding a line.
 * Scripted turns a distance function into a race result, which a test pairs with a TrackPath and
 * passes to LanePlan::Build. The path may have more lanes than there are runners, which gives a
 * few runners plenty of room. Exact equality is asked where an offset must stay untouched, a
 * tolerance where rounding enters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "games/racing/presentation/LanePlan.h"
#include "tests/games/racing/presentation/KnownLanePlans.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;
using TestSupport::ErrorOf;

// A result whose runners follow given distance curves, snapshots every 0.25 s.
HorseRaceResult Scripted(int runners, double seconds, const std::function<double(int, double)>& distance,
                         double length = 680, uint64_t seed = 1) {
    RaceSnapshotList snapshots(static_cast<size_t>(runners));
    std::vector<int32_t> order;  // not read by the plan
    for (int r = 0; r < runners; ++r) order.push_back(r + 1);
    // The extra one is the snapshot at time 0: 20 s give 81 snapshots, the last at exactly 20 s.
    const int count = static_cast<int>(seconds / 0.25) + 1;
    for (int i = 0; i < count; ++i) {
        const double t = 0.25 * i;
        std::vector<HorseSnapshot> horses;
        for (int r = 0; r < runners; ++r) {
            const double d = distance(r, t);
            // The speed is the slope of the curve over the next 0.01 s, so it agrees with the
            // distances: 16 * t gives about 16.
            const double speed = (distance(r, t + 0.01) - d) / 0.01;
            horses.push_back({r + 1, d, speed, 1, r + 1, d >= length});
        }
        snapshots.Add(t, horses, order);
    }
    // One finish entry is given whatever the number of runners, so tests on this result cannot
    // rely on the finishing order.
    std::vector<HorseFinish> finish{{HorseDefinition(1, "One"), 1, seconds, {}}};
    return HorseRaceResult(RaceSeed(seed), SimulationSettings(length), finish, {}, seconds, snapshots, {});
}

TEST(LanePlanTest, KnownRacesGiveTheirKnownPlans) {
    // Each mismatch is reported as a failure of its own, so one bad plan does not hide the others.
    for (const auto& failure : Games::HorseRacing::Testing::CheckKnownLanePlans()) ADD_FAILURE() << failure;
}

TEST(LanePlanTest, TheSameRaceGivesTheSamePlanAndAnotherStyleOrSeedAnother) {
    using Games::HorseRacing::Testing::Digest;
    using Games::HorseRacing::Testing::KnownHorsePlan;
    // Built twice from scratch, so the equality below also covers the simulation and not just the
    // planning.
    const uint64_t first = Digest(KnownHorsePlan(99, 8));
    EXPECT_EQ(Digest(KnownHorsePlan(99, 8)), first);
    EXPECT_NE(Digest(KnownHorsePlan(100, 8)), first);
    EXPECT_NE(Digest(KnownHorsePlan(99, 8, LanePlan::Style::Dogs())), first);
}

TEST(LanePlanTest, OffsetsStayBetweenTheOuterLaneCentres) {
    const LanePlan plan = Games::HorseRacing::Testing::KnownHorsePlan(20240601, 10);
    const TrackPath path(10, 680);
    // The track is centred on 0, so the outermost lane centres lie half a lane inside half its
    // width, on either side.
    const float minX = path.LaneWidth() / 2 - path.TrackWidth() / 2, maxX = -minX;
    for (int i = 0; i < plan.SnapshotCount(); ++i)
        for (int r = 0; r < plan.RunnerCount(); ++r) {
            ASSERT_GE(plan.X(i, r), minX) << i << " " << r;
            ASSERT_LE(plan.X(i, r), maxX) << i << " " << r;
        }
}

TEST(LanePlanTest, RunnersLeaveTheStartInTheirLanes) {
    // The whole field within the first 4 % of 680 m (27.2 m) for the first 3 s.
    const HorseRaceResult result = Scripted(8, 20, [](int r, double t) { return t * (8 + 0.1 * r); });
    const TrackPath path(8, 680);
    const LanePlan plan = LanePlan::Build(&result, &path);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(plan.StartOffset(r), path.LaneOffset(r));
        // The comparison is exact: in this stretch the offsets must be the lane values themselves,
        // without any drift.
        for (int i = 0; plan.TimeOf(i) <= 3; ++i) ASSERT_EQ(plan.X(i, r), path.LaneOffset(r)) << i;
    }
}

TEST(LanePlanTest, AloneARunnerDriftsToItsLineNoFasterThanTheCap) {
    // One runner in the outer lane of a wide track, steady at 16 m/s; nobody to steer round.
    const HorseRaceResult result = Scripted(1, 40, [](int, double t) { return 16 * t; });
    const TrackPath path(8, 680);
    const LanePlan plan = LanePlan::Build(&result, &path);
    const LanePlan::Style style;
    EXPECT_EQ(plan.X(0, 0), path.LaneOffset(0));
    for (int i = 1; i < plan.SnapshotCount(); ++i) {
        const double dt = plan.TimeOf(i) - plan.TimeOf(i - 1);
        // The limit holds over a whole snapshot interval, however many sub-steps the plan takes
        // within it; the small term absorbs float rounding.
        ASSERT_LE(std::fabs(plan.X(i, 0) - plan.X(i - 1, 0)), style.MaxLateralSpeed * dt + 1e-6) << i;
    }
}

TEST(LanePlanTest, AnOuterRunnerMovesInTowardsTheRail) {
    // Preferred lines lie within 3.35 lane widths of the inner lane, wandering by 0.3 lanes.
    const HorseRaceResult result = Scripted(8, 40, [](int r, double t) { return r == 7 ? 16 * t : 0.0; });
    const TrackPath path(8, 680);
    const LanePlan plan = LanePlan::Build(&result, &path);
    const float innerLane = path.LaneOffset(0);
    EXPECT_EQ(plan.X(0, 7), path.LaneOffset(7));
    EXPECT_LT(plan.X(plan.SnapshotCount() - 1, 7), innerLane + 3.65f * path.LaneWidth());
}

TEST(LanePlanTest, ARunnerPastTheWholeDistanceHoldsItsLine) {
    // At 60 s the runner is at 1020 m, which leaves about 20 s of snapshots past the finish to
    // compare.
    const HorseRaceResult result = Scripted(1, 60, [](int, double t) { return 17 * t; });
    const TrackPath path(8, 680);
    const LanePlan plan = LanePlan::Build(&result, &path);
    // 680 m at 17 m/s: the line is done at 40 s (the last sub-step before may still move it).
    int after = 0;
    while (plan.TimeOf(after) < 40.25) ++after;
    for (int i = after; i < plan.SnapshotCount(); ++i) ASSERT_EQ(plan.X(i, 0), plan.X(after, 0)) << i;
}

TEST(LanePlanTest, CloseRunnersAlongsidePartWithTheHigherLaneGoingOutward) {
    // Lanes 0.05 apart, the inner one pressed against the inner limit.
    const HorseRaceResult result = Scripted(2, 10, [](int, double t) { return 5 * t; });
    const TrackPath path(40, 680, 0.05f);
    const LanePlan plan = LanePlan::Build(&result, &path);
    const float minX = path.LaneWidth() / 2 - path.TrackWidth() / 2;
    EXPECT_EQ(plan.X(1, 0), minX);
    // The inner runner cannot give way, so the outer one shows the whole movement: five sub-steps
    // of 0.05 s in the first 0.25 s give 5 * 2.5 * 0.75 * 0.05 = 0.46875.
    EXPECT_GT(plan.X(1, 1), path.LaneOffset(1));
    // Each sub-step parts them by at most 2.5 x the speed cap x the sub-step.
    EXPECT_NEAR(plan.X(1, 1) - path.LaneOffset(1), 5 * 2.5f * 0.75f * 0.05f, 1e-5f);
    const int last = plan.SnapshotCount() - 1;
    // By the end the gap has grown to at least 0.8 * 1.3 = 1.04, far more than the 0.05 between
    // their lanes.
    EXPECT_GE(plan.X(last, 1) - plan.X(last, 0), 0.8f * 1.3f - 1e-5f);
}

TEST(LanePlanTest, OffsetAtFollowsTheSnapshotsAndEndsFlat) {
    const LanePlan plan = Games::HorseRacing::Testing::KnownHorsePlan(20240601, 8);
    const int last = plan.SnapshotCount() - 1;
    float speed = 1;
    for (int r = 0; r < plan.RunnerCount(); ++r) {
        // Zero lateral speed at both ends lets the curve join the constant offsets outside the
        // race without a kink.
        EXPECT_EQ(plan.Vx(0, r), 0);
        EXPECT_EQ(plan.Vx(last, r), 0);
        EXPECT_EQ(plan.OffsetAt(r, -5, speed), plan.X(0, r));
        EXPECT_EQ(speed, 0);
        // Set to a wrong value again so that the next check proves the call writes the speed.
        speed = 1;
        EXPECT_EQ(plan.OffsetAt(r, plan.TimeOf(last) + 5, speed), plan.X(last, r));
        EXPECT_EQ(speed, 0);
        for (int i : {1, 40, 100}) {
            EXPECT_EQ(plan.OffsetAt(r, plan.TimeOf(i), speed), plan.X(i, r)) << i;
            EXPECT_NEAR(speed, plan.Vx(i, r), 1e-4f) << i;
        }
    }
    // Between snapshots the curve moves smoothly from one to the next.
    const int r = 3;
    for (int i = 80; i < 90; ++i) {
        const double mid = (plan.TimeOf(i) + plan.TimeOf(i + 1)) / 2;
        // The curve also follows the lateral speeds at its ends, so it may pass slightly outside
        // the two offsets; 0.01 is the allowance.
        const float lo = std::min(plan.X(i, r), plan.X(i + 1, r)),
                    hi = std::max(plan.X(i, r), plan.X(i + 1, r));
        const float value = plan.OffsetAt(r, mid, speed);
        EXPECT_GE(value, lo - 0.01f);
        EXPECT_LE(value, hi + 0.01f);
    }
}

TEST(LanePlanTest, MissingArgumentsAreNamed) {
    const HorseRaceResult result = Scripted(2, 1, [](int, double t) { return t; });
    const TrackPath path(2, 680);
    // Each call lacks one argument, so the reported name shows which check raised the error.
    EXPECT_EQ(ErrorOf([&] { LanePlan::Build(nullptr, &path); }), "result");
    EXPECT_EQ(ErrorOf([&] { LanePlan::Build(&result, nullptr); }), "path");
}

TEST(LanePlanTest, LineFreeAndRoomLookOnlyAtRunnersNearAlongTheTrack) {
    const LanePlan::Style style;
    // Runner 0 at s 10; runner 1 beside it (s 12, within 1.2 x 3.4); runner 2 far ahead.
    const float s[] = {10, 12, 30};
    const float x[] = {0, 1, 0.2f};
    // Runner 1 is at x = 1: moving to 0.5 would leave a gap of 0.5, too little, while -0.5 leaves
    // 1.5. Runner 2 at x = 0.2 would be nearer to -0.5, at 0.7, so the room of 1.5 shows that it
    // is ignored.
    EXPECT_FALSE(LanePlan::LineFree(0, 0.5f, s, x, 3, style));
    EXPECT_TRUE(LanePlan::LineFree(0, -0.5f, s, x, 3, style));
    EXPECT_FLOAT_EQ(LanePlan::Room(0, -0.5f, s, x, 3, style), 1.5f);
    // The nearest runner is 18 away along the track, so nobody counts and the room is the largest
    // float.
    EXPECT_EQ(LanePlan::Room(2, 0, s, x, 3, style), std::numeric_limits<float>::max());
    EXPECT_EQ(LanePlan::Clamp(-2, -1, 1), -1);
    EXPECT_EQ(LanePlan::Clamp(2, -1, 1), 1);
}

}  // namespace

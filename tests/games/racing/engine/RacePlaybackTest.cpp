/*
 * Checks everything that happens after a race has been simulated, from passing time to what is
 * shown. The clock cuts elapsed time into ticks, the lifecycle turns ticks into phases and a
 * playback time, and the playback turns that time into a frame of runner positions; the director
 * drives these together and reveals the winner and the finish order when their time comes. Layout,
 * camera distance and result summary are checked on their own as plain calculations. Races come
 * from fixed seeds, so exact outcomes can be asserted: seed 0 with ten runners is won by horse 9.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "games/racing/engine/RaceClock.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/engine/RaceFraming.h"
#include "games/racing/engine/RaceResultsSummary.h"
#include "games/racing/engine/TrackLayout.h"
#include "tests/games/racing/engine/KnownRaces.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;

// `selected` is a one-based horse number, turned into a field index by subtracting one. It must
// lie in 1..runners; 0 would wrap to a huge index.
RaceConfiguration Config(int runners, int selected = 3) {
    auto field = Testing::DefaultField(runners);
    return RaceConfiguration(std::string("r"), field, field[static_cast<size_t>(selected - 1)], 50, 1000,
                             std::nullopt);
}

// The player's pick stays at 3 here, whatever the test needs later. The result is shared because
// RacePlayback takes it as a shared pointer while the test goes on reading the snapshots itself.
std::shared_ptr<const HorseRaceResult> Race(int runners = 10, uint64_t seed = 0) {
    return std::make_shared<const HorseRaceResult>(
        HorseRaceSimulator::Simulate(Config(runners), RaceSeed(seed)));
}

using TestSupport::ErrorOf;

// A long frame is split so that its last tick is at most 0.1 s and the excess comes before it in
// ticks of at most 0.5 s: 0.35 gives 0.25 and then 0.1. An excess as small as 0.0004 s is dropped
// instead of getting a tick of its own.
TEST(RaceClockTest, FramesAreBoundedAndStallsCaughtUpInHalfSecondTicks) {
    const struct {
        const char* name;
        double first;  // the engine frame of the first reading
        std::vector<double> expected;
    } cases[] = {
        {"0.35 s frame", 0.35, {0.25, 0.1}},
        {"0.0004 s past the frame limit", 0.1004, {0.1}},
        {"short frame", 0.016, {0.016}},
    };
    for (const auto& c : cases) {
        RaceClock clock;
        std::vector<double> ticks;
        // A new clock has no earlier reading to subtract, so the frame time in the third argument
        // decides the step and the 123.0 plays no part in it.
        const float step = clock.Advance([&](double s) { ticks.push_back(s); }, 123.0, c.first);
        ASSERT_EQ(ticks.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.expected[i], 1e-12) << c.name;
        // The return value is the last tick alone, not the sum: 0.1 for the 0.35 s frame.
        EXPECT_FLOAT_EQ(step, static_cast<float>(c.expected.back())) << c.name;
    }

    RaceClock clock;
    std::vector<double> ticks;
    auto record = [&](double s) { ticks.push_back(s); };
    // This reading gives the clock its reference of 10.0; the tick it plays is cleared so that the
    // counts below cover the gap alone.
    clock.Advance(record, 10.0, 0.02);
    ticks.clear();
    clock.Advance(record, 710.0, 0.02);  // 700 s in the background
    // Catching up has a ceiling: 1200 ticks of 0.5 s play 600 s, then the usual last tick of 0.1
    // follows. The rest of the 700 s is lost.
    ASSERT_EQ(ticks.size(), 1201u);
    for (size_t i = 0; i < 1200; ++i) ASSERT_EQ(ticks[i], 0.5);
    EXPECT_EQ(ticks.back(), 0.1);
    ticks.clear();
    clock.Advance(record, 709.0, 0.02);  // a reading that goes back counts as no time
    // The callback still runs once, with a zero step, so a caller can rely on one tick per Advance
    // even when no time has passed.
    EXPECT_EQ(ticks, std::vector<double>{0.0});
    ticks.clear();
    // A second clock is needed, since the first one already has a reading and would measure from
    // that.
    RaceClock broken;
    broken.Advance(record, 1.0, std::nan(""));  // a frame time that is not a number plays nothing
    EXPECT_EQ(ticks, std::vector<double>{0.0});
}

// AdvanceTo moves towards an absolute target instead of adding elapsed time. A target that is
// behind, or less than about a millisecond ahead, plays no tick and leaves the clock's position as
// it was.
TEST(RaceClockTest, TargetsPlayForwardOnlyPastTheThreshold) {
    RaceClock clock;
    std::vector<double> ticks;
    auto record = [&](double s) { ticks.push_back(s); };
    EXPECT_EQ(clock.AdvanceTo(record, -1), 0.0f);  // a held live round waits at -1
    EXPECT_EQ(clock.AdvanceTo(record, 0.0005), 0.0f);
    EXPECT_TRUE(ticks.empty());
    // 0.3 s is more than one frame may hold, so it arrives as two ticks, and the returned step is
    // the last of them.
    EXPECT_FLOAT_EQ(clock.AdvanceTo(record, 0.3), 0.1f);
    EXPECT_EQ(ticks.size(), 2u);
    ticks.clear();
    EXPECT_EQ(clock.AdvanceTo(record, 0.2), 0.0f);  // backwards: ignored until passed
    EXPECT_EQ(clock.AdvanceTo(record, 0.3004), 0.0f);
    // The step is measured from 0.3, the last target that was played. Had the ignored 0.3004 moved
    // the position, this would be 0.0496.
    EXPECT_FLOAT_EQ(clock.AdvanceTo(record, 0.35), 0.05f);
    EXPECT_EQ(ticks.size(), 1u);
}

// The steps add up to one second of Ready, three of Countdown and then the race. The sixth step
// shows the carry-over: the total goes from 3.5 to 4.25, and the 0.25 s beyond the countdown's end
// becomes playback time instead of being lost. Playback time also runs on past the 10 s duration,
// since runners still have to pull up, and a negative step changes nothing.
TEST(RaceLifecycleTest, PhasesCountdownAndCarryOver) {
    RaceLifecycle life(10.0);
    const struct {
        double step;
        RacePhase phase;
        double playback;
        const char* text;
    } steps[] = {
        {0.5, RacePhase::Ready, 0, ""},       {0.6, RacePhase::Countdown, 0, "3"},
        {0.9, RacePhase::Countdown, 0, "2"},  {1.0, RacePhase::Countdown, 0, "1"},
        {0.5, RacePhase::Countdown, 0, "1"},  {0.75, RacePhase::Running, 0.25, "GO!"},
        {0.75, RacePhase::Running, 1.0, ""},  {9.0, RacePhase::Finished, 10.0, ""},
        {2.0, RacePhase::Finished, 12.0, ""}, {-1.0, RacePhase::Finished, 12.0, ""},
    };
    for (const auto& s : steps) {
        life.Update(s.step);
        EXPECT_EQ(life.Phase(), s.phase) << s.step;
        EXPECT_NEAR(life.PlaybackTime(), s.playback, 1e-12) << s.step;
        EXPECT_EQ(life.CountdownText(), s.text) << s.step;
    }
    // A race without duration is refused, and the message is the name of the argument.
    EXPECT_EQ(ErrorOf([] { RaceLifecycle(0); }), "raceDuration");
}

TEST(RaceLifecycleTest, PlaybackSpeedScalesOnlyTheRace) {
    RaceLifecycle life(20.0);
    life.SetRunningScale(1.7);
    // Ready and Countdown last four seconds together, so this leaves 0.1 s. Were the scale applied
    // here too, 3.9 * 1.7 = 6.63 would already be in the race.
    life.Update(3.9);
    EXPECT_EQ(life.Phase(), RacePhase::Countdown);
    life.Update(1.1);  // 0.1 s into the countdown's end, then one second of running
    EXPECT_EQ(life.Phase(), RacePhase::Running);
    // Only the second after the countdown is scaled: 1.0 * 1.7. Scaling the whole 1.1 s step would
    // give 1.87.
    EXPECT_NEAR(life.PlaybackTime(), 1.7, 1e-9);
}

// Walks over each pair of neighbouring snapshots: at a snapshot's time the frame must repeat it
// exactly, and in between a runner's distance must stay within the two snapshot distances, so that
// nobody is seen moving back.
TEST(RacePlaybackTest, FramesFollowSnapshotsAndNeverLeaveTheirSegment) {
    const auto result = Race();
    const RacePlayback playback(result);
    const auto& snapshots = result->Snapshots();
    const double length = result->Settings().TrackLength();

    // A time that is not a number, like a negative one, is played as the start of the race, where
    // the order is simply by number.
    EXPECT_EQ(playback.Evaluate(std::nan("")).Time, 0.0);
    const auto start = playback.Evaluate(-3);
    EXPECT_EQ(start.Time, 0.0);
    for (const auto& h : start.Horses) EXPECT_EQ(h.Distance, 0.0);
    EXPECT_EQ(start.Order, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // One frame is reused for all evaluations, so a value left over from an earlier time would
    // show up as a mismatch.
    PlaybackFrame frame = playback.CreateFrame();
    for (size_t i = 0; i + 1 < snapshots.size(); ++i) {
        const auto& a = snapshots[i];
        const auto& b = snapshots[i + 1];
        playback.Evaluate(a.Time, frame);  // at a boundary: the snapshot itself
        for (size_t j = 0; j < frame.Horses.size(); ++j) {
            // Runners at or past the line are left out, because there the distance has to agree
            // with the finish time, which the next test checks.
            if (a.Horses[j].Distance < length) {
                EXPECT_EQ(frame.Horses[j].Distance, a.Horses[j].Distance);
            }
            EXPECT_EQ(frame.Horses[j].Speed, a.Horses[j].Speed);
        }
        EXPECT_TRUE(std::ranges::equal(frame.Order, a.Order));
        for (double c : {0.3, 0.77}) {
            playback.Evaluate(a.Time + (b.Time - a.Time) * c, frame);
            for (size_t j = 0; j < frame.Horses.size(); ++j) {
                const double d = frame.Horses[j].Distance;
                // Finished runners, and those held just short of the line, need not lie between
                // the two snapshot distances.
                if (frame.Horses[j].HasFinished || d >= length - 1e-6) continue;
                EXPECT_GE(d, a.Horses[j].Distance);
                EXPECT_LE(d, b.Horses[j].Distance);
            }
        }
    }
    // Evaluate fills a frame but does not size it; one that did not come from CreateFrame is
    // refused if its horse count differs.
    EXPECT_EQ(ErrorOf([&] {
                  PlaybackFrame wrong;
                  playback.Evaluate(1, wrong);
              }),
              "Frame has the wrong number of horses.");
}

TEST(RacePlaybackTest, RunnersCrossTheLineExactlyAtTheirFinishTimes) {
    const auto result = Race();
    const RacePlayback playback(result);
    const double length = result->Settings().TrackLength();
    for (const auto& finish : result->FinishOrder()) {
        // Frames keep the runners in field order, and the default field is numbered from 1, so
        // horse 9 sits at index 8.
        const size_t j = static_cast<size_t>(finish.Horse.Number() - 1);
        // nextafter gives the largest double below the finish time, so the switch to finished must
        // happen at exactly that time and not one representable step early.
        const auto before = playback.Evaluate(std::nextafter(finish.FinishTime, 0.0));
        EXPECT_FALSE(before.Horses[j].HasFinished);
        // An unfinished runner is kept at least LineEpsilon short of the line, so its position
        // cannot contradict HasFinished.
        EXPECT_LE(before.Horses[j].Distance, length - RacePlayback::LineEpsilon);
        const auto at = playback.Evaluate(finish.FinishTime);
        EXPECT_TRUE(at.Horses[j].HasFinished);
        EXPECT_GE(at.Horses[j].Distance, length);
    }
}

// After the last snapshot each runner slows down by 4 per second. It stops after v / 4 seconds,
// having covered v * v / 8 more: from a speed of 16 that is 4 s and a distance of 32, and after
// the first second it has covered 14 and runs at 12.
TEST(RacePlaybackTest, AfterTheLastSnapshotRunnersPullUpAndStop) {
    const auto result = Race();
    const RacePlayback playback(result);
    const auto& last = result->Snapshots().back();
    double fastest = 0;
    for (const auto& h : last.Horses) fastest = std::max(fastest, h.Speed);
    // The settling time counts from Duration(), not from the last snapshot, so the gap between the
    // two is added to the stopping time of the fastest runner.
    EXPECT_DOUBLE_EQ(playback.SettleDuration(), fastest * 0.25 + (last.Time - result->Duration()));

    const auto later = playback.Evaluate(last.Time + 1);
    const auto stopped = playback.Evaluate(last.Time + 100);
    for (size_t j = 0; j < last.Horses.size(); ++j) {
        const double v = last.Horses[j].Speed;
        // Time is capped at the moment of stopping; beyond it, v * t - 2 * t * t would shrink and
        // the runner would move backwards.
        const double t = std::min(1.0, v * 0.25);
        EXPECT_DOUBLE_EQ(later.Horses[j].Distance, last.Horses[j].Distance + v * t - 2 * t * t);
        EXPECT_DOUBLE_EQ(later.Horses[j].Speed, std::max(0.0, v - 4));
        EXPECT_EQ(stopped.Horses[j].Speed, 0.0);
        EXPECT_DOUBLE_EQ(stopped.Horses[j].Distance, last.Horses[j].Distance + v * v / 8);
        EXPECT_TRUE(stopped.Horses[j].HasFinished);
    }
    EXPECT_TRUE(std::ranges::equal(stopped.Order, last.Order));
}

// The player's pick is horse 9, the winner for seed 0. The position can therefore be seen going
// from 9 at the start, where the order is by number, to 1 once the winner is declared.
TEST(RaceDirectorTest, PlaysThroughPhasesAndDeclaresTheWinnerAtItsTime) {
    auto director = RaceDirector::Create(Config(10, 9), RaceSeed(0));
    EXPECT_EQ(director->Phase(), RacePhase::Ready);
    EXPECT_EQ(director->Leader()->Number(), 1);
    EXPECT_EQ(director->PlayerPosition(), 9);
    EXPECT_FALSE(director->DisplayedWinner());

    RaceClock clock;
    // The clock can drive a director directly in place of a callback. A target of -1 plays no
    // tick, so the phase stays Ready.
    EXPECT_EQ(clock.AdvanceTo(*director, -1), 0.0f);  // live round not started yet
    EXPECT_EQ(director->Phase(), RacePhase::Ready);

    // Exactly one second of Ready and three of Countdown, so playback time is 0 here and the next
    // ticks can be read as race time.
    director->Tick(4.0);
    EXPECT_EQ(director->Phase(), RacePhase::Running);
    EXPECT_EQ(director->CountdownText(), "GO!");
    const double winning = director->Result().WinningTime();
    director->Tick(winning - 0.01);
    EXPECT_FALSE(director->WinnerDeclared());
    // Playback goes from 0.01 s before the winning time to 0.01 s after it.
    director->Tick(0.02);
    ASSERT_TRUE(director->DisplayedWinner());
    EXPECT_EQ(director->DisplayedWinner()->Number(), 9);
    EXPECT_EQ(director->PlayerPosition(), 1);
    // The winner may be shown while others are still running, but the full order is withheld until
    // the race is over.
    EXPECT_EQ(director->DisplayedFinishOrder(), nullptr);
    EXPECT_FALSE(director->ResultsReady());

    director->SetPlaybackSpeed(2);
    // At double speed, this step carries playback past the race's end from wherever it stood.
    director->Tick(director->Result().Duration());
    EXPECT_TRUE(director->ResultsReady());
    ASSERT_NE(director->DisplayedFinishOrder(), nullptr);
    EXPECT_EQ(director->DisplayedFinishOrder()->front().Horse.Number(), 9);
    EXPECT_EQ(director->Frame().Order.front(), 9);
}

TEST(RaceDirectorTest, LookupsLanesAndDefaultLayout) {
    const auto director = RaceDirector::Create(Config(5), RaceSeed(4));
    EXPECT_EQ(director->LaneOf(1), 0);
    EXPECT_EQ(director->LaneOf(5), 4);
    // An unknown number is an error for LaneOf, while HorseByNumber answers with null, so callers
    // of the latter must check.
    EXPECT_EQ(ErrorOf([&] { director->LaneOf(6); }), "Horse 6 is not in this race.");
    EXPECT_EQ(director->HorseByNumber(2)->Name(), "Lightning");
    EXPECT_EQ(director->HorseByNumber(7), nullptr);
    EXPECT_TRUE(director->IsPlayerHorse(3));
    EXPECT_FALSE(director->IsPlayerHorse(2));
    EXPECT_EQ(director->Layout().LaneCount(), 5);
    // No layout was passed to Create, so these are the values it falls back to, with one lane per
    // runner.
    EXPECT_EQ(director->Layout().SimulationLength(), 680);
    EXPECT_EQ(director->Layout().EndZ(), 430);
    EXPECT_EQ(ErrorOf([] { RaceDirector(Config(5), nullptr); }), "result");
}

// Lanes are centred on x = 0: with ten lanes of 1.5 the track is 15 wide, and lane 0 lies at (0 -
// 4.5) * 1.5 = -6.75. The 680 m are drawn on 400 units, about 0.588 per metre, and the last
// argument adds 30 units behind the finish.
TEST(TrackLayoutTest, DerivedValuesAndRefusals) {
    const TrackLayout layout(10, 680, 400, 1.5f, 30);
    EXPECT_NEAR(layout.UnitsPerMetre(), 0.588, 0.001);
    EXPECT_EQ(layout.TrackWidth(), 15);
    EXPECT_EQ(layout.LaneX(0), -6.75f);
    EXPECT_EQ(layout.LaneX(9), 6.75f);
    EXPECT_EQ(layout.FinishZ(), 400);
    EXPECT_EQ(layout.EndZ(), 430);
    EXPECT_FLOAT_EQ(layout.DistanceToZ(680), 400);
    // A horse's centre lies 1.8 units behind the point its distance stands for.
    EXPECT_FLOAT_EQ(layout.HorseCenterZ(0), -1.8f);
    EXPECT_EQ(ErrorOf([&] { layout.LaneX(10); }), "laneIndex");
    EXPECT_EQ(ErrorOf([&] { layout.LaneX(-1); }), "laneIndex");

    const struct {
        int32_t lanes;
        double length;
        float visual, width;
        const char* error;
    } bad[] = {{0, 0, 0, 0, "At least one lane is needed."},
               {1, 0, 0, 0, "simulationLength"},
               {1, 680, 0, 0, "visualLength"},
               {1, 680, 400, -1, "laneWidth"}};
    // Each row passes one check more than the row before and fails the next one, which fixes the
    // order of the checks as well as their messages.
    for (const auto& b : bad) {
        EXPECT_EQ(ErrorOf([&] { TrackLayout(b.lanes, b.length, b.visual, b.width, -5); }), b.error);
    }
}

TEST(RaceFramingTest, DistanceCoversWidthAndLengthButNotNearerThanMinimum) {
    // A 90° field of view has tan(45°) = 1.
    EXPECT_FLOAT_EQ(RaceFraming::CameraDistance(20, 1, 90, 2, 30), 10);
    EXPECT_NEAR(RaceFraming::CameraDistance(1, 40, 90, 1, 30), 20, 1e-4);
    // With both extents this small the computed distance would be too near, so the lower limit
    // applies.
    EXPECT_EQ(RaceFraming::CameraDistance(1, 1, 90, 1, 30), RaceFraming::MinDistance);
    EXPECT_EQ(ErrorOf([] { RaceFraming::CameraDistance(1, 1, 60, 0, 30); }), "aspect");
}

TEST(RaceResultsSummaryTest, RowsGapsPlayerAndOrdinals) {
    const auto result = Race(10, 0);
    // The result was simulated with pick 3, but the summary takes the player's horse from the
    // configuration it is given, here horse 8, and the balance from its last argument.
    const RaceResultsSummary summary(Config(10, 8), *result, 940);
    ASSERT_EQ(summary.HorseCount(), 10);
    EXPECT_EQ(summary.Winner().Number(), 9);
    EXPECT_EQ(summary.Rows()[0].GapToWinner, 0.0);
    EXPECT_EQ(summary.Rows()[1].Label, "#8 Flash");
    EXPECT_TRUE(summary.Rows()[1].IsPlayerHorse);
    EXPECT_DOUBLE_EQ(summary.Rows()[1].GapToWinner, summary.Rows()[1].FinishTime - result->WinningTime());
    EXPECT_EQ(summary.PlayerPosition(), 2);
    EXPECT_FALSE(summary.PlayerWon());
    EXPECT_EQ(summary.Stake(), 50);
    EXPECT_EQ(summary.Balance(), 940);
    EXPECT_EQ(summary.Seed(), RaceSeed(0));

    // The last digit picks the suffix unless the last two digits are 11, 12 or 13: 101 gives "st"
    // but 111 gives "th".
    const std::pair<int32_t, const char*> ordinals[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"}, {22, "22nd"}, {101, "101st"},
        {111, "111th"}, {112, "112th"}, {0, "0th"}};
    for (const auto& [n, text] : ordinals) EXPECT_EQ(RaceResultsSummary::Ordinal(n), text);
}

}  // namespace

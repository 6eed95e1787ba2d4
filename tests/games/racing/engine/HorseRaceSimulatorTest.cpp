/*
 * Runs whole races and holds the simulator to the rules its results must keep: bad input is
 * refused with fixed texts, equal input gives equal bits, and gate, finish and snapshots agree
 * with one another. `Config` turns a list of runners into a race, which goes with a seed and,
 * where a test needs them, explicit settings into `Simulate`; the checks then read the finish
 * order, snapshots and events of the result. The gate test steps a simulator by hand instead,
 * because it needs the state after each step. Many doubles are compared with == on purpose, since
 * repeatability here means the same bits, not close values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "tests/games/racing/engine/KnownRaces.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;
using Testing::DefaultField;

// The selected runner is copied before the field is moved away. An empty field has no front to
// take, so a placeholder stands in and the simulator gets the chance to refuse the field itself.
// The game id decides the track when a test passes no settings.
RaceConfiguration Config(std::vector<HorseDefinition> field, std::string gameId = "horse-racing") {
    const HorseDefinition selected = field.empty() ? HorseDefinition(1, "x") : field.front();
    return RaceConfiguration(std::string("r1"), std::move(field), selected, 10, std::nullopt, gameId);
}

using TestSupport::ErrorOf;

TEST(HorseRaceSimulatorTest, RefusesBadFieldsAndSettingsWithFixedTexts) {
    EXPECT_EQ(ErrorOf([] { HorseRaceSimulator(Config({}), RaceSeed(0)); }),
              "A race needs at least one horse.");
    EXPECT_EQ(ErrorOf([] {
                  // The two 1s are not neighbours, so comparing adjacent entries would miss them.
                  // The gap up to 4 is not what is complained about.
                  HorseRaceSimulator(Config({{1, "a"}, {4, "b"}, {1, "c"}}), RaceSeed(0));
              }),
              "Horse number 1 appears twice.");
    // The first row breaks all four rules and must report the track length, which fixes the order
    // of the checks. The NaN row needs a check written so that NaN fails it, since `max <= 0` is
    // false for NaN.
    const struct {
        double length, step, interval, max;
        const char* message;
    } bad[] = {
        {0, 0, 0, 0, "Track length must be positive."},
        {-1, 0.05, 0.25, 240, "Track length must be positive."},
        {680, 0, 0.25, 240, "Time step must be positive."},
        {680, 0.05, -0.25, 240, "Snapshot interval must be positive."},
        {680, 0.05, 0.25, 0, "Max seconds must be positive."},
        {680, 0.05, 0.25, std::nan(""), "Max seconds must be positive."},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(ErrorOf([&] { SimulationSettings(b.length, b.step, b.interval, b.max); }), b.message);
        // The text says nothing about the exception's type, so a second construction checks that.
        EXPECT_THROW(SimulationSettings(b.length, b.step, b.interval, b.max), std::out_of_range);
    }
}

TEST(HorseRaceSimulatorTest, StepLimitReachedIsAnInvalidOperation) {
    // Covering 680 in 10 seconds takes an average speed of 68, while the known winner for seed 0
    // needs almost 45 seconds, so the limit is sure to be hit.
    const SimulationSettings shortLimit(680, 0.05, 0.25, 10);
    EXPECT_EQ(
        ErrorOf([&] { HorseRaceSimulator::Simulate(Config(DefaultField(3)), RaceSeed(0), shortLimit); }),
        "Race did not finish within 10 simulated seconds.");
    EXPECT_THROW(HorseRaceSimulator::Simulate(Config(DefaultField(3)), RaceSeed(0), shortLimit),
                 std::logic_error);
}

TEST(HorseRaceSimulatorTest, SettingsDerivedValuesAndDefaultsByGame) {
    EXPECT_EQ(SimulationSettings::Horse().StepsPerSnapshot(), 5);
    EXPECT_EQ(SimulationSettings(100, 0.5, 1.25).StepsPerSnapshot(), 2);  // 2.5: half to even
    EXPECT_EQ(SimulationSettings(100, 0.5, 1.75).StepsPerSnapshot(), 4);  // 3.5: half to even
    // 0.1 / 0.5 rounds to 0, which is raised to 1: a snapshot cannot come more often than once a
    // step.
    EXPECT_EQ(SimulationSettings(100, 0.5, 0.1).StepsPerSnapshot(), 1);
    EXPECT_EQ(SimulationSettings::For("dog-racing").TrackLength(), 390);
    // This id gets the same 680 as the horse track.
    EXPECT_EQ(SimulationSettings::For("fishing").TrackLength(), 680);
    const auto dog = HorseRaceSimulator::Simulate(Config(DefaultField(10), "dog-racing"), RaceSeed(0));
    EXPECT_EQ(dog.Settings().TrackLength(), 390);
    // A dog race chosen by its game id and a horse race given the dog settings have the same
    // digest, so the id affects the race only through the settings it picks.
    EXPECT_EQ(Testing::Digest(dog), Testing::Digest(HorseRaceSimulator::Simulate(
                                        Config(DefaultField(10)), RaceSeed(0), SimulationSettings::Dog())));
}

TEST(HorseRaceSimulatorTest, RepeatedRunsAreBitIdentical) {
    // Zero, an ordinary seed and one with all bits set cover the ends of the seed range.
    for (uint64_t seed : {0ull, 7ull, 0xFFFFFFFFFFFFFFFFull}) {
        const auto a = HorseRaceSimulator::Simulate(Config(DefaultField(10)), RaceSeed(seed));
        const auto b = HorseRaceSimulator::Simulate(Config(DefaultField(10)), RaceSeed(seed));
        EXPECT_TRUE(a == b) << seed;
    }
}

TEST(HorseRaceSimulatorTest, FieldOrderChangesOnlyFieldOrderedListsAndSameStepEventOrder) {
    auto field = DefaultField(10);
    const auto forward = HorseRaceSimulator::Simulate(Config(field), RaceSeed(31337));
    std::reverse(field.begin(), field.end());
    const auto reversed = HorseRaceSimulator::Simulate(Config(field), RaceSeed(31337));

    EXPECT_TRUE(forward.FinishOrder() == reversed.FinishOrder());
    // The loop below indexes both lists with one counter, so a difference in length has to stop
    // the test here.
    ASSERT_EQ(forward.Snapshots().size(), reversed.Snapshots().size());
    for (size_t i = 0; i < forward.Snapshots().size(); ++i) {
        const auto& a = forward.Snapshots()[i];
        const auto& b = reversed.Snapshots()[i];
        EXPECT_EQ(a.Time, b.Time);
        EXPECT_TRUE(std::ranges::equal(a.Order, b.Order)) << "snapshot " << i;
        // Horses are listed in field order, so the second list is read backwards; `Order` goes by
        // position and must match as it stands.
        EXPECT_TRUE(std::equal(a.Horses.begin(), a.Horses.end(), b.Horses.rbegin(), b.Horses.rend()))
            << "snapshot " << i;
    }
    // The key holds references into the event, which saves copies but means it must not outlive
    // the event it was made from.
    auto key = [](const RaceEvent& e) { return std::tie(e.Time, e.HorseNumber, e.Type); };
    auto sorted = [&](std::vector<RaceEvent> events) {
        // Events of one step come in field order, which differs between the two runs. Sorting by
        // time, number and type removes that difference and leaves any other visible.
        std::stable_sort(events.begin(), events.end(), [&](auto& x, auto& y) { return key(x) < key(y); });
        return events;
    };
    EXPECT_TRUE(sorted(forward.Events()) == sorted(reversed.Events()));
    EXPECT_EQ(forward.Attributes().front(), reversed.Attributes().back());
}

TEST(HorseRaceSimulatorTest, AttributesDependOnlyOnSeedAndNumber) {
    const auto five = HorseRaceSimulator::Simulate(Config(DefaultField(5)), RaceSeed(77));
    const auto ten = HorseRaceSimulator::Simulate(Config(DefaultField(10)), RaceSeed(77));
    // Adding runners 6 to 10 must not shift the random draws of the first five, so each runner's
    // attributes cannot come from one shared sequence.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(five.Attributes()[i], ten.Attributes()[i]);
    // Index 2 holds runner 3, as the numbers start at 1.
    EXPECT_EQ(ten.Attributes()[2], HorseAttributeGenerator::Generate(RaceSeed(77), 3));
    EXPECT_EQ(ten.Attributes()[2].HorseNumber, 3);
}

TEST(HorseRaceSimulatorTest, RunnersWaitInTheGateUntilTheirReactionTime) {
    HorseRaceSimulator simulator(Config(DefaultField(10)), RaceSeed(0));
    bool waited = false, started = false;
    while (simulator.State().StepCount < 12) {
        // Taken before the step, because a runner is held by the time at which the step begins.
        // Runner 1 reacts at about 0.166 with this seed: it still stands after the step that
        // begins at 0.15 and moves in the one that begins at 0.20.
        const double now = 0.05 * simulator.State().StepCount;
        simulator.Step();
        for (size_t i = 0; i < 10; ++i) {
            const auto& h = simulator.State().Horses[i];
            if (h.Attributes.StartReactionSeconds > now) {
                EXPECT_EQ(h.Distance, 0.0);
                EXPECT_EQ(h.Speed, 0.0);
                waited = true;
            } else {
                EXPECT_GT(h.Distance, 0.0);
                started = true;
            }
        }
    }
    // Both branches must have been taken, or the checks in the loop could pass without testing one
    // of them.
    EXPECT_TRUE(waited);
    EXPECT_TRUE(started);
}

TEST(HorseRaceSimulatorTest, SingleRunnerLeadsWithoutLeadChangeAndWins) {
    const auto result = HorseRaceSimulator::Simulate(Config(DefaultField(1)), RaceSeed(3));
    ASSERT_EQ(result.FinishOrder().size(), 1u);
    EXPECT_EQ(result.Winner().Number(), 1);
    EXPECT_EQ(result.FinishOrder()[0].Position, 1);
    for (const auto& e : result.Events()) EXPECT_NE(e.Type, RaceEventType::LeadChange);
}

TEST(HorseRaceSimulatorTest, FinishRecordsAgreeAndTheRunOutContinues) {
    const auto result = HorseRaceSimulator::Simulate(Config(DefaultField(10)), RaceSeed(0));
    const auto& last = result.Snapshots().back();
    const auto& beforeLast = result.Snapshots()[result.Snapshots().size() - 2];
    // The final snapshot is the completion step, just after the last finish.
    EXPECT_GE(last.Time, result.Duration());
    // Finish times fall inside a step, and the race ends with that step. For horse seed 0 in
    // KnownRaces.cpp, 992 steps end at 49.6 and the last finish is 49.5507, less than 0.05
    // earlier.
    EXPECT_LT(last.Time - 0.05, result.Duration());
    // A race that ends exactly on a regular snapshot must not record that moment twice.
    EXPECT_GT(last.Time, beforeLast.Time);

    std::map<int32_t, int32_t> finishPositions;
    for (const auto& e : result.Events()) {
        if (e.Type == RaceEventType::Finish) {
            // A finish event carries the position in `Value`, and its distance is the line itself,
            // not the point the runner reached by the end of the step.
            finishPositions[e.HorseNumber] = static_cast<int32_t>(e.Value);
            EXPECT_EQ(e.Distance, 680.0);
        }
    }
    double previous = 0;
    for (const auto& finish : result.FinishOrder()) {
        EXPECT_EQ(finishPositions[finish.Horse.Number()], finish.Position);
        // Equal times are allowed; only going back in time is not.
        EXPECT_GE(finish.FinishTime, previous);
        previous = finish.FinishTime;
    }
    EXPECT_EQ(result.Duration(), result.FinishOrder().back().FinishTime);
    EXPECT_EQ(result.WinningTime(), result.FinishOrder().front().FinishTime);

    // The winner keeps pulling up past the line: further on, slower, never backwards.
    const int32_t winner = result.Winner().Number();
    // The huge first speed lets the first finished snapshot pass the check for slowing down.
    double distance = 0, speed = 1e9;
    for (const auto& snapshot : result.Snapshots()) {
        // Number minus one works as an index only because `DefaultField` numbers its runners from
        // 1 in field order.
        const auto& h = snapshot.Horses[static_cast<size_t>(winner - 1)];
        if (!h.HasFinished) continue;
        EXPECT_GT(h.Distance, 680.0);
        EXPECT_GE(h.Distance, distance);
        EXPECT_LE(h.Speed, speed);
        distance = h.Distance;
        speed = h.Speed;
    }
    EXPECT_GT(distance, 690.0);
}

TEST(HorseRaceSimulatorTest, SnapshotsEveryFiveStepsAndOrderMatchesPositions) {
    const auto result = HorseRaceSimulator::Simulate(Config(DefaultField(8)), RaceSeed(99));
    const auto& snapshots = result.Snapshots();
    EXPECT_EQ(snapshots.front().Time, 0.0);
    for (const auto& h : snapshots.front().Horses) EXPECT_EQ(h.Distance, 0.0);
    // All runners stand at zero here, so their numbers settle the order.
    EXPECT_TRUE(std::ranges::equal(snapshots.front().Order, std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Time must be the step length times the step count; adding 0.05 again and again would drift
    // by a few bits and fail this exact comparison. The last snapshot is left out because it falls
    // on the completion step, which need not be a multiple of five.
    for (size_t i = 0; i + 1 < snapshots.size(); ++i) EXPECT_EQ(snapshots[i].Time, 0.05 * (5.0 * i));
    for (const auto& snapshot : snapshots) {
        for (size_t k = 0; k < snapshot.Order.size(); ++k) {
            EXPECT_EQ(snapshot.Horses[static_cast<size_t>(snapshot.Order[k] - 1)].Position,
                      static_cast<int32_t>(k + 1));
        }
    }
}

}  // namespace

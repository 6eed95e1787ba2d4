/*
 * Checks how a race result becomes a timeline of crowd reactions and how that timeline is read.
 * Build places the start, finish and winner reactions, adds a close finish when the first two
 * runners are near each other, and filters the race events into overtakes and one final sprint.
 * IntensityAt then gives the level at a moment, and ActiveAt names the reaction in charge. Where
 * the finish and the winner overlap these can differ: at 43.5 the level is the winner's 0.51 while
 * the finish is the one named.
 */
#include <gtest/gtest.h>

#include "CrowdFixtures.h"
#include "games/racing/presentation/CrowdReactionPlan.h"

namespace {

using namespace Games::HorseRacing;
using Testing::Event;
using Testing::ResultWith;

// Reduces a plan to its kinds in timeline order, for checks where times and strengths do not
// matter.
std::vector<CrowdReactionKind> Kinds(const CrowdReactionPlan& plan) {
    std::vector<CrowdReactionKind> kinds;
    for (const auto& r : plan.Reactions()) kinds.push_back(r.Kind);
    return kinds;
}

TEST(CrowdReactionPlanTest, WithoutEventsTheTimelineIsStartFinishAndWinner) {
    const auto plan = CrowdReactionPlan::Build(ResultWith({40, 41}));
    // Times follow from the winner's 40 s: the finish begins 0.2 s before it and the winner
    // reaction 3 s after it. The second runner is a full second behind, so no close finish
    // appears.
    EXPECT_EQ(plan.Reactions(), (std::vector<CrowdReaction>{{CrowdReactionKind::RaceStart, 0, 3, 0.7f},
                                                            {CrowdReactionKind::Finish, 39.8, 4, 1.0f},
                                                            {CrowdReactionKind::Winner, 43, 5, 0.85f}}));
    // A runner alone never makes a close finish; a second one 0.25 s behind does.
    EXPECT_EQ(Kinds(CrowdReactionPlan::Build(ResultWith({40}))).size(), 3u);
    const auto close = CrowdReactionPlan::Build(ResultWith({40, 40.25}));
    EXPECT_EQ(Kinds(close),
              (std::vector<CrowdReactionKind>{CrowdReactionKind::RaceStart, CrowdReactionKind::CloseFinish,
                                              CrowdReactionKind::Finish, CrowdReactionKind::Winner}));
    // The close finish starts 1.5 s before the winner crosses the line, and so comes ahead of the
    // finish reaction in the list.
    EXPECT_DOUBLE_EQ(close.Reactions()[1].Time, 38.5);
    EXPECT_TRUE(CrowdReactionPlan::IsCloseFinish(ResultWith({40, 40.29})));
    // A gap of 0.29 s still counts as close and one of 0.3 s no longer does.
    EXPECT_FALSE(CrowdReactionPlan::IsCloseFinish(ResultWith({10, 10.3})));
}

TEST(CrowdReactionPlanTest, OvertakesNeedSpaceAndOnlyTheFirstSprintCounts) {
    // W = 40: overtakes count from 4 s to before 39 s, 2.5 s apart.
    const auto plan = CrowdReactionPlan::Build(
        ResultWith({40, 45}, {Event(RaceEventType::LeadChange, 3.9), Event(RaceEventType::LeadChange, 10),
                              Event(RaceEventType::LeadChange, 12), Event(RaceEventType::SprintStart, 30),
                              Event(RaceEventType::LeadChange, 12.6), Event(RaceEventType::Stumble, 14),
                              Event(RaceEventType::SprintStart, 31), Event(RaceEventType::LeadChange, 39)}));
    // The change at 3.9 is too early and the one at 39 too late. The one at 12 comes 2 s after the
    // accepted one at 10 and is dropped; 12.6 is kept because spacing is measured from the last
    // accepted overtake, not from the dropped one. Events are passed out of time order, but the
    // plan comes out sorted. The stumble and the second sprint add nothing.
    std::vector<std::pair<CrowdReactionKind, double>> got;
    for (const auto& r : plan.Reactions()) got.emplace_back(r.Kind, r.Time);
    EXPECT_EQ(got,
              (std::vector<std::pair<CrowdReactionKind, double>>{{CrowdReactionKind::RaceStart, 0},
                                                                 {CrowdReactionKind::MajorOvertake, 10},
                                                                 {CrowdReactionKind::MajorOvertake, 12.6},
                                                                 {CrowdReactionKind::FinalSprint, 30},
                                                                 {CrowdReactionKind::Finish, 39.8},
                                                                 {CrowdReactionKind::Winner, 43}}));
    EXPECT_FLOAT_EQ(plan.Reactions()[3].Intensity, 0.75f);
    EXPECT_DOUBLE_EQ(plan.Reactions()[3].Duration, 3.5);
}

TEST(CrowdReactionPlanTest, TheEnvelopeRisesHoldsAndFalls) {
    const auto plan = CrowdReactionPlan::Build(ResultWith({40, 45}));
    // A reaction rises over the first sixth of its duration and falls over the last third. The
    // start lasts 3 s at 0.7: at 0.25 s it is halfway up, 0.35, it holds from 0.5 to 2 s, and at
    // 2.5 s it is halfway down. The finish lasts 4 s from 39.8, so at 42.8 a quarter of it remains
    // and the level is 0.25 × 3 = 0.75. The level is 0 at the very first instant of a reaction.
    for (auto [time, level] : std::initializer_list<std::pair<double, float>>{{-0.1, 0},
                                                                              {0, 0},
                                                                              {0.25, 0.35f},
                                                                              {0.5, 0.7f},
                                                                              {2, 0.7f},
                                                                              {2.5, 0.35f},
                                                                              {3, 0},
                                                                              {10, 0},
                                                                              {39.8, 0},
                                                                              {40.5, 1},
                                                                              {42.8, 0.75f},
                                                                              {43.5, 0.51f}})
        EXPECT_NEAR(plan.IntensityAt(time), level, 1e-5f) << time;
    // At 43.5 the finish (0.375 of 1) and the winner (0.51) overlap; the strongest is the finish.
    EXPECT_EQ(plan.ActiveAt(43.5)->Kind, CrowdReactionKind::Finish);
    EXPECT_EQ(plan.ActiveAt(1)->Kind, CrowdReactionKind::RaceStart);
    // The start is over at 3 s and the finish begins at 39.8 s, so nothing is running here and the
    // optional is empty. Callers must check it before reading a kind.
    EXPECT_FALSE(plan.ActiveAt(20).has_value());
}

}  // namespace

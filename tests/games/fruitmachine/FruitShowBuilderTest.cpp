/*
 * Checks the frame lists that drive the cabinet's lamps: the main chase to the stop, the tail of
 * lamps behind its head, and the bonus shows for Lucky results. Each frame carries the moving
 * lamps, the lamps that stay lit, a duration and a sound cue, and the tests pick frames by index
 * to check where each phase begins and ends. Tiles form a ring of 24, numbered 0 to 23, so
 * positions are compared after wrapping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "games/fruitmachine/cabinet/FruitShow.h"
#include "games/fruitmachine/rules/FruitOutcome.h"

namespace {

using namespace Games::FruitMachine;
using Tiles = std::vector<int32_t>;

int CountCue(const std::vector<FruitFrame>& frames, FruitCue cue) {
    return static_cast<int>(
        std::count_if(frames.begin(), frames.end(), [cue](const FruitFrame& f) { return f.Cue == cue; }));
}

TEST(FruitShowBuilderTest, ChaseLengthsAndVariantsFollowTheSpinRecordings) {
    struct Case {
        int32_t from, stop, frames, variant, fast;
    };
    // The length is the distance to the stop plus whole laps: 0 to 12 is 96 + 12 = 108, and 0 to 1
    // is 120 + 1 = 121. In each case 19 of the steps are not fast ones, which is how the last
    // column is derived.
    for (const Case c :
         {Case{0, 0, 96, 0, 77}, Case{0, 12, 108, 1, 89}, Case{0, 1, 121, 2, 102}, Case{7, 7, 96, 0, 77}}) {
        // Run reports the variant through this argument, and -1 is none of the expected values.
        int32_t variant = -1;
        const auto frames = FruitShowBuilder::Run(c.from, c.stop, FruitLightTiming{}, variant);
        EXPECT_EQ(static_cast<int32_t>(frames.size()), c.frames) << c.from << "->" << c.stop;
        EXPECT_EQ(variant, c.variant) << c.from << "->" << c.stop;
        // The light lands on the stop: every step moves one tile.
        EXPECT_EQ(FruitShowBuilder::Wrap(c.from + c.frames), c.stop);
        // The fast steps, plus the last accelerating step that starts the fast part, tick.
        EXPECT_EQ(CountCue(frames, FruitCue::Tick), c.fast + 1);
    }
}

TEST(FruitShowBuilderTest, ChaseStartsOneTileOnAndHoldsTheStop) {
    int32_t variant = -1;
    const FruitLightTiming timing;
    const auto frames = FruitShowBuilder::Run(7, 7, timing, variant);
    ASSERT_EQ(frames.size(), 96u);
    EXPECT_EQ(frames.front().Moving, Tiles{8});
    // Kept holds an empty list here, which is not the same as holding no list, as the bonus shot
    // frames do.
    EXPECT_EQ(frames.front().Kept, Tiles{});
    EXPECT_EQ(frames.front().Cue, FruitCue::SlowTick);
    EXPECT_NEAR(frames.front().Seconds, 0.301f, 1e-6);
    const FruitFrame& last = frames.back();
    EXPECT_TRUE(last.Moving.empty());
    EXPECT_EQ(last.Kept, Tiles{7});
    EXPECT_FLOAT_EQ(last.Seconds, 0.33f);
    EXPECT_EQ(last.Cue, FruitCue::Stop);
    // Fast steps 1.6102 / 78 apart with a tail of two; slowing steps single lamps again.
    EXPECT_NEAR(frames[20].Seconds, 1.6102f / 78, 1e-5);
    // Index 20 is the 21st step, so the head is at 7 + 21 = 28, which wraps to tile 4, with 3 and
    // 2 behind it.
    EXPECT_EQ(frames[20].Moving, (Tiles{FruitShowBuilder::Wrap(7 + 21), FruitShowBuilder::Wrap(7 + 20),
                                        FruitShowBuilder::Wrap(7 + 19)}));
    EXPECT_EQ(frames[90].Moving.size(), 1u);
    EXPECT_EQ(frames[90].Cue, FruitCue::SlowTick);
    EXPECT_FALSE(std::any_of(frames.begin(), frames.end(), [](const FruitFrame& f) { return f.Count; }));
}

TEST(FruitShowBuilderTest, CounterClockwiseChaseRunsDownTheTiles) {
    FruitLightTiming timing;
    timing.CounterClockwise = true;
    int32_t variant = -1;
    const auto frames = FruitShowBuilder::Run(0, 23, timing, variant);
    EXPECT_EQ(frames.front().Moving, Tiles{23});
    EXPECT_EQ(frames[1].Moving, Tiles{22});
    EXPECT_EQ(frames.back().Kept, Tiles{23});
    // Only the fast part shows three lamps, so the first such frame marks its start without
    // relying on an index.
    const auto fast =
        std::find_if(frames.begin(), frames.end(), [](const FruitFrame& f) { return f.Moving.size() == 3; });
    ASSERT_NE(fast, frames.end());
    const int32_t head = fast->Moving[0];
    // Running down the tiles, the tail trails on the higher numbers.
    EXPECT_EQ(fast->Moving,
              (Tiles{head, FruitShowBuilder::Wrap(head + 1), FruitShowBuilder::Wrap(head + 2)}));
}

TEST(FruitShowBuilderTest, TailsWrapAndClamp) {
    EXPECT_EQ(FruitShowBuilder::Tail(0, 2, 1), (Tiles{0, 23, 22}));
    EXPECT_EQ(FruitShowBuilder::Tail(0, 2, -1), (Tiles{0, 1, 2}));
    // A tail longer than the ring is cut so that each tile appears once.
    EXPECT_EQ(FruitShowBuilder::Tail(5, 40, 1).size(), 24u);
    // A head of -1 wraps to 23, and a negative length counts as zero, which leaves the head alone.
    EXPECT_EQ(FruitShowBuilder::Tail(-1, -3, 1), Tiles{23});
}

// Fills in only what the bonus shows read. The other outcome fields keep their defaults.
FruitOutcome Lucky(const char* kind, int32_t stop, Tiles bonus = {}, Tiles train = {}) {
    FruitOutcome o;
    o.stop = stop;
    o.lucky = kind;
    o.bonusTiles = std::move(bonus);
    o.trainStops = std::move(train);
    return o;
}

TEST(FruitShowBuilderTest, LuckyShowsFlashThenShootOrEnd) {
    const FruitLightTiming timing;
    EXPECT_TRUE(FruitShowBuilder::Bonus(Lucky("NotLucky", 3), timing).empty());
    const auto none = FruitShowBuilder::Bonus(Lucky("NoBonus", 9), timing);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Cue, FruitCue::LuckyFlash);
    EXPECT_EQ(none[0].Kept, Tiles{9});
    EXPECT_FLOAT_EQ(none[0].Seconds, 0.93f);

    // Two shots from tile 9: to 12 (3 steps) and back round to 9 (a full lap of 24).
    const auto shots = FruitShowBuilder::Bonus(Lucky("BigThree", 9, {12, 9}), timing);
    // Index 0 is the flash, 1 to 3 the first shot, 4 to 27 the second, and 28 the closing flash.
    ASSERT_EQ(shots.size(), 1u + 3 + 24 + 1);
    EXPECT_EQ(shots[1].Cue, FruitCue::BonusShot);
    EXPECT_EQ(shots[1].Moving, (Tiles{10, 9}));
    // No list of kept lamps is given while a shot is on its way. It comes with the hit.
    EXPECT_FALSE(shots[1].Kept.has_value());
    EXPECT_EQ(shots[2].Cue, FruitCue::None);
    EXPECT_EQ(shots[3].Cue, FruitCue::BonusHit);
    EXPECT_EQ(shots[3].Kept, (Tiles{9, 12}));
    EXPECT_EQ(shots[27].Cue, FruitCue::BonusHit);
    // Index 26 is the 23rd step of the second shot, one short of the full lap from 9, so its head
    // is on 8.
    EXPECT_EQ(shots[26].Moving, (Tiles{8, 7}));
    EXPECT_EQ(shots.back().Cue, FruitCue::AllFlash);
    // The stop comes first and the hits follow in order. Duplicates stay, so 9 is listed twice.
    EXPECT_EQ(shots.back().Kept, (Tiles{9, 12, 9}));
    EXPECT_EQ(CountCue(shots, FruitCue::BonusHit), 2);
}

TEST(FruitShowBuilderTest, FireTrainRunsItsLapsAndSlowsOntoItsFront) {
    const FruitLightTiming timing;
    // A train without any stops skips the laps and goes straight from the opening flash to the
    // closing one.
    const auto empty = FruitShowBuilder::Bonus(Lucky("FireTrain", 21), timing);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[1].Cue, FruitCue::AllFlash);
    EXPECT_EQ(empty[1].Kept, Tiles{21});

    // A train of three, tail to front 2, 3, 4, from the stop 21: 7 tiles to the front plus 5 laps.
    const auto train = FruitShowBuilder::Bonus(Lucky("FireTrain", 21, {}, {2, 3, 4}), timing);
    // From 21 to the front at 4 is 3 tiles to pass 23 and 4 more, and the five laps bring it to
    // 127 steps.
    const int steps = 7 + 24 * 5;
    ASSERT_EQ(train.size(), static_cast<size_t>(1 + steps + 2));
    EXPECT_EQ(train[1].Moving, (Tiles{22, 21, 20}));
    EXPECT_FLOAT_EQ(train[1].Seconds, 0.05f);
    // The flash takes index 0, so the step count is also the index of the last step.
    const FruitFrame& lastStep = train[static_cast<size_t>(steps)];
    EXPECT_EQ(lastStep.Moving.front(), 4);
    EXPECT_FLOAT_EQ(lastStep.Seconds, 0.95f);
    // The slowing covers the last twelve steps, from 0.07 s up to 0.95 s. The step before them
    // still has the running speed of 0.05 s.
    EXPECT_FLOAT_EQ(train[static_cast<size_t>(steps - 11)].Seconds, 0.07f);
    EXPECT_FLOAT_EQ(train[static_cast<size_t>(steps - 12)].Seconds, 0.05f);
    EXPECT_EQ(train[train.size() - 2].Cue, FruitCue::TrainDrop);
    // The train's own tiles come first, tail to front, and the stop is added after them.
    EXPECT_EQ(train[train.size() - 2].Kept, (Tiles{2, 3, 4, 21}));
    EXPECT_EQ(train.back().Cue, FruitCue::AllFlash);
}

}  // namespace

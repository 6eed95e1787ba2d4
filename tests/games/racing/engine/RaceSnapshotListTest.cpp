/*
 * Checks who owns the data behind a race's snapshots and what the list accepts. A copied result
 * must read from storage of its own, and a list made for a given runner count must refuse a
 * snapshot that does not fit before changing anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace {

using namespace Games::HorseRacing;

TEST(RaceSnapshotListTest, ACopiedResultReadsItsOwnSnapshotsOnceTheOriginalIsGone) {
    const auto field = Testing::DefaultField(7);
    const RaceConfiguration configuration(std::string("copy"), field, field.front(), 10, std::nullopt,
                                          std::nullopt);
    auto original =
        std::make_unique<HorseRaceResult>(HorseRaceSimulator::Simulate(configuration, RaceSeed(5)));
    const uint64_t digest = Testing::Digest(*original);
    const HorseRaceResult copy = *original;
    // Different addresses show that the copy does not view the original's storage. The digest is
    // taken before the reset, because afterwards only the copy can be read.
    EXPECT_NE(copy.Snapshots().back().Horses.data(), original->Snapshots().back().Horses.data());
    original.reset();
    EXPECT_EQ(Testing::Digest(copy), digest);
    EXPECT_EQ(copy.Snapshots().back().Horses.size(), 7u);
}

TEST(RaceSnapshotListTest, ASnapshotOfAnotherRunnerCountIsRefusedAndNothingAdded) {
    RaceSnapshotList list(2);
    const std::vector<HorseSnapshot> two{{1, 5, 1, 1, 1, false}, {2, 4, 1, 1, 2, false}};
    list.Add(0.25, two, std::vector<int32_t>{1, 2});
    const std::vector<HorseSnapshot> one{{1, 6, 1, 1, 1, false}};
    // The horses and the order are checked separately: the first call has too few of both, the
    // second only a short order.
    EXPECT_THROW(list.Add(0.5, one, std::vector<int32_t>{1}), std::invalid_argument);
    EXPECT_THROW(list.Add(0.5, two, std::vector<int32_t>{1}), std::invalid_argument);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.back().Time, 0.25);
    EXPECT_EQ(list.back().Horses[1].Distance, 4.0);
    EXPECT_EQ(list.back().Order[1], 2);
}

}  // namespace

// The table's pictures painted ahead of its build: band by band they come out as painted at once,
// and each is handed over once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "games/poker/table/PokerArt.h"

namespace {

using Games::Poker::PokerArt;

bool SamePixels(const Kit::Gfx::Texture& a, const Kit::Gfx::Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(), b.Pixels().end());
}

TEST(PokerArtAheadTest, TheRoomPaintedBandByBandIsTheRoomPaintedAtOnce) {
    const auto steps = PokerArt::RoomSteps();
    ASSERT_GT(steps.size(), 3u);  // the big pictures take more than a step each
    for (const auto& step : steps) step();
    for (const char* path : {"Room/room", "Room/table", "Room/dealer"}) {
        const auto ahead = PokerArt::TakePrepared(path);
        ASSERT_NE(ahead, nullptr) << path;
        const auto atOnce = PokerArt::Draw(path);
        ASSERT_NE(atOnce, nullptr) << path;
        EXPECT_TRUE(SamePixels(*ahead, *atOnce)) << path;
        EXPECT_EQ(PokerArt::TakePrepared(path), nullptr) << path << " handed over twice";
    }
}

TEST(PokerArtAheadTest, DroppedPicturesAreNotHandedOver) {
    PokerArt::PrepareInterface();
    EXPECT_NE(PokerArt::TakePrepared("Ui/pill"), nullptr);
    PokerArt::DropPrepared();
    EXPECT_EQ(PokerArt::TakePrepared("Cards/back"), nullptr);
    EXPECT_EQ(PokerArt::TakePrepared("Ui/nothing"), nullptr);
}

}  // namespace

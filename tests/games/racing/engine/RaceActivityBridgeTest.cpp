/*
 * Puts settled rounds into the race history, registers the bridge, then reads them back through
 * the activity log as entries and totals. The history is reached through a static accessor and is
 * not cleared here, so the expected counts rely on it being empty at the start.
 */
#include <gtest/gtest.h>

#include <memory>

#include "games/racing/engine/RaceActivityBridge.h"
#include "games/racing/engine/RaceEconomy.h"
#include "platform/services/GameActivityLog.h"

namespace {

using namespace Games::HorseRacing;
using namespace Korvessa::Services;

RaceSettlementRecordPtr Record(std::string raceId, std::string gameId, int32_t position, int64_t payout,
                               int64_t settledAt) {
    // The stake of 25 leaves 75 of the starting 100, so the ending balance is 75 plus the payout.
    return std::make_shared<const RaceSettlementRecord>(
        raceId, RaceSeed(1), 4, "Comet", 25, position, payout, 100, 75 + payout,
        std::vector<SettledFinish>{{1, 4, "Comet", 40.0}}, settledAt, gameId);
}

TEST(RaceActivityBridgeTest, DogAndHorseRoundsJoinTheActivityLogNewestFirst) {
    // The times run 3000, 1000, 2000, so neither insertion order nor its reverse would give the
    // newest-first order expected below.
    RaceEconomy::History().Add(Record("h-1", "horse-racing", 1, 50, 3000));
    RaceEconomy::History().Add(Record("d-1", "dog-racing", 4, 0, 1000));
    RaceEconomy::History().Add(Record("h-2", "horse-racing", 2, 37, 2000));
    RaceActivityBridge::Register();

    const auto all = GameActivityLog::All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].RoundId(), "h-1");
    EXPECT_EQ(all[1].RoundId(), "h-2");
    EXPECT_EQ(all[2].RoundId(), "d-1");
    const auto& dog = all[2];
    EXPECT_EQ(dog.GameId(), "dog-racing");
    EXPECT_EQ(dog.GameName(), "Dog Racing");
    EXPECT_EQ(dog.Subject(), "#4 Comet");
    EXPECT_EQ(dog.Position(), 4);
    EXPECT_EQ(dog.Stake(), 25);
    EXPECT_EQ(dog.Payout(), 0);
    EXPECT_EQ(dog.TimeUtc(), 1000);
    EXPECT_FALSE(dog.ResultLabel());
    EXPECT_EQ(all[0].GameName(), "Horse Racing");

    // The two horse rounds pay 50 + 37 = 87 against stakes of 50, a net of 37; the losing dog
    // round nets -25.
    EXPECT_EQ(GameActivityLog::Totals(std::string_view("horse-racing"), false),
              ActivityTotals(2, 2, 2, 87, 37));
    EXPECT_EQ(GameActivityLog::Totals(std::string_view("dog-racing"), false),
              ActivityTotals(1, 0, 0, 0, -25));

    // The provider reads the history anew each time: a round settled later shows at once.
    RaceEconomy::History().Add(Record("d-2", "dog-racing", 1, 50, 4000));
    EXPECT_EQ(GameActivityLog::All().front().RoundId(), "d-2");
}

}  // namespace

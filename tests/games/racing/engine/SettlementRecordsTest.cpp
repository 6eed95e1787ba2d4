/*
 * Follows a race from its start to the texts shown after it: the start result, the session that
 * holds the current race, the settlement record, the history and the results view. The records
 * come from two helpers with fixed numbers, so expected places, balances and times can be worked
 * out by hand. RaceSession is static state that its test steps through in order, whereas the
 * history and the views are local objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RaceHistory.h"
#include "games/racing/engine/RaceResultsView.h"
#include "games/racing/engine/RaceSession.h"
#include "tests/games/racing/engine/KnownRaces.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;

// Builds a finish order in which place i goes to runner 11 - i at 40 + 0.5 * i seconds. First is
// number 10 at 40.5 s and tenth is number 1 at 45.0 s, so place and number are rarely mistaken for
// each other. Counts above ten would give runner numbers below 1.
std::vector<SettledFinish> Finishers(int count) {
    std::vector<SettledFinish> order;
    for (int i = 1; i <= count; ++i)
        order.push_back({i, 10 - i + 1, "Runner" + std::to_string(i), 40.0 + i * 0.5});
    return order;
}

// The starting balance is fixed at 1000 and the final one follows from stake and payout. The
// selected runner is not matched to the position here, so a caller whose test reads both must pass
// a pair that agrees, such as runner 9 with place 2.
RaceSettlementRecordPtr Record(std::string raceId, int32_t selected, int32_t position, int64_t stake,
                               int64_t payout, int count = 10,
                               std::optional<std::string> gameId = std::nullopt) {
    return std::make_shared<const RaceSettlementRecord>(raceId, RaceSeed(5), selected, "Pick", stake,
                                                        position, payout, 1000, 1000 - stake + payout,
                                                        Finishers(count), 42, gameId);
}

using TestSupport::ErrorOf;

TEST(RaceSettlementRecordTest, RefusesMissingPartsAndDefaultsTimeAndGame) {
    EXPECT_EQ(ErrorOf([] {
                  RaceSettlementRecord(std::nullopt, RaceSeed(0), 1, "a", 10, 1, 20, 0, 0, Finishers(1));
              }),
              "raceId");
    EXPECT_EQ(ErrorOf([] {
                  RaceSettlementRecord(std::string("r"), RaceSeed(0), 1, "a", 10, 1, 20, 0, 0, std::nullopt);
              }),
              "finishOrder");
    EXPECT_EQ(ErrorOf([] {
                  // An empty order is refused with a different message from an absent one, so the
                  // two cases stay distinguishable.
                  RaceSettlementRecord(std::string("r"), RaceSeed(0), 1, "a", 10, 1, 20, 0, 0,
                                       std::vector<SettledFinish>{});
              }),
              "A race needs at least one finisher.");

    // Runner 7 is fourth in the helper's order, matching position 4. The settlement time is left
    // out and must be filled with a positive value, and the empty game id must count as not given.
    const RaceSettlementRecord r(std::string("r"), RaceSeed(9), 7, "Rocket", 25, 4, 0, 500, 475, Finishers(8),
                                 std::nullopt, std::string(""));
    EXPECT_EQ(r.GameId(), "horse-racing");
    EXPECT_GT(r.SettledAtUtc(), 0);
    EXPECT_EQ(r.HorseCount(), 8);
    // The payout of 0 less the stake of 25.
    EXPECT_EQ(r.NetChange(), -25);
    EXPECT_FALSE(r.PlayerWon());
    EXPECT_EQ(r.SelectedHorseLabel(), "#7 Rocket");
    EXPECT_EQ(r.Winner().Label(), "#10 Runner1");
    EXPECT_EQ(Record("d", 1, 1, 10, 20, 3, "dog-racing")->GameId(), "dog-racing");
}

TEST(RaceSessionTest, BeginDropsResultAndSettlementAndClearForgetsAll) {
    const auto field = Testing::DefaultField(5);
    const RaceConfiguration config(std::string("round"), field, field[1], 10, std::nullopt, std::nullopt);
    // Expects that no race has been begun yet in this process, as the session is not an object the
    // test could create afresh.
    EXPECT_FALSE(RaceSession::Current());
    RaceSession::Begin(config, RaceSeed(77));
    EXPECT_EQ(RaceSession::Seed(), RaceSeed(77));
    RaceSession::SetResult(
        std::make_shared<const HorseRaceResult>(HorseRaceSimulator::Simulate(config, RaceSeed(77))));
    RaceSession::SetSettlement(Record("round", 2, 1, 10, 20));
    ASSERT_TRUE(RaceSession::Result());
    ASSERT_TRUE(RaceSession::Settlement());

    // Begin has to drop the old result and settlement even for an unchanged configuration, or the
    // new run would show the outcome of the previous one.
    RaceSession::Begin(config, RaceSeed(78));  // the same configuration again
    EXPECT_FALSE(RaceSession::Result());
    EXPECT_FALSE(RaceSession::Settlement());
    EXPECT_EQ(RaceSession::Current()->RaceId(), "round");

    EXPECT_EQ(ErrorOf([] { RaceSession::SetResult(nullptr); }), "result");
    EXPECT_EQ(ErrorOf([] { RaceSession::SetSettlement(nullptr); }), "settlement");

    RaceSession::Clear();
    EXPECT_FALSE(RaceSession::Current());
    // After Clear the seed reads as zero and not as the 78 of the last race.
    EXPECT_EQ(RaceSession::Seed(), RaceSeed(0));

    RaceSession::Begin(config);
    const RaceSeed first = RaceSession::Seed();
    RaceSession::Begin(config);
    EXPECT_NE(RaceSession::Seed(), first);  // a fresh random seed each time
}

TEST(RaceStartResultTest, FactoriesFillTheRecord) {
    const auto field = Testing::DefaultField(5);
    const auto started = RaceStartResult::Started(
        RaceConfiguration(std::string("r"), field, field[0], 10, std::nullopt, std::nullopt),
        RaceSeed::From(7));
    EXPECT_TRUE(started.Success);
    EXPECT_EQ(started.Seed, RaceSeed::From(7));
    EXPECT_EQ(started.Blocker, StartBlocker::None);
    EXPECT_TRUE(started.Configuration);
    // A blocked start carries the reason and no configuration, so callers have to look at Success
    // before they use Configuration.
    const auto blocked = RaceStartResult::Blocked(StartBlocker::NoStake);
    EXPECT_FALSE(blocked.Success);
    EXPECT_EQ(blocked.Blocker, StartBlocker::NoStake);
    EXPECT_FALSE(blocked.Configuration);
}

TEST(InMemoryRaceHistoryTest, NewestFirstAndOneRecordPerRace) {
    InMemoryRaceHistory history;
    EXPECT_TRUE(history.Add(Record("a", 1, 1, 10, 20)));
    EXPECT_TRUE(history.Add(Record("b", 1, 2, 10, 15)));
    // Same race id as the first record but another place and payout. The refusal must leave the
    // stored record alone, which the position of 1 below confirms, and must not move it to the
    // front.
    EXPECT_FALSE(history.Add(Record("a", 1, 3, 10, 0)));
    const auto entries = history.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->RaceId(), "b");
    EXPECT_EQ(entries[1]->RaceId(), "a");
    EXPECT_EQ(entries[1]->Position(), 1);
    EXPECT_EQ(ErrorOf([&] { history.Add(nullptr); }), "record");
}

TEST(RaceResultsViewTest, TextsForWinsEvenPaysAndLosses) {
    // Title and money are independent: the title follows the place, the net label follows the sign
    // of payout less stake. The second row wins but gets back just its stake, so the net is 0 and
    // not called a profit. The last row comes second yet gains 3000 - 2000 = 1000.
    const struct {
        int32_t position;
        int64_t stake, payout;
        const char* title;
        const char* netLabel;
        const char* netText;
    } cases[] = {
        {1, 1500, 3000, "YOU WON", "Profit", "+1,500 pts"},
        {1, 100, 100, "YOU WON", "Net change", "0 pts"},
        {4, 25, 0, "RACE FINISHED", "Net change", "-25 pts"},
        {2, 2000, 3000, "RACE FINISHED", "Profit", "+1,000 pts"},
    };
    for (const auto& c : cases) {
        // The selected runner of finisher position p is number 11 - p in this fixture.
        const RaceResultsView view(Record("r", 11 - c.position, c.position, c.stake, c.payout));
        EXPECT_EQ(view.IsWin(), c.position == 1);
        EXPECT_EQ(view.Title(), c.title);
        EXPECT_EQ(view.NetLabel(), c.netLabel);
        EXPECT_EQ(view.NetText(), c.netText);
        EXPECT_EQ(view.StakeText(), RaceResultsView::PointsText(c.stake));
    }
    // Runner 9 holds place 2 in the fixture, so the record agrees with its finish order. The
    // balance is 1000 - 1500 + 2250 = 1750.
    const RaceResultsView view(Record("r", 9, 2, 1500, 2250));
    EXPECT_EQ(view.HorseText(), "#9 Pick");
    EXPECT_EQ(view.PositionText(), "2nd of 10");
    EXPECT_EQ(view.PayoutText(), "2,250 pts");
    EXPECT_EQ(view.StartingBalanceText(), "1,000 pts");
    EXPECT_EQ(view.BalanceText(), "1,750 pts");
    EXPECT_EQ(view.WinnerText(), "#10 Runner1");
    EXPECT_EQ(view.WinnerTimeText(), "40.50 s");
    EXPECT_EQ(view.WinnerNumber(), 10);
    EXPECT_EQ(view.PlayerHorseNumber(), 9);
    ASSERT_EQ(view.Rows().size(), 10u);
    EXPECT_EQ(view.Rows()[0].TimeText, "40.50 s");
    EXPECT_EQ(view.Rows()[1].Label, "#9 Runner2  (you)");
    EXPECT_TRUE(view.Rows()[1].IsPlayerHorse);
    // Rows after the winner show the gap to the winner and not their own time: 41.0 - 40.5 = 0.50
    // s here, and 45.0 - 40.5 = 4.50 s in the last row.
    EXPECT_EQ(view.Rows()[1].TimeText, "+0.50 s");
    EXPECT_EQ(view.Rows()[9].TimeText, "+4.50 s");
    // The magnitude of INT64_MIN is one more than INT64_MAX, so the formatter cannot get the
    // digits by negating the signed value, which would overflow.
    EXPECT_EQ(RaceResultsView::SignedPointsText(INT64_MIN), "-9,223,372,036,854,775,808 pts");
}

TEST(RaceResultsViewTest, SingleRunnerFieldShowsTheAbsoluteTime) {
    // With one runner the sole row is both the winner's and the player's, so it shows the time
    // itself, 44.731 cut to two decimals, and no gap.
    const RaceSettlementRecord record(std::string("solo"), RaceSeed(1), 1, "Thunder", 10, 1, 20, 100, 110,
                                      std::vector<SettledFinish>{{1, 1, "Thunder", 44.731}}, 1);
    const RaceResultsView view(record);
    ASSERT_EQ(view.Rows().size(), 1u);
    EXPECT_EQ(view.Rows()[0].Label, "#1 Thunder  (you)");
    EXPECT_EQ(view.Rows()[0].TimeText, "44.73 s");
    EXPECT_EQ(view.PositionText(), "1st of 1");
    EXPECT_EQ(ErrorOf([] { RaceResultsView view{RaceSettlementRecordPtr{}}; }), "record");
}

}  // namespace

/*
 * Plays seeded rounds through a real session with local sign-in and wallet, then checks that each
 * one appears with the same figures in the player's bet record and in the platform's activity log.
 * One in-memory store lies under the account, wallet and record. A player has to be signed in
 * before the session starts, because the session asks for the current account's id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "games/fruitmachine/rules/FruitHistory.h"
#include "games/fruitmachine/rules/FruitMachineSession.h"
#include "platform/services/GameActivityLog.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/PlatformServices.h"

namespace Games::FruitMachine {
namespace {

using namespace Korvessa::Services;

TEST(FruitActivityTest, SeededLocalRoundsReachTheBetRecordAndTheActivityLog) {
    auto store = std::make_shared<MemoryKeyValueStore>();
    auto auth = std::make_shared<LocalAuthService>(store);
    PlatformServices::Override(store, auth);
    FruitHistory::Register();
    EXPECT_TRUE(FruitHistory::Activity().empty());  // nobody signed in

    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    ASSERT_TRUE(auth->TrySignIn("Ann", profile, error));
    IWalletService& wallet = PlatformServices::Wallet();
    // Each new random source takes the next seed, so the rounds are drawn differently but
    // repeatably. The lambda holds a reference, so the counter has to outlive the session and is
    // declared before it.
    uint64_t seed = 0;
    FruitMachineSession session(
        FruitRuleset::ReferenceDemo(), wallet, PlatformServices::Store(),
        [] { return std::optional<std::string>(PlatformServices::Auth().Current()->Id()); },
        [&seed] { return std::make_unique<SeededFruitRandom>(seed++); }, FruitMachineSession::DefaultChips());

    session.AddBet(BetSlot::Bell);
    session.AddSide(SideBet::Small);
    int64_t paid = 0;
    for (int round = 0; round < 3; ++round) {
        bool started = false;
        // The callback is expected to run before Start returns, since the flag is checked on the
        // next line and lives only for this pass.
        session.Start([&](const FruitMachineSession::StartResult& r) { started = r.Ok; });
        ASSERT_TRUE(started);
        // The award is already known once the round has started, although it is credited only at
        // Finish.
        paid += session.Award().Total();
        session.LightsStopping();
        // A Lucky result has an extra bonus stage between the lights and the evaluation.
        if (session.Round()->outcome.Lucky() != LuckyKind::NotLucky) session.BonusShowing();
        session.Evaluating();
        ASSERT_TRUE(session.Finish());
        session.ReadyForNext();
    }
    // Two bets of 10 make each stake 20, and the account began with 100.
    EXPECT_EQ(wallet.Balance(), 100 - 3 * 20 + paid);

    const auto record =
        FruitHistory::Load(PlatformServices::Store(), PlatformServices::Auth().Current()->Id());
    ASSERT_EQ(record.size(), 3u);
    std::vector<GameActivityEntry> fruit;
    for (const auto& e : GameActivityLog::All())
        if (e.GameId() == "fruit-machine") fruit.push_back(e);
    ASSERT_EQ(fruit.size(), 3u);
    for (const FruitHistoryEntry& entry : record) {
        // Entries are matched by round id, so the order within the log does not matter.
        const auto e =
            std::find_if(fruit.begin(), fruit.end(), [&](const auto& a) { return a.RoundId() == entry.id; });
        ASSERT_NE(e, fruit.end()) << entry.id;
        EXPECT_EQ(e->GameName(), "Fruit Machine");
        EXPECT_EQ(e->Subject(), "BET 20");
        EXPECT_EQ(e->Stake(), 20);
        EXPECT_EQ(e->Payout(), entry.award);
        // Getting back exactly the stake of 20 is not a win.
        EXPECT_EQ(e->IsWin(), entry.award > 20);
        EXPECT_EQ(e->ResultLabel(), FruitHistory::ResultName(FruitRuleset::ReferenceDemo(), entry));
    }
    // Seed 0 stops on tile 23, the Small Bell.
    EXPECT_EQ(record.back().stop, 23);
    EXPECT_EQ(FruitHistory::ResultName(FruitRuleset::ReferenceDemo(), record.back()), "BELL x3");
}

}  // namespace
}  // namespace Games::FruitMachine

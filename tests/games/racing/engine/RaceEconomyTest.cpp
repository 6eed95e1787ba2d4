#include <gtest/gtest.h>

#include <memory>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSetup.h"
#include "kit/core/Log.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RoundNotices.h"

namespace {

using namespace Games::HorseRacing;
using namespace Korvessa::Services;

class RaceEconomyTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(store, std::make_shared<LocalAuthService>(store));
        SignIn("Ann");
    }
    void SignIn(const std::string& name) {
        PlatformServices::Auth().SignOut();
        std::optional<PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(PlatformServices::Auth().TrySignIn(name, profile, error));
    }
    IWalletService& Wallet() { return PlatformServices::Wallet(); }
    // An offline round on runner `pick` with seed 0 (finish order 9, 8, 1, 5, ...), staked 25.
    RaceConfiguration StartRound(int32_t pick) {
        RaceSetup setup(&Wallet());
        setup.SelectHorse(pick);
        setup.SelectStake(25);
        auto started = setup.StartRace();
        EXPECT_TRUE(started.Success);
        RaceSession::Begin(*started.Configuration, RaceSeed(0));
        return *started.Configuration;
    }
    void RunRace() {
        RaceSession::SetResult(std::make_shared<const HorseRaceResult>(
            HorseRaceSimulator::Simulate(*RaceSession::Current(), RaceSession::Seed())));
    }
    int Payouts(const std::string& raceId) {
        int n = 0;
        for (const auto& t : Wallet().History()) n += t.RequestId() == "horse-racing:" + raceId + ":payout";
        return n;
    }
    static std::vector<int32_t> Numbers(const HorseRaceResult& race) {
        std::vector<int32_t> numbers;
        for (const auto& f : race.FinishOrder()) numbers.push_back(f.Horse.Number());
        return numbers;
    }
    // The process ends and starts again: memory is gone, the store stays.
    void Restart() {
        RaceSession::Clear();
        RaceEconomy::Reset();
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
};

TEST_F(RaceEconomyTest, SettlesTheHeldRoundOnceHoweverOftenAsked) {
    EXPECT_EQ(RaceEconomy::EnsureSettled().Error, SettlementError::NoRace);
    const auto config = StartRound(9);
    EXPECT_EQ(RaceEconomy::EnsureSettled().Error, SettlementError::NoRace);  // not raced yet
    RunRace();
    const auto first = RaceEconomy::EnsureSettled();
    ASSERT_TRUE(first.Success);
    EXPECT_FALSE(first.AlreadySettled);
    EXPECT_EQ(first.Record->Payout(), 50);
    EXPECT_EQ(RaceSession::Settlement(), first.Record);
    const auto second = RaceEconomy::EnsureSettled();
    EXPECT_TRUE(second.AlreadySettled);
    EXPECT_EQ(second.Record, first.Record);
    EXPECT_EQ(Payouts(config.RaceId()), 1);
    EXPECT_EQ(Wallet().Balance(), 100 - 25 + 50);
    EXPECT_EQ(RaceEconomy::History().Entries().size(), 1u);
    EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
    EXPECT_TRUE(RoundNotices::IsSeen(config.RaceId()));  // never announced as settled while away
}

TEST_F(RaceEconomyTest, TheServersVerdictCorrectsTheSessionOnlyWhenItDiffers) {
    const auto config = StartRound(8);
    RunRace();
    const auto device = RaceEconomy::EnsureSettled().Record;
    int events = 0;
    RaceSettlementRecordPtr seen;
    auto sub = RaceEconomy::SettlementCorrected().Subscribe([&](RaceSettlementRecordPtr r) {
        ++events;
        seen = r;
    });

    ApiRoundResult same;
    same.round = ApiRound{};
    same.round->position = device->Position();
    same.round->payout = device->Payout();
    RaceEconomy::Confirm(config, same);
    EXPECT_EQ(events, 0);

    ApiRoundResult differs = same;
    differs.round->position = 1;
    differs.round->payout = 50;
    differs.balance = 4321;
    const RaceConfiguration otherRace(std::string("other"), config.Horses(), config.SelectedHorse(), 25, 100,
                                      std::nullopt);
    RaceEconomy::Confirm(otherRace, differs);  // an answer for another round: ignored
    EXPECT_EQ(events, 0);
    for (const int32_t unplaced : {0, -1}) {
        ApiRoundResult noPlace = differs;
        noPlace.round->position = unplaced;
        RaceEconomy::Confirm(config, noPlace);  // a server without a place for the runner: no verdict
        EXPECT_EQ(events, 0) << unplaced;
        EXPECT_EQ(RaceSession::Settlement(), device);
    }

    Kit::LogCapture log;
    RaceEconomy::Confirm(config, differs);
    ASSERT_EQ(events, 1);
    EXPECT_EQ(RaceSession::Settlement(), seen);
    EXPECT_EQ(seen->Position(), 1);
    EXPECT_EQ(seen->Payout(), 50);
    EXPECT_EQ(seen->EndingBalance(), 4321);
    EXPECT_EQ(seen->FinishOrder(), device->FinishOrder());
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "RaceEconomy: the server settled race " +
                                                         config.RaceId() +
                                                         " as place 1 paying 50 (this device had 2 / 37)."));
    EXPECT_EQ(RaceEconomy::History().Entries().front(), device);  // the history keeps the device's record
}

TEST_F(RaceEconomyTest, ARoundCutShortByClosingTheAppIsSettledAtTheNextStartExactlyOnce) {
    const auto config = StartRound(9);  // debited, then the app is killed mid-race
    EXPECT_TRUE(store->HasKey(RaceEconomy::UnsettledKey));
    Restart();
    EXPECT_EQ(Wallet().Balance(), 75);
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), 125);  // 9 wins seed 0: 25 at 2/1
    EXPECT_EQ(Payouts(config.RaceId()), 1);
    EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), 125);

    // Killed after the payout but before the round was forgotten: the wallet's replay pays nothing.
    const auto again = StartRound(9);
    const std::string kept = store->GetString(RaceEconomy::UnsettledKey, "");
    RunRace();
    ASSERT_TRUE(RaceEconomy::EnsureSettled().Success);
    store->SetString(RaceEconomy::UnsettledKey, kept);
    Restart();
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Payouts(again.RaceId()), 1);
    EXPECT_EQ(Wallet().Balance(), 125 - 25 + 50);
}

TEST_F(RaceEconomyTest, KeptRoundsWaitForTheirPlayerAndUndebitedOnesAreDropped) {
    const auto annsRound = StartRound(9);
    SignIn("Bob");
    // A live round is held the same way but its stake was never taken here.
    RaceSession::Begin(RaceConfiguration(std::string("live-77"), annsRound.Horses(),
                                         annsRound.SelectedHorse(), 10, std::nullopt, std::nullopt),
                       RaceSeed(5));
    Restart();
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), 100);
    const std::string left = store->GetString(RaceEconomy::UnsettledKey, "");
    EXPECT_NE(left.find(annsRound.RaceId()), std::string::npos);
    EXPECT_EQ(left.find("live-77"), std::string::npos);

    // Nobody is signed in at start-up offline: Ann's round is settled when she signs in.
    RaceEconomy::Hook();
    SignIn("Ann");
    EXPECT_EQ(Wallet().Balance(), 75);
    Backend::NotifySignedIn();
    EXPECT_EQ(Wallet().Balance(), 125);
    EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
}

// The round is kept before its stake is taken, so a run cut off anywhere in the start leaves the
// ledger to tell what is owed.
TEST_F(RaceEconomyTest, ARoundCutOffWhileStartingIsOwedWhatTheLedgerSays) {
    struct Case {
        const char* name;
        bool staked;
        bool refunded;  // a start the server refused, cut off before the kept round went
        int64_t balance;
    };
    const Case cases[] = {
        {"kept, never staked", false, false, 100},
        {"staked, never begun", true, false, 125},  // 9 wins its seed: 25 at 2/1
        {"staked and given back", true, true, 100},
    };
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SignIn("Player " + std::to_string(++player));  // a fresh wallet of 100
        RaceSetup setup(&Wallet());
        setup.SelectHorse(9);
        setup.SelectStake(25);
        const RaceConfiguration config(setup.RaceId(), setup.Horses(), *setup.SelectedHorse(), 25, 100,
                                       std::nullopt);
        if (c.staked) {
            const auto started = setup.StartRace();
            ASSERT_TRUE(started.Success);
            EXPECT_EQ(Wallet().Balance(), 75);
        } else {
            ASSERT_TRUE(RaceEconomy::KeepStarting(config, RaceSeed(0)));
        }
        EXPECT_NE(store->GetString(RaceEconomy::UnsettledKey, "").find(setup.RaceId()), std::string::npos);
        if (c.refunded)
            Wallet().Credit(25, "Refund", LocalRaceSettlementService::RefundRequestId(setup.RaceId()));
        if (c.staked && !c.refunded) {
            // Replayed on the seed it was kept with.
            const std::string kept = store->GetString(RaceEconomy::UnsettledKey, "");
            const auto at = kept.find("\"seed\":\"");
            ASSERT_NE(at, std::string::npos);
            store->SetString(RaceEconomy::UnsettledKey,
                             kept.substr(0, at) + "\"seed\":\"0\"" + kept.substr(kept.find('"', at + 8) + 1));
        }
        Restart();
        for (int start = 0; start < 2; ++start) RaceEconomy::SettleUnfinished();
        EXPECT_EQ(Wallet().Balance(), c.balance);
        EXPECT_EQ(Payouts(setup.RaceId()), c.balance > 100 ? 1 : 0);
        EXPECT_EQ(store->GetString(RaceEconomy::UnsettledKey, "").find(setup.RaceId()), std::string::npos);
    }
}

TEST_F(RaceEconomyTest, TheRoundInPlayIsLeftToItsScreens) {
    const auto config = StartRound(9);
    RaceEconomy::SettleUnfinished();  // a sign-in while the round is held
    EXPECT_EQ(Payouts(config.RaceId()), 0);
    RunRace();
    ASSERT_TRUE(RaceEconomy::EnsureSettled().Success);
    EXPECT_EQ(Payouts(config.RaceId()), 1);
    EXPECT_EQ(Wallet().Balance(), 125);
}

// A kept round that can no longer be replayed still holds a taken stake: it goes back to the player.
TEST_F(RaceEconomyTest, AKeptRoundThatCannotBeReplayedIsRefunded) {
    const std::pair<const char*, const char*> damage[] = {
        {R"("seed":"0")", R"("seed":"x")"},
        {R"("selected":{"number":9)", R"("selected":{"number":99)"},
    };
    for (const auto& [from, to] : damage) {
        SCOPED_TRACE(to);
        const int64_t before = Wallet().Balance();
        const auto config = StartRound(9);
        std::string kept = store->GetString(RaceEconomy::UnsettledKey, "");
        const auto at = kept.find(from);
        ASSERT_NE(at, std::string::npos) << kept;
        kept.replace(at, std::string(from).size(), to);
        store->SetString(RaceEconomy::UnsettledKey, kept);
        Restart();
        Kit::LogCapture log;
        RaceEconomy::SettleUnfinished();
        EXPECT_EQ(Wallet().Balance(), before);
        EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
        RaceEconomy::SettleUnfinished();
        EXPECT_EQ(Wallet().Balance(), before);
    }
}

// A dog round runs on a seed derived from the round's: the replay must run the race that was shown,
// and a dog round cut short before its race ran gets its stake back.
TEST_F(RaceEconomyTest, AnotherGamesRoundIsReplayedOnTheSeedItRanOrRefunded) {
    for (const bool ran : {true, false}) {
        SCOPED_TRACE(ran ? "ran" : "never ran");
        const std::string raceId = ran ? "dog-ran" : "dog-cut";
        const auto field = HorseRoster::GetField(10);
        const RaceConfiguration config(raceId, field, field[8], 25, Wallet().Balance(), "dog-racing");
        const int64_t before = Wallet().Balance();
        ASSERT_TRUE(Wallet()
                        .TrySpend(25, "Dog Racing stake",
                                  LocalRaceSettlementService::StakeRequestId("dog-racing", raceId))
                        .Success);
        RaceSession::Begin(config, RaceSeed(0));
        // Seed 7 stands in for the dog game's own seed, which runs another race than seed 0.
        const auto shown = HorseRaceSimulator::Simulate(config, RaceSeed(7));
        ASSERT_NE(Numbers(shown), Numbers(HorseRaceSimulator::Simulate(config, RaceSeed(0))));
        if (ran) RaceSession::SetResult(std::make_shared<const HorseRaceResult>(shown));
        Restart();
        RaceEconomy::SettleUnfinished();
        EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
        if (ran) {
            ASSERT_EQ(RaceEconomy::History().Entries().size(), 1u);
            const auto& record = *RaceEconomy::History().Entries().front();
            EXPECT_EQ(record.Seed(), RaceSeed(7));
            std::vector<int32_t> settled;
            for (const auto& f : record.FinishOrder()) settled.push_back(f.HorseNumber);
            EXPECT_EQ(settled, Numbers(shown));
            EXPECT_EQ(Wallet().Balance(), before - 25 + record.Payout());
        } else {
            EXPECT_EQ(Wallet().Balance(), before);
            EXPECT_EQ(Wallet().History().front().RequestId(), "refund:" + raceId);
            EXPECT_TRUE(RaceEconomy::History().Entries().empty());
        }
    }
}

// A round settled and then begun again (as Begin allows) is owed nothing more: after a restart it is
// neither refunded nor replayed into a second record.
TEST_F(RaceEconomyTest, ASettledRoundBegunAgainIsNeitherRefundedNorReplayed) {
    for (const std::string gameId : {"dog-racing", "horse-racing"}) {
        SCOPED_TRACE(gameId);
        const std::string raceId = gameId + "-1";
        const auto field = HorseRoster::GetField(10);
        const RaceConfiguration config(raceId, field, field[0], 25, Wallet().Balance(), gameId);
        ASSERT_TRUE(Wallet()
                        .TrySpend(25, "stake", LocalRaceSettlementService::StakeRequestId(gameId, raceId))
                        .Success);
        RaceSession::Begin(config, RaceSeed(0));
        RaceSession::SetResult(
            std::make_shared<const HorseRaceResult>(HorseRaceSimulator::Simulate(config, RaceSeed(7))));
        ASSERT_TRUE(RaceEconomy::EnsureSettled().Success);
        const int64_t settled = Wallet().Balance();

        RaceSession::Begin(config);
        Restart();
        RaceEconomy::SettleUnfinished();
        EXPECT_EQ(Wallet().Balance(), settled);
        EXPECT_NE(Wallet().History().front().RequestId(), "refund:" + raceId);
        EXPECT_TRUE(RaceEconomy::History().Entries().empty());
        EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
    }
}

// Killed after the settlement but before the kept round was forgotten, and the kept entry no longer
// replays: the round was settled, so its stake is not given back.
TEST_F(RaceEconomyTest, ASettledRoundLeftKeptIsNotRefundedWhenItCannotBeReplayed) {
    const std::pair<const char*, const char*> damage[] = {
        {R"("horses":[)", R"("horses":[],"was":[)"},
        {R"("seed":"0")", R"("seed":"x")"},
    };
    for (const int32_t pick : {9, 4}) {  // seed 0: 9 wins, 4 comes last
        for (const auto& [from, to] : damage) {
            SCOPED_TRACE(std::to_string(pick) + " " + to);
            const auto config = StartRound(pick);
            std::string kept = store->GetString(RaceEconomy::UnsettledKey, "");
            RunRace();
            ASSERT_TRUE(RaceEconomy::EnsureSettled().Success);
            const int64_t settled = Wallet().Balance();
            const auto at = kept.find(from);
            ASSERT_NE(at, std::string::npos) << kept;
            kept.replace(at, std::string(from).size(), to);
            store->SetString(RaceEconomy::UnsettledKey, kept);
            Restart();
            RaceEconomy::SettleUnfinished();
            EXPECT_EQ(Wallet().Balance(), settled);
            EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
        }
    }
}

// Only a stake this wallet took is settled here: a live round, staked at the server, is not paid.
TEST_F(RaceEconomyTest, ARoundThisWalletNeverStakedIsNotPaid) {
    const auto field = HorseRoster::GetField(10);
    const RaceConfiguration live(std::string("live-88"), field, field[8], 25, std::nullopt, std::nullopt);
    RaceSession::Begin(live, RaceSeed(0));
    RunRace();  // 9 wins seed 0
    const auto result = RaceEconomy::EnsureSettled();
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Error, SettlementError::NoRace);
    EXPECT_EQ(Wallet().Balance(), 100);
    EXPECT_FALSE(RaceSession::Settlement());
    EXPECT_TRUE(RaceEconomy::History().Entries().empty());
}

// A payout the wallet refuses leaves the round owed: it is kept for a later try, never refunded.
TEST_F(RaceEconomyTest, AKeptRoundWhosePayoutTheWalletRefusesWaits) {
    const auto config = StartRound(9);
    Restart();
    auto& local = dynamic_cast<LocalWalletService&>(Wallet());
    local.ApplyServerState(INT64_MAX - 10, std::nullopt);  // no room for the payout of 50
    Kit::LogCapture log;
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), INT64_MAX - 10);
    EXPECT_TRUE(store->HasKey(RaceEconomy::UnsettledKey));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning,
                             "RaceEconomy: an unfinished race could not be settled: WalletRejected"));

    local.ApplyServerState(75, std::nullopt);
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), 125);
    EXPECT_EQ(Payouts(config.RaceId()), 1);
    EXPECT_FALSE(store->HasKey(RaceEconomy::UnsettledKey));
}

}  // namespace

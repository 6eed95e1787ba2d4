/*
 * Takes a local race through its two money steps: RaceSetup takes a runner and a stake and debits
 * the wallet, and LocalRaceSettlementService finds the runner's place in a simulated result,
 * credits the payout and records the round. The debit and the credit carry request ids built from
 * the game, the race id and the word stake or payout; the wallet recognises a repeated id, so a
 * second settlement does not pay again. The two steps are tested apart from each other, and the
 * settlement tests share one race run from a fixed seed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/PayoutRules.h"
#include "games/racing/engine/RaceSetup.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/RemoteConfig.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace {

using namespace Games::HorseRacing;
using namespace Korvessa::Services;

// Seed 0 finishes 9, 8, 1, 5, 6, 10, 2, 7, 3, 4.
class LocalSettlementTest : public testing::Test {
protected:
    LocalSettlementTest() {
        wallet.Credit(900, "top up", "top-up");  // 1,000 with the starting 100
    }
    // The defaults describe 25 points staked from a balance of 1,000, but nothing is debited here:
    // a test that needs the debit makes it itself. Runner numbers start at 1 and the field at 0,
    // so runner 8 is field[7]; selected must be 1 to 10.
    RaceConfiguration Config(int32_t selected, int64_t stake = 25,
                             std::optional<int64_t> startingBalance = 1000,
                             std::string gameId = "horse-racing", std::string raceId = "race-a") {
        return RaceConfiguration(raceId, field, field[static_cast<size_t>(selected - 1)], stake,
                                 startingBalance, gameId);
    }
    int CreditsFor(const std::string& requestId) {
        int n = 0;
        for (const auto& t : wallet.History()) n += t.RequestId() == requestId;
        return n;
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    std::optional<std::string> account = "local-ann";
    // The wallet asks for the account through this function when it needs it, so account.reset()
    // signs the player out in the middle of a test; a null pointer means no account.
    LocalWalletService wallet{store, [this] { return account ? &*account : nullptr; }};
    InMemoryRaceHistory history;
    // Has to stay above race: members are initialised in the order they are declared, and race
    // calls Config, which reads field.
    std::vector<HorseDefinition> field = Testing::DefaultField(10);
    HorseRaceResult race = HorseRaceSimulator::Simulate(Config(1), RaceSeed(0));
};

TEST_F(LocalSettlementTest, PaysThePlaceOnceAndRecordsTheRound) {
    LocalRaceSettlementService service(&wallet, &history);
    // Runner 8 came second and place 2 pays 3/2: 25 times 3 over 2 is 37.5, cut to 37. The stake
    // was not debited, so the wallet goes from 1,000 to 1,037.
    const auto config = Config(8);
    const auto first = service.Settle(&config, &race);
    ASSERT_TRUE(first.Success);
    EXPECT_FALSE(first.AlreadySettled);
    const auto& r = *first.Record;
    EXPECT_EQ(r.Position(), 2);
    EXPECT_EQ(r.Payout(), 37);  // 25 at 3/2, rounded down
    EXPECT_EQ(r.StartingBalance(), 1000);
    EXPECT_EQ(r.EndingBalance(), 1037);
    EXPECT_EQ(r.Seed(), RaceSeed(0));
    EXPECT_EQ(r.HorseCount(), 10);
    EXPECT_EQ(r.FinishOrder()[0].HorseNumber, 9);
    EXPECT_EQ(r.FinishOrder()[0].FinishTime, race.WinningTime());
    EXPECT_EQ(wallet.History().front().Reason(), "Horse Racing payout (2nd)");
    EXPECT_EQ(wallet.History().front().RequestId(), "horse-racing:race-a:payout");
    ASSERT_EQ(history.Entries().size(), 1u);

    const auto again = service.Settle(&config, &race);
    EXPECT_TRUE(again.AlreadySettled);
    EXPECT_EQ(again.Record, first.Record);
    EXPECT_EQ(CreditsFor("horse-racing:race-a:payout"), 1);
    EXPECT_EQ(wallet.Balance(), 1037);
}

// Each service here is new and remembers nothing, so the wallet's answer to the repeated request
// id has to tell that the race was paid. Runner 9 won: 1,000 + 50 = 1,050. The 7 points credited
// later bring the wallet to 1,057 but must not enter the replayed record.
TEST_F(LocalSettlementTest, ANewServiceGetsTheWalletsReplayAndPaysNothingMore) {
    const auto config = Config(9);
    LocalRaceSettlementService(&wallet, nullptr).Settle(&config, &race);
    wallet.Credit(7, "other", "other-1");  // the round ended at the payout's balance, not today's
    const auto replay = LocalRaceSettlementService(&wallet, &history).Settle(&config, &race);
    ASSERT_TRUE(replay.Success);
    EXPECT_TRUE(replay.AlreadySettled);
    EXPECT_EQ(replay.Record->Payout(), 50);
    EXPECT_EQ(replay.Record->EndingBalance(), 1050);
    EXPECT_EQ(wallet.Balance(), 1057);
    EXPECT_EQ(CreditsFor("horse-racing:race-a:payout"), 1);
}

TEST_F(LocalSettlementTest, AnUnplacedRunnerEndsAtTheBalanceAfterItsStake) {
    ASSERT_TRUE(wallet.TrySpend(25, "Horse Racing stake", "horse-racing:race-a:stake").Success);
    wallet.Credit(3, "other", "other-1");
    LocalRaceSettlementService service(&wallet, &history);
    const auto config = Config(5, 25, std::nullopt);
    const auto result = service.Settle(&config, &race);
    ASSERT_TRUE(result.Success);
    EXPECT_EQ(result.Record->Position(), 4);
    EXPECT_EQ(result.Record->Payout(), 0);
    // The balance went from 1,000 to 975 with the stake and to 978 with the other credit. Without
    // a payout the round ends at the balance after its own stake, 975, not at the present 978.
    EXPECT_EQ(result.Record->EndingBalance(), 975);
    EXPECT_EQ(result.Record->StartingBalance(), 978 + 25);  // no starting balance: now + stake
    EXPECT_EQ(result.Record->NetChange(), -25);

    const auto noStake = Config(5, 25, 1000, "horse-racing", "race-b");
    EXPECT_EQ(service.Settle(&noStake, &race).Record->EndingBalance(), 975);  // start − stake
}

TEST_F(LocalSettlementTest, FailuresChangeNothing) {
    LocalRaceSettlementService service(&wallet, &history);
    // Runner 1 came third and is due 31 points, so settling needs a credit; that is why the
    // missing account further down shows up as a wallet refusal.
    const auto config = Config(1);
    EXPECT_EQ(service.Settle(nullptr, &race).Error, SettlementError::NoRace);
    EXPECT_EQ(service.Settle(&config, nullptr).Error, SettlementError::NoRace);
    const auto free = Config(1, 0);
    EXPECT_EQ(service.Settle(&free, &race).Error, SettlementError::InvalidStake);
    const RaceConfiguration stranger(std::string("race-x"), field, HorseDefinition(42, "Stray"), 25, 1000,
                                     std::nullopt);
    EXPECT_EQ(service.Settle(&stranger, &race).Error, SettlementError::UnknownHorse);
    account.reset();
    const auto noAccount = service.Settle(&config, &race);
    EXPECT_EQ(noAccount.Error, SettlementError::WalletRejected);
    EXPECT_EQ(noAccount.WalletError, WalletError::NoAccount);
    EXPECT_FALSE(noAccount.Record);
    EXPECT_TRUE(history.Entries().empty());
    // 2^62 points at 2/1 would be 2^63, one more than a signed 64-bit number holds. The account is
    // still missing, so InvalidStake also shows that the amount is checked before the wallet is
    // asked.
    const auto huge = Config(9, INT64_MAX / 2 + 1);
    EXPECT_EQ(service.Settle(&huge, &race).Error, SettlementError::InvalidStake);
    EXPECT_THROW(LocalRaceSettlementService(nullptr, nullptr), std::invalid_argument);
}

// Dog racing adds the runner's number and name to the reason of the payout. The game id leads the
// request id, which keeps a dog race and a horse race with the same race id apart.
TEST_F(LocalSettlementTest, DogPayoutsNameTheRunner) {
    LocalRaceSettlementService service(&wallet, &history);
    const auto config = Config(8, 10, 1000, "dog-racing");
    ASSERT_TRUE(service.Settle(&config, &race).Success);
    EXPECT_EQ(wallet.History().front().Reason(), "Dog Racing payout (2nd) - #8 Flash");
    EXPECT_EQ(wallet.History().front().RequestId(), "dog-racing:race-a:payout");
    EXPECT_EQ(history.Entries().front()->GameId(), "dog-racing");
}

TEST(PayoutRulesByGameTest, DefaultRulesAndPositionChecks) {
    EXPECT_EQ(PayoutRules::MultiplierFor(1), (PayoutRules::Multiplier{2, 1}));
    EXPECT_EQ(PayoutRules::MultiplierFor("dog-racing", 3), (PayoutRules::Multiplier{5, 4}));
    EXPECT_FALSE(PayoutRules::MultiplierFor(4).IsPaid());
    EXPECT_EQ(PayoutRules::Calculate(25, 1), 50);
    EXPECT_EQ(PayoutRules::Calculate(25, 3), 31);
    EXPECT_EQ(PayoutRules::NetChange(25, 4), -25);
    EXPECT_THROW(PayoutRules::MultiplierFor(0), std::out_of_range);
    // Stake and place are both wrong and both raise out_of_range, so the message has to tell which
    // check came first; ADD_FAILURE covers the case where nothing is thrown.
    try {
        PayoutRules::Calculate(0, 0);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "A stake must be a positive number of points.");  // the stake is checked first
    }
    EXPECT_EQ(HorseRacingRules::StakeOptions(), (std::vector<int64_t>{10, 25, 50, 100}));
    for (int64_t stake : {-10, 0, 10, 20, 25, 50, 100, 1000}) {
        EXPECT_EQ(HorseRacingRules::IsValidStake(stake),
                  stake == 10 || stake == 25 || stake == 50 || stake == 100);
    }
}

// The operator's rules, per game: stakes in its order, and only fractions with both parts above 0.
TEST_F(LocalSettlementTest, TheOperatorsRulesSetStakesAndPayoutsPerGame) {
    // Payouts are position, numerator and denominator: first place pays 7/2, while 1/0 and 0/4
    // count as unpaid, so neither a division by 0 nor the default fraction for that place comes
    // into play.
    ApiConfig config;
    config.games.push_back({"horse-racing",
                            "Horses",
                            true,
                            std::vector<int64_t>{40, 5},
                            {{1, 7, 2}, {2, 1, 0}, {3, 0, 4}},
                            10,
                            ""});
    // Without a stake list the default stakes hold. With this numerator 100 points would just fit
    // into 64 bits, and the 1,000 staked below go about ten times past them.
    config.games.push_back({"dog-racing", "Dogs", true, std::nullopt, {{2, INT64_MAX / 100, 1}}, 10, ""});
    RemoteConfig::Apply(config);

    EXPECT_EQ(HorseRacingRules::StakeOptions(), (std::vector<int64_t>{40, 5}));
    EXPECT_TRUE(HorseRacingRules::IsValidStake(5));
    EXPECT_FALSE(HorseRacingRules::IsValidStake(25));
    EXPECT_TRUE(HorseRacingRules::IsValidStake("dog-racing", 25));  // listed without stakes: the defaults
    EXPECT_EQ(PayoutRules::MultiplierFor(1), (PayoutRules::Multiplier{7, 2}));
    EXPECT_FALSE(PayoutRules::MultiplierFor(2).IsPaid());
    EXPECT_FALSE(PayoutRules::MultiplierFor(3).IsPaid());
    EXPECT_EQ(PayoutRules::Calculate(5, 1), 17);  // 17.5 rounded down

    LocalRaceSettlementService service(&wallet, &history);
    const auto win = Config(9, 5);
    EXPECT_EQ(service.Settle(&win, &race).Record->Payout(), 17);
    // An unpaid second place still settles and leaves a record, with a payout of 0.
    const auto second = Config(8, 5, 1000, "horse-racing", "race-b");
    EXPECT_EQ(service.Settle(&second, &race).Record->Payout(), 0);
    // A stake that the operator's fraction takes past 64 bits is refused, and nothing is paid.
    const auto dog = Config(8, 1000, 1000, "dog-racing", "race-c");
    EXPECT_EQ(service.Settle(&dog, &race).Error, SettlementError::InvalidStake);
    EXPECT_EQ(CreditsFor("dog-racing:race-c:payout"), 0);
}

class RaceSetupTest : public testing::Test {
protected:
    RaceSetupTest() { wallet.Credit(900, "top up", "top-up"); }
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    std::optional<std::string> account = "local-ann";
    LocalWalletService wallet{store, [this] { return account ? &*account : nullptr; }};
};

TEST_F(RaceSetupTest, PicksAndStakesAreCheckedAndAnnounced) {
    RaceSetup setup(&wallet);
    // Counts the announcements: the two accepted selections make 2, the refused ones add none, and
    // two calls of Refresh bring it to 4.
    int changes = 0;
    auto sub = setup.Changed().Subscribe([&] { ++changes; });
    EXPECT_EQ(setup.FieldSize(), 10);
    EXPECT_EQ(setup.RaceId().size(), 32u);
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoHorse);
    for (int32_t bad : {0, -1, 11}) EXPECT_FALSE(setup.SelectHorse(bad));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(setup.SelectHorse(10));
    EXPECT_EQ(setup.SelectedHorse()->Name(), "Arrow");
    EXPECT_TRUE(setup.IsSelected(10));
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoStake);
    EXPECT_FALSE(setup.BalanceAfterStake());

    EXPECT_TRUE(setup.SelectStake(100));
    EXPECT_FALSE(setup.SelectStake(30));    // not one of the operator's stakes
    EXPECT_FALSE(setup.SelectStake(5000));  // not affordable either way
    EXPECT_EQ(setup.SelectedStake(), 100);
    EXPECT_EQ(setup.BalanceAfterStake(), 900);
    EXPECT_TRUE(setup.CanStart());
    EXPECT_EQ(changes, 2);

    // 950 spent from 1,000 leave 50, less than the chosen 100, so Refresh drops the stake and the
    // blocker goes back to NoStake.
    ASSERT_TRUE(wallet.TrySpend(950, "elsewhere", "spend-1").Success);
    setup.Refresh();
    EXPECT_FALSE(setup.SelectedStake());
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoStake);
    setup.Refresh();
    EXPECT_EQ(changes, 4);                   // raised even when nothing was cleared
    EXPECT_TRUE(setup.AnyStakeAvailable());  // 50 left: 10, 25 and 50
    ASSERT_TRUE(wallet.TrySpend(45, "elsewhere", "spend-2").Success);
    EXPECT_FALSE(setup.AnyStakeAvailable());
}

TEST_F(RaceSetupTest, StartDebitsOnceAndFreezesTheSetUp) {
    RaceSetup setup(&wallet);
    setup.SelectHorse(3);
    setup.SelectStake(25);
    const auto started = setup.StartRace();
    ASSERT_TRUE(started.Success);
    const auto& config = *started.Configuration;
    EXPECT_EQ(config.RaceId(), setup.RaceId());
    // The configuration keeps the balance from before the debit, which settlement later reports as
    // the start of the round.
    EXPECT_EQ(config.StartingBalance(), 1000);
    EXPECT_EQ(config.GameId(), "horse-racing");
    EXPECT_EQ(config.SelectedHorse().Number(), 3);
    EXPECT_EQ(wallet.Balance(), 975);
    EXPECT_EQ(wallet.History().front().RequestId(), "horse-racing:" + setup.RaceId() + ":stake");
    EXPECT_EQ(wallet.History().front().Reason(), "Horse Racing stake");

    EXPECT_TRUE(setup.HasStarted());
    EXPECT_EQ(setup.Blocker(), StartBlocker::AlreadyStarted);
    EXPECT_FALSE(setup.SelectHorse(4));
    EXPECT_FALSE(setup.SelectStake(10));
    // After the start Refresh keeps the stake, and BalanceAfterStake gives the balance as it is:
    // taking the 25 off a second time would show 950.
    setup.Refresh();
    EXPECT_EQ(setup.SelectedStake(), 25);
    EXPECT_EQ(setup.BalanceAfterStake(), 975);
    EXPECT_EQ(setup.StartRace().Blocker, StartBlocker::AlreadyStarted);
    EXPECT_EQ(wallet.Balance(), 975);
}

TEST_F(RaceSetupTest, RefusedDebitsReturnToChoosing) {
    // The stake of 100 was affordable when it was chosen. StartRace looks at the balance again,
    // and its refusal keeps the choice and leaves the set-up open for another try.
    RaceSetup setup(&wallet);
    setup.SelectHorse(1);
    setup.SelectStake(100);
    account.reset();  // signed out meanwhile: nothing is affordable, so the wallet is not asked
    EXPECT_EQ(setup.StartRace().Blocker, StartBlocker::InsufficientFunds);
    EXPECT_FALSE(setup.HasStarted());
    EXPECT_EQ(setup.SelectedStake(), 100);

    EXPECT_THROW(RaceSetup(nullptr), std::invalid_argument);
    EXPECT_THROW(RaceSetup::ForFieldSize(&wallet, 7), std::out_of_range);
    const auto five = RaceSetup::ForFieldSize(&wallet, 5);
    EXPECT_EQ(five->Horses().size(), 5u);
    EXPECT_FALSE(five->SelectHorse(6));
}

// A wallet that can afford anything and refuses every movement with a set error.
class RefusingWallet : public IWalletService {
public:
    explicit RefusingWallet(WalletError error) : error_(error) {}
    int64_t Balance() override { return 500; }
    std::vector<WalletTransaction> History() override { return {}; }
    Kit::Event<int64_t>& BalanceChanged() override { return changed_; }
    // Saying yes here lets the set-up get past its own check of the balance, so that the refusal
    // comes from TrySpend.
    bool CanAfford(int64_t) override { return true; }
    WalletResult TrySpend(int64_t, std::string_view, std::string_view) override {
        return WalletResult::Fail(error_, 500);
    }
    WalletResult Credit(int64_t, std::string_view, std::string_view) override {
        return WalletResult::Fail(error_, 500);
    }

private:
    WalletError error_;
    Kit::Event<int64_t> changed_;
};

// InsufficientFunds keeps its name, while the other two errors become WalletRejected. After a
// refused debit the race has not started, the stake stays chosen and no change is announced.
TEST(RaceSetupRefusalTest, TheWalletsRefusalNamesTheBlocker) {
    for (const auto& [error, blocker] :
         {std::pair{WalletError::InsufficientFunds, StartBlocker::InsufficientFunds},
          std::pair{WalletError::InvalidAmount, StartBlocker::WalletRejected},
          std::pair{WalletError::NoAccount, StartBlocker::WalletRejected}}) {
        RefusingWallet wallet(error);
        RaceSetup setup(&wallet);
        setup.SelectHorse(2);
        ASSERT_TRUE(setup.SelectStake(50));
        int changes = 0;
        // Subscribed after both selections, so a count of 0 speaks for StartRace alone.
        auto sub = setup.Changed().Subscribe([&] { ++changes; });
        const auto result = setup.StartRace();
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Blocker, blocker);
        EXPECT_FALSE(setup.HasStarted());
        EXPECT_EQ(setup.SelectedStake(), 50);
        EXPECT_EQ(changes, 0);
    }
}

}  // namespace

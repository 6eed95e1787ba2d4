/*
 * Checks the choices made before a dog race: picking a dog and a stake, the reason a start is
 * blocked, and the debit that begins the round. Most tests run the setup over a real local wallet
 * on an in-memory store, where an account starts with 100; one uses a wallet that refuses each
 * debit. Change events are counted through the fixture, so a refused choice can be shown to stay
 * silent. Dog names come from the process-wide remote configuration, which has to be put back
 * after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "games/dogracing/engine/DogRaceSetup.h"
#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/engine/DogRoster.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/RemoteConfig.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::HorseDefinition;
using Games::HorseRacing::StartBlocker;
using namespace Korvessa::Services;

// Replaces the remote configuration as a whole, with only the second list of runner names filled.
// An empty list brings back the built-in names, which is how the teardown uses it.
void ApplyDogNames(std::vector<std::string> names) {
    ApiConfig config;
    config.runnerNames = ApiRunnerNames{{}, std::move(names)};
    RemoteConfig::Apply(config);
}

class DogRaceSetupTest : public testing::Test {
protected:
    void TearDown() override { ApplyDogNames({}); }
    // Starts the count again from zero and listens to this setup only. Assigning the member
    // replaces the former subscription, so a test calls this after its preparing choices, and only
    // later changes are counted.
    int Count(DogRaceSetup& setup) {
        changes = 0;
        subscription = setup.Changed().Subscribe([this] { ++changes; });
        return changes;
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    std::optional<std::string> account = "local-ann";
    // The wallet asks for the account through this function and gets a pointer into the fixture's
    // own field, or null when nobody is signed in. The store and the account are declared first
    // because the wallet is built on them.
    LocalWalletService wallet{store, [this] { return account ? &*account : nullptr; }};  // 100 to start
    int changes = 0;
    Kit::Subscription subscription;
};

TEST_F(DogRaceSetupTest, TheFieldIsTheWholeRosterOfDefaultOrServerNames) {
    EXPECT_EQ(DogRoster::GetField().front(), HorseDefinition(1, "Labrador"));
    EXPECT_EQ(DogRoster::GetField().back(), HorseDefinition(10, "Pug"));
    const std::vector<std::string> ten = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    ApplyDogNames(ten);
    DogRaceSetup setup(&wallet);
    ASSERT_EQ(setup.DogCount(), 10);
    EXPECT_EQ(setup.Dogs()[9], HorseDefinition(10, "J"));
    EXPECT_EQ(DogRoster::Count(), 10);
    // Any other count from the server never reaches the roster.
    for (size_t size : {9u, 11u}) {
        // A list of 9 or 11 names is dropped whole rather than cut or padded: dog 3 is Shepherd
        // again, not X and not the C applied earlier.
        ApplyDogNames(std::vector<std::string>(size, "X"));
        EXPECT_EQ(DogRoster::GetField()[2], HorseDefinition(3, "Shepherd")) << size;
    }
    EXPECT_THROW(DogRaceSetup(nullptr), std::invalid_argument);
}

// A missing dog is reported ahead of a missing stake, and the stake may be chosen first. Choices
// outside dogs 1 to 10 or the four stakes return false, keep what was selected and raise no event.
TEST_F(DogRaceSetupTest, BlockersComeInOrderAndRefusedChoicesRaiseNothing) {
    DogRaceSetup setup(&wallet);
    EXPECT_EQ(setup.RaceId().size(), 32u);
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoHorse);
    ASSERT_TRUE(setup.SelectStake(25));
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoHorse);  // no dog before no stake
    Count(setup);
    for (int32_t number : {0, -1, 11}) EXPECT_FALSE(setup.SelectDog(number)) << number;
    EXPECT_FALSE(setup.SelectStake(30));   // not an option
    EXPECT_FALSE(setup.SelectStake(500));  // not an option, and unaffordable
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(setup.SelectedDog());
    ASSERT_TRUE(setup.SelectDog(10));
    EXPECT_EQ(setup.SelectedDog()->Name(), "Pug");
    EXPECT_TRUE(setup.IsSelected(10));
    EXPECT_EQ(setup.Blocker(), StartBlocker::None);
    EXPECT_EQ(setup.BalanceAfterStake(), 75);
    // Refusing a new stake leaves the old one of 25 in place.
    EXPECT_FALSE(setup.SelectStake(1000));
    EXPECT_FALSE(setup.IsStakeAvailable(1000));
    EXPECT_EQ(DogRacingRules::StakeOptions(), (std::vector<int64_t>{10, 25, 50, 100}));
}

TEST_F(DogRaceSetupTest, RefreshDropsAStakeTheBalanceNoLongerCovers) {
    DogRaceSetup setup(&wallet);
    setup.SelectDog(3);
    ASSERT_TRUE(setup.SelectStake(100));
    // Money spent outside the setup takes the balance from 100 to 90, below the chosen stake of
    // 100. The blocker sees this at once, but the stake stays selected until the refresh.
    ASSERT_TRUE(wallet.TrySpend(10, "elsewhere", "elsewhere").Success);
    EXPECT_EQ(setup.Blocker(), StartBlocker::InsufficientFunds);
    Count(setup);
    setup.Refresh();
    EXPECT_FALSE(setup.SelectedStake());
    EXPECT_EQ(changes, 1);
    // With the stake dropped, the reason changes from lacking funds to lacking a choice; 10, 25
    // and 50 are still within the 90 left.
    EXPECT_EQ(setup.Blocker(), StartBlocker::NoStake);
    EXPECT_TRUE(setup.AnyStakeAvailable());
}

TEST_F(DogRaceSetupTest, StartDebitsOnceNamingTheDogAndMakesADogRound) {
    DogRaceSetup setup(&wallet);
    setup.SelectDog(3);
    setup.SelectStake(25);
    Count(setup);
    const auto started = setup.StartRace();
    ASSERT_TRUE(started.Success);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(wallet.Balance(), 75);
    const auto history = wallet.History();
    ASSERT_EQ(history.size(), 2u);  // the starting balance, then the stake
    // The history lists the newest entry first, so the front is the stake and not the starting
    // balance.
    const auto& debit = history.front();
    EXPECT_EQ(debit.Reason(), "Dog Racing stake - #3 Shepherd");
    // The request id is built from the race id, which ties the debit to this one round.
    EXPECT_EQ(debit.RequestId(), "dog-racing:" + setup.RaceId() + ":stake");
    const auto& config = *started.Configuration;
    EXPECT_EQ(config.GameId(), "dog-racing");
    EXPECT_EQ(config.RaceId(), setup.RaceId());
    EXPECT_EQ(config.HorseCount(), 10);
    EXPECT_EQ(config.SelectedHorse(), HorseDefinition(3, "Shepherd"));
    EXPECT_EQ(config.Stake(), 25);
    EXPECT_EQ(config.StartingBalance(), 100);

    EXPECT_TRUE(setup.HasStarted());
    // Once started, the stake is already out of the balance and is not taken off again: 75, not
    // 50.
    EXPECT_EQ(setup.BalanceAfterStake(), 75);
    EXPECT_EQ(setup.Blocker(), StartBlocker::AlreadyStarted);
    EXPECT_FALSE(setup.SelectDog(4));
    EXPECT_FALSE(setup.SelectStake(10));
    // A second start fails before it touches the wallet, so the balance and the event count stay
    // as the first one left them.
    EXPECT_FALSE(setup.StartRace().Success);
    EXPECT_EQ(wallet.Balance(), 75);
    EXPECT_EQ(changes, 1);
}

// A wallet that can afford anything and refuses every movement with a set error.
class RefusingWallet : public IWalletService {
public:
    explicit RefusingWallet(WalletError error) : error_(error) {}
    // A balance of 500 lets the stake of 50 be chosen, so the refusal comes from the debit itself
    // and not from an earlier check.
    int64_t Balance() override { return 500; }
    std::vector<WalletTransaction> History() override { return {}; }
    Kit::Event<int64_t>& BalanceChanged() override { return changed_; }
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

// Only a lack of funds keeps its own blocker; the other two wallet errors come out as one general
// rejection. After either, the dog, stake and race id stand and no event is raised, so the player
// can choose again or retry the same round.
TEST_F(DogRaceSetupTest, ARefusedDebitNamesTheBlockerAndLeavesTheChoiceUnstarted) {
    for (const auto& [error, blocker] :
         {std::pair{WalletError::InsufficientFunds, StartBlocker::InsufficientFunds},
          std::pair{WalletError::InvalidAmount, StartBlocker::WalletRejected},
          std::pair{WalletError::NoAccount, StartBlocker::WalletRejected}}) {
        RefusingWallet refusing(error);
        DogRaceSetup setup(&refusing);
        setup.SelectDog(2);
        ASSERT_TRUE(setup.SelectStake(50));
        const std::string id = setup.RaceId();
        Count(setup);
        const auto result = setup.StartRace();
        EXPECT_FALSE(result.Success);
        EXPECT_EQ(result.Blocker, blocker);
        EXPECT_FALSE(setup.HasStarted());
        EXPECT_EQ(setup.SelectedStake(), 50);
        EXPECT_EQ(setup.RaceId(), id);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(setup.SelectDog(4));  // still choosing
    }
}

}  // namespace

/*
 * Holds a player's pick of runner and stake and turns it into one started round. Picks are refused
 * after the start, and affordability is asked of the wallet each time rather than stored, so a
 * balance change shows at the next query. StartRace checks Blocker, keeps the round, debits the
 * wallet and only then hands out the configuration and seed. If keeping or debiting fails, the
 * choice stays open for another try under the same race id.
 */
#include "games/racing/engine/RaceChoice.h"

#include <stdexcept>
#include <utility>

#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceEconomy.h"
#include "kit/core/Guid.h"
#include "platform/services/RemoteConfig.h"

namespace Games::HorseRacing {

using Korvessa::Services::IWalletService;
using Korvessa::Services::WalletError;

namespace {

// Runs inside the initializer list for the first member, so a null wallet throws before anything
// else is built and the other methods can use wallet_ unchecked.
IWalletService* Required(IWalletService* wallet) {
    if (!wallet) throw std::invalid_argument("wallet");
    return wallet;
}

}  // namespace

RaceChoice::RaceChoice(IWalletService* wallet, std::string gameId, std::vector<HorseDefinition> runners)
    : wallet_(Required(wallet)),
      gameId_(std::move(gameId)),
      raceId_(Kit::Guid::New().ToString()),
      runners_(std::move(runners)) {}

bool RaceChoice::IsStakeAvailable(int64_t stake) const {
    return HorseRacingRules::IsValidStake(gameId_, stake) && wallet_->CanAfford(stake);
}

bool RaceChoice::AnyStakeAvailable() const {
    for (int64_t stake : Korvessa::Services::RemoteConfig::StakesFor(gameId_))
        if (IsStakeAvailable(stake)) return true;
    return false;
}

StartBlocker RaceChoice::Blocker() const {
    if (started_) return StartBlocker::AlreadyStarted;
    if (!selected_) return StartBlocker::NoHorse;
    if (!stake_) return StartBlocker::NoStake;
    // Asked again because the balance can have dropped since SelectStake accepted this stake.
    if (!wallet_->CanAfford(*stake_)) return StartBlocker::InsufficientFunds;
    return StartBlocker::None;
}

std::optional<int64_t> RaceChoice::BalanceAfterStake() const {
    if (!stake_) return std::nullopt;
    if (started_) return wallet_->Balance();
    // Not clamped: a stake of 50 with a balance since fallen to 30 gives -20 until Refresh drops
    // the stake.
    return wallet_->Balance() - *stake_;
}

bool RaceChoice::SelectRunner(int32_t number) {
    if (started_ || number <= 0 || number > static_cast<int32_t>(runners_.size())) return false;
    // The number is a 1-based position in the field, so 1 picks index 0.
    selected_ = runners_[static_cast<size_t>(number - 1)];
    changed_.Raise();
    return true;
}

bool RaceChoice::SelectStake(int64_t stake) {
    if (started_ || !IsStakeAvailable(stake)) return false;
    stake_ = stake;
    changed_.Raise();
    return true;
}

void RaceChoice::Refresh() {
    // After the start the stake must stay: with 100 in the wallet and 60 staked, the remaining 40
    // would fail this test although the stake is already paid.
    if (!started_ && stake_ && !wallet_->CanAfford(*stake_)) stake_.reset();
    changed_.Raise();
}

RaceStartResult RaceChoice::StartRace() {
    const StartBlocker blocker = Blocker();
    if (blocker != StartBlocker::None) return RaceStartResult::Blocked(blocker);
    const int64_t stake = *stake_;
    // Read before the debit, as the configuration records the balance from before the stake.
    const int64_t balanceBefore = wallet_->Balance();
    RaceConfiguration configuration(raceId_, runners_, *selected_, stake, balanceBefore, gameId_);
    const RaceSeed seed = RaceSeed::CreateRandom();
    // Kept before the stake is taken: a run cut off after the debit is then settled or refunded at
    // the next sign-in, and one cut off before it is dropped there (the ledger tells which).
    if (!RaceEconomy::KeepStarting(configuration, seed))
        return RaceStartResult::Blocked(StartBlocker::NotSaved);
    started_ = true;  // a second start meanwhile is refused
    // RaceEconomy later looks for this same request id in the wallet's history to tell whether the
    // stake was taken.
    const auto spent = wallet_->TrySpend(stake, StakeDescription(*selected_),
                                         LocalRaceSettlementService::StakeRequestId(gameId_, raceId_));
    if (!spent.Success) {
        started_ = false;
        RaceEconomy::ForgetKept(raceId_);
        return RaceStartResult::Blocked(spent.Error == WalletError::InsufficientFunds
                                            ? StartBlocker::InsufficientFunds
                                            : StartBlocker::WalletRejected);
    }
    changed_.Raise();
    return RaceStartResult::Started(std::move(configuration), seed);
}

}  // namespace Games::HorseRacing

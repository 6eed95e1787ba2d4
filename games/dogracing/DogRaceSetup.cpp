/*
 * Holds the choice of dog and stake for one offline round and turns it into a started race. Each
 * choice is checked when it is made, and Blocker checks the funds again at the start, since the
 * balance may have changed in between. started_ locks the choices, and is cleared again only when
 * the wallet refuses the debit.
 */
#include "games/dogracing/DogRaceSetup.h"

#include <stdexcept>

#include "games/dogracing/DogRacingRules.h"
#include "games/dogracing/DogRoster.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/RaceGames.h"
#include "kit/core/Guid.h"

namespace Games::DogRacing {

using HorseRacing::RaceGames;
using HorseRacing::RaceStartResult;
using HorseRacing::StartBlocker;
using Korvessa::Services::IWalletService;
using Korvessa::Services::WalletError;

namespace {

// Runs inside the initializer list, so a null wallet throws before the race id and the field are
// made.
IWalletService* Required(IWalletService* wallet) {
    if (!wallet) throw std::invalid_argument("wallet");
    return wallet;
}

}  // namespace

DogRaceSetup::DogRaceSetup(IWalletService* wallet)
    : wallet_(Required(wallet)), raceId_(Kit::Guid::New().ToString()), dogs_(DogRoster::GetField()) {}

bool DogRaceSetup::IsStakeAvailable(int64_t stake) const {
    return DogRacingRules::IsValidStake(stake) && wallet_->CanAfford(stake);
}

bool DogRaceSetup::AnyStakeAvailable() const {
    for (int64_t stake : DogRacingRules::StakeOptions())
        if (IsStakeAvailable(stake)) return true;
    return false;
}

StartBlocker DogRaceSetup::Blocker() const {
    if (started_) return StartBlocker::AlreadyStarted;
    if (!selected_) return StartBlocker::NoHorse;
    if (!stake_) return StartBlocker::NoStake;
    if (!wallet_->CanAfford(*stake_)) return StartBlocker::InsufficientFunds;
    return StartBlocker::None;
}

// With a balance of 500 and a stake of 200 this gives 300 before the start. Afterwards the wallet
// is already debited, so taking the stake off again would count it twice.
std::optional<int64_t> DogRaceSetup::BalanceAfterStake() const {
    if (!stake_) return std::nullopt;
    if (started_) return wallet_->Balance();
    return wallet_->Balance() - *stake_;
}

bool DogRaceSetup::SelectDog(int32_t dogNumber) {
    if (started_ || dogNumber <= 0 || dogNumber > DogCount()) return false;
    // Dog numbers start at 1 and the vector at 0, so dog 1 is dogs_[0].
    selected_ = dogs_[static_cast<size_t>(dogNumber - 1)];
    changed_.Raise();
    return true;
}

bool DogRaceSetup::SelectStake(int64_t stake) {
    if (started_ || !IsStakeAvailable(stake)) return false;
    stake_ = stake;
    changed_.Raise();
    return true;
}

void DogRaceSetup::Refresh() {
    // A started round keeps its stake, even if the debit left too little for another.
    if (!started_ && stake_ && !wallet_->CanAfford(*stake_)) stake_.reset();
    changed_.Raise();
}

RaceStartResult DogRaceSetup::StartRace() {
    const StartBlocker blocker = Blocker();
    if (blocker != StartBlocker::None) return RaceStartResult::Blocked(blocker);
    const int64_t stake = *stake_;
    // Read before the debit, so the configuration carries the balance from before the stake.
    const int64_t balanceBefore = wallet_->Balance();
    started_ = true;  // a second start meanwhile is refused
    const std::string gameId(RaceGames::DogRacing);
    // raceId_ never changes, so another try after a refusal sends the same request id.
    const auto spent =
        wallet_->TrySpend(stake, RaceGames::DisplayName(gameId) + " stake - " + selected_->Label(),
                          HorseRacing::LocalRaceSettlementService::StakeRequestId(gameId, raceId_));
    if (!spent.Success) {
        started_ = false;
        return RaceStartResult::Blocked(spent.Error == WalletError::InsufficientFunds
                                            ? StartBlocker::InsufficientFunds
                                            : StartBlocker::WalletRejected);
    }
    HorseRacing::RaceConfiguration configuration(raceId_, dogs_, *selected_, stake, balanceBefore, gameId);
    changed_.Raise();
    return RaceStartResult::Started(std::move(configuration));
}

}  // namespace Games::DogRacing

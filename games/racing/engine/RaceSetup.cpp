#include "games/racing/engine/RaceSetup.h"

#include <stdexcept>

#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/LocalRaceSettlementService.h"
#include "kit/core/Guid.h"

namespace Games::HorseRacing {

using Korvessa::Services::IWalletService;
using Korvessa::Services::WalletError;

namespace {

IWalletService* Required(IWalletService* wallet) {
    if (!wallet) throw std::invalid_argument("wallet");
    return wallet;
}

}  // namespace

RaceSetup::RaceSetup(IWalletService* wallet) : RaceSetup(wallet, HorseRacingRules::DefaultFieldSize) {}

RaceSetup::RaceSetup(IWalletService* wallet, int32_t fieldSize)
    : wallet_(Required(wallet)),
      raceId_(Kit::Guid::New().ToString()),
      fieldSize_(fieldSize),
      horses_(HorseRoster::GetField(fieldSize)) {}

std::unique_ptr<RaceSetup> RaceSetup::ForFieldSize(IWalletService* wallet, int32_t fieldSize) {
    Required(wallet);
    if (!HorseRacingRules::IsValidFieldSize(fieldSize)) throw std::out_of_range("fieldSize");
    return std::unique_ptr<RaceSetup>(new RaceSetup(wallet, fieldSize));
}

bool RaceSetup::IsStakeAvailable(int64_t stake) const {
    return HorseRacingRules::IsValidStake(stake) && wallet_->CanAfford(stake);
}

bool RaceSetup::AnyStakeAvailable() const {
    for (int64_t stake : HorseRacingRules::StakeOptions()) {
        if (IsStakeAvailable(stake)) return true;
    }
    return false;
}

StartBlocker RaceSetup::Blocker() const {
    if (started_) return StartBlocker::AlreadyStarted;
    if (!selected_) return StartBlocker::NoHorse;
    if (!stake_) return StartBlocker::NoStake;
    if (!wallet_->CanAfford(*stake_)) return StartBlocker::InsufficientFunds;
    return StartBlocker::None;
}

std::optional<int64_t> RaceSetup::BalanceAfterStake() const {
    if (!stake_) return std::nullopt;
    if (started_) return wallet_->Balance();
    return wallet_->Balance() - *stake_;
}

bool RaceSetup::SelectHorse(int32_t horseNumber) {
    if (started_ || horseNumber <= 0 || horseNumber > static_cast<int32_t>(horses_.size())) return false;
    selected_ = horses_[static_cast<size_t>(horseNumber - 1)];
    changed_.Raise();
    return true;
}

bool RaceSetup::SelectStake(int64_t stake) {
    if (started_ || !IsStakeAvailable(stake)) return false;
    stake_ = stake;
    changed_.Raise();
    return true;
}

void RaceSetup::Refresh() {
    if (!started_ && stake_ && !wallet_->CanAfford(*stake_)) stake_.reset();
    changed_.Raise();
}

RaceStartResult RaceSetup::StartRace() {
    const StartBlocker blocker = Blocker();
    if (blocker != StartBlocker::None) return RaceStartResult::Blocked(blocker);
    const int64_t stake = *stake_;
    const int64_t balanceBefore = wallet_->Balance();
    started_ = true;  // a second start meanwhile is refused
    const auto spent =
        wallet_->TrySpend(stake, "Horse Racing stake", LocalRaceSettlementService::StakeRequestId(raceId_));
    if (!spent.Success) {
        started_ = false;
        return RaceStartResult::Blocked(spent.Error == WalletError::InsufficientFunds
                                            ? StartBlocker::InsufficientFunds
                                            : StartBlocker::WalletRejected);
    }
    RaceConfiguration configuration(raceId_, horses_, *selected_, stake, balanceBefore, std::nullopt);
    changed_.Raise();
    return RaceStartResult::Started(std::move(configuration));
}

}  // namespace Games::HorseRacing

#pragma once
// The offline dog lobby's choice of dog and stake for one round: what still blocks the start,
// and the start itself, which debits the stake and makes the round's configuration.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/core/Event.h"
#include "platform/services/IWalletService.h"

namespace Games::DogRacing {

class DogRaceSetup {
public:
    // std::invalid_argument "wallet" when none; the wallet is not owned.
    explicit DogRaceSetup(Korvessa::Services::IWalletService* wallet);

    DogRaceSetup(const DogRaceSetup&) = delete;
    DogRaceSetup& operator=(const DogRaceSetup&) = delete;

    // 32 lower-case hex digits, fixed for this set-up.
    const std::string& RaceId() const { return raceId_; }
    int32_t DogCount() const { return static_cast<int32_t>(dogs_.size()); }
    const std::vector<HorseRacing::HorseDefinition>& Dogs() const { return dogs_; }
    const std::optional<HorseRacing::HorseDefinition>& SelectedDog() const { return selected_; }
    std::optional<int64_t> SelectedStake() const { return stake_; }
    bool HasStarted() const { return started_; }

    bool IsSelected(int32_t dogNumber) const { return selected_ && selected_->Number() == dogNumber; }
    // One of the operator's dog-racing stakes, and affordable.
    bool IsStakeAvailable(int64_t stake) const;
    bool AnyStakeAvailable() const;
    // The first that applies: AlreadyStarted, NoHorse, NoStake, InsufficientFunds; else None.
    HorseRacing::StartBlocker Blocker() const;
    bool CanStart() const { return Blocker() == HorseRacing::StartBlocker::None; }
    // None without a stake; the balance once started (already debited); else balance - stake.
    std::optional<int64_t> BalanceAfterStake() const;

    // Refused (false, no event) outside 1..DogCount or once started.
    bool SelectDog(int32_t dogNumber);
    // Refused once started or for a stake that is not available.
    bool SelectStake(int64_t stake);
    // On a balance change: drops a chosen stake that can no longer be afforded. Always raises Changed.
    void Refresh();
    // Debits the stake ("Dog Racing stake - #n Name", "dog-racing:<id>:stake") and makes the round.
    HorseRacing::RaceStartResult StartRace();

    // After a pick, a stake choice, every Refresh and a successful start.
    Kit::Event<>& Changed() { return changed_; }

private:
    Korvessa::Services::IWalletService* wallet_;
    std::string raceId_;
    std::vector<HorseRacing::HorseDefinition> dogs_;
    std::optional<HorseRacing::HorseDefinition> selected_;
    std::optional<int64_t> stake_;
    bool started_ = false;
    Kit::Event<> changed_;
};

}  // namespace Games::DogRacing

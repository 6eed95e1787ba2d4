#pragma once
// The offline lobby's choice of runner and stake for one local round: what still blocks the
// start, and the start itself, which debits the stake and makes the round's configuration.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/core/Event.h"
#include "platform/services/IWalletService.h"

namespace Games::HorseRacing {

class RaceSetup {
public:
    // A field of ten. std::invalid_argument "wallet" when none; the wallet is not owned.
    explicit RaceSetup(Korvessa::Services::IWalletService* wallet);
    // Another allowed field size (5, 8 or 10), else std::out_of_range "fieldSize".
    static std::unique_ptr<RaceSetup> ForFieldSize(Korvessa::Services::IWalletService* wallet,
                                                   int32_t fieldSize);

    RaceSetup(const RaceSetup&) = delete;
    RaceSetup& operator=(const RaceSetup&) = delete;

    // 32 lower-case hex digits, fixed for this set-up.
    const std::string& RaceId() const { return raceId_; }
    int32_t FieldSize() const { return fieldSize_; }
    const std::vector<HorseDefinition>& Horses() const { return horses_; }
    const std::optional<HorseDefinition>& SelectedHorse() const { return selected_; }
    std::optional<int64_t> SelectedStake() const { return stake_; }
    bool HasStarted() const { return started_; }

    bool IsSelected(int32_t horseNumber) const { return selected_ && selected_->Number() == horseNumber; }
    // One of the operator's horse-racing stakes, and affordable.
    bool IsStakeAvailable(int64_t stake) const;
    bool AnyStakeAvailable() const;
    // The first that applies: AlreadyStarted, NoHorse, NoStake, InsufficientFunds; else None.
    StartBlocker Blocker() const;
    bool CanStart() const { return Blocker() == StartBlocker::None; }
    // None without a stake; the balance once started (already debited); else balance − stake.
    std::optional<int64_t> BalanceAfterStake() const;

    // Refused (false, no event) outside 1..runners or once started.
    bool SelectHorse(int32_t horseNumber);
    // Refused once started or for a stake that is not available.
    bool SelectStake(int64_t stake);
    // On a balance change: drops a chosen stake that can no longer be afforded. Always raises Changed.
    void Refresh();
    // Debits the stake ("Horse Racing stake", the round's stake request id) and makes the round.
    RaceStartResult StartRace();

    // After a pick, a stake choice, every Refresh and a successful start.
    Kit::Event<>& Changed() { return changed_; }

private:
    RaceSetup(Korvessa::Services::IWalletService* wallet, int32_t fieldSize);

    Korvessa::Services::IWalletService* wallet_;
    std::string raceId_;
    int32_t fieldSize_;
    std::vector<HorseDefinition> horses_;
    std::optional<HorseDefinition> selected_;
    std::optional<int64_t> stake_;
    bool started_ = false;
    Kit::Event<> changed_;
};

}  // namespace Games::HorseRacing

#pragma once
// What the offline lobbies of the racing games share: the player's choice of runner and stake for
// one local round, what still blocks the start, and the start itself, which debits the stake once
// and makes the round's configuration. The horse and dog set-ups name the runners their own way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/core/Event.h"
#include "platform/services/IWalletService.h"

namespace Games::HorseRacing {

class RaceChoice {
public:
    RaceChoice(const RaceChoice&) = delete;
    RaceChoice& operator=(const RaceChoice&) = delete;
    virtual ~RaceChoice() = default;

    // 32 lower-case hex digits, fixed for this set-up.
    const std::string& RaceId() const { return raceId_; }
    const std::string& GameId() const { return gameId_; }
    const std::vector<HorseDefinition>& Runners() const { return runners_; }
    const std::optional<HorseDefinition>& SelectedRunner() const { return selected_; }
    std::optional<int64_t> SelectedStake() const { return stake_; }
    bool HasStarted() const { return started_; }

    bool IsSelected(int32_t number) const { return selected_ && selected_->Number() == number; }
    // One of the operator's stakes for the game, and affordable.
    bool IsStakeAvailable(int64_t stake) const;
    bool AnyStakeAvailable() const;
    // The first that applies: AlreadyStarted, NoHorse, NoStake, InsufficientFunds; else None.
    StartBlocker Blocker() const;
    bool CanStart() const { return Blocker() == StartBlocker::None; }
    // None without a stake; the balance once started (already debited); else balance - stake.
    std::optional<int64_t> BalanceAfterStake() const;

    // Refused (false, no event) outside 1..runners or once started.
    bool SelectRunner(int32_t number);
    // Refused once started or for a stake that is not available.
    bool SelectStake(int64_t stake);
    // On a balance change: drops a chosen stake that can no longer be afforded. Always raises Changed.
    void Refresh();
    // Debits the stake (StakeDescription, the round's stake request id) and makes the round.
    RaceStartResult StartRace();

    // After a pick, a stake choice, every Refresh and a successful start.
    Kit::Event<>& Changed() { return changed_; }

protected:
    // std::invalid_argument "wallet" when none; the wallet is not owned.
    RaceChoice(Korvessa::Services::IWalletService* wallet, std::string gameId,
               std::vector<HorseDefinition> runners);
    // The wallet's description of the stake on this runner.
    virtual std::string StakeDescription(const HorseDefinition& runner) const = 0;

private:
    Korvessa::Services::IWalletService* wallet_;
    std::string gameId_;
    std::string raceId_;
    std::vector<HorseDefinition> runners_;
    std::optional<HorseDefinition> selected_;
    std::optional<int64_t> stake_;
    bool started_ = false;
    Kit::Event<> changed_;
};

}  // namespace Games::HorseRacing

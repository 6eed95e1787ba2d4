#pragma once
// The immutable description of one round: its id, the field in gate order, the backed runner,
// the stake, the balance before the stake when known, and the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"

namespace Games::HorseRacing {

class RaceConfiguration {
public:
    // Throws std::invalid_argument naming "raceId", "horses" or "selectedHorse" (in that order)
    // when one is missing. An empty or missing game id becomes "horse-racing".
    RaceConfiguration(std::optional<std::string> raceId, std::optional<std::vector<HorseDefinition>> horses,
                      std::optional<HorseDefinition> selectedHorse, int64_t stake,
                      std::optional<int64_t> startingBalance, std::optional<std::string> gameId);

    const std::string& RaceId() const { return raceId_; }
    const std::vector<HorseDefinition>& Horses() const { return horses_; }
    const HorseDefinition& SelectedHorse() const { return selectedHorse_; }
    int64_t Stake() const { return stake_; }
    std::optional<int64_t> StartingBalance() const { return startingBalance_; }
    const std::string& GameId() const { return gameId_; }
    int32_t HorseCount() const { return static_cast<int32_t>(horses_.size()); }

private:
    std::string raceId_;
    std::vector<HorseDefinition> horses_;
    HorseDefinition selectedHorse_;
    int64_t stake_;
    std::optional<int64_t> startingBalance_;
    std::string gameId_;
};

}  // namespace Games::HorseRacing

#pragma once
// A finished race described for results displays, and the ordinal text of a place.

#include <cstdint>
#include <string>
#include <vector>

#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceResult.h"

namespace Games::HorseRacing {

struct ResultRow {
    int32_t Position = 0;
    int32_t HorseNumber = 0;
    std::string HorseName;
    std::string Label;
    double FinishTime = 0;
    double GapToWinner = 0;  // finish time − winning time
    bool IsPlayerHorse = false;
};

class RaceResultsSummary {
public:
    RaceResultsSummary(const RaceConfiguration& configuration, const HorseRaceResult& result,
                       int64_t balance);

    const HorseDefinition& Winner() const { return winner_; }
    // In finishing order.
    const std::vector<ResultRow>& Rows() const { return rows_; }
    const HorseDefinition& PlayerHorse() const { return playerHorse_; }
    // 0 when the player's runner is not in the result.
    int32_t PlayerPosition() const { return playerPosition_; }
    bool PlayerWon() const { return playerPosition_ == 1; }
    int64_t Stake() const { return stake_; }
    int64_t Balance() const { return balance_; }
    RaceSeed Seed() const { return seed_; }
    int32_t HorseCount() const { return static_cast<int32_t>(rows_.size()); }

    // "1st", "2nd", "3rd", "4th", "11th", "21st", "112th".
    static std::string Ordinal(int32_t position);

private:
    HorseDefinition winner_;
    std::vector<ResultRow> rows_;
    HorseDefinition playerHorse_;
    int32_t playerPosition_ = 0;
    int64_t stake_;
    int64_t balance_;
    RaceSeed seed_;
};

}  // namespace Games::HorseRacing

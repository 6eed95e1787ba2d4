#include "games/racing/engine/LocalRaceSettlementService.h"

#include "games/racing/engine/RaceGames.h"
#include "games/racing/engine/RaceResultsSummary.h"

namespace Games::HorseRacing {

std::string LocalRaceSettlementService::StakeRequestId(std::string_view gameId, std::string_view raceId) {
    return std::string(gameId) + ":" + std::string(raceId) + ":stake";
}

std::string LocalRaceSettlementService::PayoutRequestId(std::string_view gameId, std::string_view raceId) {
    return std::string(gameId) + ":" + std::string(raceId) + ":payout";
}

std::string LocalRaceSettlementService::PayoutReason(std::string_view gameId, int32_t position,
                                                     std::string_view runnerLabel) {
    std::string reason =
        RaceGames::DisplayName(gameId) + " payout (" + RaceResultsSummary::Ordinal(position) + ")";
    if (gameId != RaceGames::HorseRacing) reason += " - " + std::string(runnerLabel);
    return reason;
}

}  // namespace Games::HorseRacing

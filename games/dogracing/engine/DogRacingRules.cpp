/*
 * Answers stake questions for dog racing under its game id: the options come from the remote
 * configuration, the validity check from the shared racing rules.
 */
#include "games/dogracing/engine/DogRacingRules.h"

#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/RaceGames.h"
#include "platform/services/RemoteConfig.h"

namespace Games::DogRacing {

using HorseRacing::RaceGames;

std::vector<int64_t> DogRacingRules::StakeOptions() {
    return Korvessa::Services::RemoteConfig::StakesFor(RaceGames::DogRacing);
}

bool DogRacingRules::IsValidStake(int64_t stake) {
    return HorseRacing::HorseRacingRules::IsValidStake(RaceGames::DogRacing, stake);
}

}  // namespace Games::DogRacing

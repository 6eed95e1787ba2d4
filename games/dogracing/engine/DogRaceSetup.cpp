/*
 * Fits the shared race choice to dog racing by giving it the game's id, the whole dog field and
 * the wording for a stake.
 */
#include "games/dogracing/engine/DogRaceSetup.h"

#include "games/dogracing/engine/DogRoster.h"
#include "games/racing/engine/RaceGames.h"

namespace Games::DogRacing {

using HorseRacing::RaceGames;

DogRaceSetup::DogRaceSetup(Korvessa::Services::IWalletService* wallet)
    : RaceChoice(wallet, std::string(RaceGames::DogRacing), DogRoster::GetField()) {}

std::string DogRaceSetup::StakeDescription(const HorseRacing::HorseDefinition& dog) const {
    return RaceGames::DisplayName(RaceGames::DogRacing) + " stake - " + dog.Label();
}

}  // namespace Games::DogRacing

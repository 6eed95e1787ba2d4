/*
 * Points the shared results screen back to the dog lobby, without state of its own.
 */
#include "games/dogracing/screens/DogRacingResultsScreen.h"

#include "games/dogracing/engine/DogRacingRules.h"

namespace Games::DogRacing {

const char* DogRacingResultsScreen::LobbySceneName() const { return DogRacingScenes::Lobby.data(); }

}  // namespace Games::DogRacing

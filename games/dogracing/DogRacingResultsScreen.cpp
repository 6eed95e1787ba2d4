/*
 * Supplies the dog lobby's scene name to the results screen.
 */
#include "games/dogracing/DogRacingResultsScreen.h"

#include "games/dogracing/DogRacingRules.h"

namespace Games::DogRacing {

const char* DogRacingResultsScreen::LobbySceneName() const { return DogRacingScenes::Lobby.data(); }

}  // namespace Games::DogRacing

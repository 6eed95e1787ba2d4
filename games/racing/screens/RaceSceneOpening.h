#pragma once
// Opens a race scene under the game-loading overlay, beneath which its show is built over frames
// so the overlay keeps moving; at once (built in one frame) when the overlay cannot start.

#include <string>

namespace Games::HorseRacing {

void OpenRaceScene(const std::string& gameId, const std::string& scene);

}  // namespace Games::HorseRacing

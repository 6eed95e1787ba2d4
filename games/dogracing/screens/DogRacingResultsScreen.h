#pragma once
// The dog results scene: the horse results screen with the dog's words and the way back to the
// dog lobby.

#include "games/racing/screens/HorseRacingResultsScreen.h"

namespace Games::DogRacing {

class DogRacingResultsScreen final : public HorseRacing::HorseRacingResultsScreen {
protected:
    const char* LobbySceneName() const override;
    std::string AnimalWord() const override { return "DOG"; }
    std::string WinTitle() const override { return "YOU WON"; }
};

}  // namespace Games::DogRacing

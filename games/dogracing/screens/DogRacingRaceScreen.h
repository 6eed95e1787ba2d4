#pragma once
// The dog race scene's HUD: the horse race screen over the dog presenter's race, with the dog's
// words, scenes and camera labels.

#include "games/racing/screens/HorseRacingRaceScreen.h"

namespace Games::DogRacing {

class DogRacingRaceScreen final : public HorseRacing::HorseRacingRaceScreen {
protected:
    HorseRacing::IRacePresenter* FindPresenter() override;
    const char* ResultsSceneName() const override;
    std::string AnimalWord() const override { return "dog"; }
    const char* LobbySceneName() const override;
    const char* RaceSceneName() const override;
    std::string CameraLabel(HorseRacing::RaceCameraKind kind) const override;
};

}  // namespace Games::DogRacing

/*
 * Answers the shared race screen's questions with the dog game's presenter, scene names and camera
 * labels, and keeps no state of its own. The names are returned as plain pointers into the scene
 * constants, so callers have nothing to free.
 */
#include "games/dogracing/screens/DogRacingRaceScreen.h"

#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/presentation/DogCameraSet.h"
#include "games/dogracing/presentation/DogRacePresenter.h"

namespace Games::DogRacing {

HorseRacing::IRacePresenter* DogRacingRaceScreen::FindPresenter() { return DogRacePresenter::Find(); }

const char* DogRacingRaceScreen::ResultsSceneName() const { return DogRacingScenes::Results.data(); }

const char* DogRacingRaceScreen::LobbySceneName() const { return DogRacingScenes::Lobby.data(); }

const char* DogRacingRaceScreen::RaceSceneName() const { return DogRacingScenes::Race.data(); }

std::string DogRacingRaceScreen::CameraLabel(HorseRacing::RaceCameraKind kind) const {
    return DogCameraSet::LabelOf(kind);
}

}  // namespace Games::DogRacing

#include "games/dogracing/screens/DogRacingSceneSetup.h"

#include <memory>
#include <string>

#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/presentation/DogRacePresenter.h"
#include "games/dogracing/screens/DogRacingLobbyScreen.h"
#include "games/dogracing/screens/DogRacingRaceScreen.h"
#include "games/dogracing/screens/DogRacingResultsScreen.h"
#include "games/dogracing/venue/DogNight.h"
#include "games/dogracing/venue/DogTextures.h"
#include "games/racing/screens/RaceScreenScene.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/GameLoader.h"

namespace Games::DogRacing {
namespace {

using HorseRacing::BuildRaceScreen;

// The night world: the camera, the night's light and sky, and the presenter, which builds the
// stadium and the field when it is created.
void BuildRaceWorld() {
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetFarClipPlane(1200);
    camera.SetFieldOfView(55);
    DogNight::Apply(&camera);
    Kit::SceneObject& object = Kit::SceneObject::Create("RacePresenter");
    object.SetActive(false);
    auto& presenter = object.AddComponent<DogRacePresenter>();
    presenter.SetTheme(&DogNight::Theme());
    presenter.SetLampMaterial(DogNight::LampMaterial());
    // Under the loading cover the show builds over frames; otherwise in this one.
    presenter.SetStaged(Korvessa::Services::GameLoader::Active());
    object.SetActive(true);
}

}  // namespace

void DogRacingSceneSetup::Register() {
    Kit::Scenes::Register(std::string(DogRacingScenes::Lobby), [] {
        BuildRaceScreen<DogRacingLobbyScreen>("DogRacingLobby",
                                              Kit::UI::LayoutDocument::Load(DogRacingLobbyScreen::Document));
    });
    // The stadium's pictures, made a frame each under the loading cover before the switch.
    auto pictures = HorseRacing::SurfaceTextures::PreparationSteps();
    pictures.emplace_back([] { DogTextures::Sand(); });
    pictures.emplace_back([] { DogTextures::SandNormal(); });
    Kit::Scenes::Register(
        std::string(DogRacingScenes::Race),
        [] {
            BuildRaceWorld();
            static const auto document = Kit::UI::LayoutDocument::Parse(
                HorseRacing::HorseRacingRaceScreen::Document(), "UI/HorseRacingRace.layout");
            BuildRaceScreen<DogRacingRaceScreen>("DogRacingRace", document, false);
        },
        std::move(pictures));
    Kit::Scenes::Register(std::string(DogRacingScenes::Results), [] {
        static const auto document = Kit::UI::LayoutDocument::Parse(
            HorseRacing::HorseRacingResultsScreen::Document(), "UI/HorseRacingResults.layout");
        BuildRaceScreen<DogRacingResultsScreen>("DogRacingResults", document);
    });
}

}  // namespace Games::DogRacing

/*
 * Registers the builders of the racing scenes with Kit::Scenes, under the Scene names the screen
 * classes hold. The lobby and the results are a layout document handed to BuildRaceScreen and
 * nothing more. The race scene also gets a 3D world, made after its screen, and a list of
 * preparation steps. The race and results documents are static locals, so they are parsed at the
 * first run of their builder and reused by later ones.
 */
#include <string>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/presentation/HorseRacePresenter.h"
#include "games/racing/presentation/RunnerFactories.h"
#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "games/racing/screens/HorseRacingRaceScreen.h"
#include "games/racing/screens/HorseRacingResultsScreen.h"
#include "games/racing/screens/RaceScreenScene.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/RenderSettings.h"
#include "kit/text/NumberFormat.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/GameLoader.h"
#include "platform/services/Loc.h"
#include "platform/services/SceneFlow.h"
#include "platform/ui/ScreenController.h"

namespace Games::HorseRacing {

namespace {

using Korvessa::Core::Loc;

// The race's 3D world: a camera, the sun and the presenter, which builds the venue and the field.
void BuildRaceWorld() {
    Kit::Gfx::RenderSettings::SetAmbientTrilight({0.55f, 0.62f, 0.72f, 1}, {0.42f, 0.44f, 0.42f, 1},
                                                 {0.25f, 0.24f, 0.2f, 1});
    // The quality level is read here, while the world is being built, so this distance holds the
    // level of that moment.
    Kit::Gfx::RenderQuality::SetShadowDistance(
        PresentationQuality::ShadowDistance(PresentationQuality::Level()));
    Kit::SceneObject& sun = Kit::SceneObject::Create("Sun");
    // The sun's forward axis points mostly downwards, y being -0.8. The vector is about 1.03 long
    // as written, so it is brought to length 1 before the rotation is made from it.
    sun.Transform().SetRotation(
        Kit::Quaternion::LookRotation(Kit::Vector3{0.35f, -0.8f, -0.55f}.Normalized()));
    auto& light = sun.AddComponent<Kit::Gfx::Light>(Kit::Gfx::LightType::Directional);
    light.SetIntensity(1.6f);
    light.SetColor({1, 0.96f, 0.88f, 1});
    light.SetShadows(Kit::Gfx::LightShadows::Soft);
    Kit::SceneObject& cameraObject = Kit::SceneObject::Create("Main Camera");
    auto& camera = cameraObject.AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::Sky);
    camera.SetFarClipPlane(1200);
    camera.SetFieldOfView(55);
    Kit::SceneObject& object = Kit::SceneObject::Create("RacePresenter");
    // The object stays inactive while it is put together, so the presenter becomes active only
    // when the runner factories are in place and its staged flag is set. Activating it earlier
    // would start it without them.
    object.SetActive(false);
    RunnerFactories::PlaceDefault(object);
    // Under the loading cover the show builds over frames; otherwise in this one.
    object.AddComponent<HorseRacePresenter>().SetStaged(Korvessa::Services::GameLoader::Active());
    object.SetActive(true);
}

}  // namespace

// Call this before the first switch to a racing scene. It builds nothing itself: the work is in
// the lambdas, which capture nothing and so depend on no state of the caller.
void HorseRacingScenes::Register() {
    Kit::Scenes::Register(HorseRacingLobbyScreen::Scene, [] {
        BuildRaceScreen<HorseRacingLobbyScreen>(
            "HorseRacingLobby", Kit::UI::LayoutDocument::Load(HorseRacingLobbyScreen::Document));
    });
    Kit::Scenes::Register(
        HorseRacingRaceScreen::Scene,
        [] {
            // Each frame runs the screen, then the presenter, then the race sound (made by the
            // presenter), in the order they were made.
            static const auto document = Kit::UI::LayoutDocument::Parse(HorseRacingRaceScreen::Document(),
                                                                        "UI/HorseRacingRace.layout");
            BuildRaceScreen<HorseRacingRaceScreen>("HorseRacingRace", document, false);
            BuildRaceWorld();
        },
        // The venue's pictures, made a frame each under the loading cover before the switch.
        SurfaceTextures::PreparationSteps());
    Kit::Scenes::Register(HorseRacingResultsScreen::Scene, [] {
        // Parsed at the builder's first run and kept for the process, so a return to the results
        // reuses the same document.
        static const auto document = Kit::UI::LayoutDocument::Parse(HorseRacingResultsScreen::Document(),
                                                                    "UI/HorseRacingResults.layout");
        BuildRaceScreen<HorseRacingResultsScreen>("HorseRacingResults", document);
    });
}

}  // namespace Games::HorseRacing

#include "games/dogracing/presentation/DogRacePresenter.h"

#include <algorithm>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/presentation/DogCameraSet.h"
#include "games/dogracing/presentation/DogRunnerFactories.h"
#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/CrowdReactionPlan.h"
#include "games/racing/presentation/HoofDust.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/presentation/HorseVisualFactory.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RaceAudioMix.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/presentation/RaceShowFrame.h"
#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/RealSky.h"
#include "games/racing/venue/SignAtlas.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"

namespace Games::DogRacing {

using namespace Games::HorseRacing;

DogRacePresenter* DogRacePresenter::Find() {
    return Kit::SceneObject::FindFirstComponent<DogRacePresenter>();
}

void DogRacePresenter::OnCreate() {
    const auto& configuration = RaceSession::Current();
    if (!configuration) return;
    // A round of another game left in the session is no dog race to show.
    if (configuration->GameId() != "dog-racing" || configuration->HorseCount() != DogRacingRules::DogCount) {
        Kit::Log::Warning("DogRacePresenter: the round held is not a dog race");
        return;
    }
    auto result = std::make_shared<const HorseRaceResult>(
        DogRaceSimulator::Simulate(*configuration, RaceSession::Seed()));
    director_ = std::make_unique<RaceDirector>(*configuration, result);
    RaceSession::SetResult(result);
    // A mismatch is kept by LiveRace (and logged); the screens then show the server's order.
    if (LiveRace::Active()) LiveRace::CheckSameRace(result.get());

    path_.emplace(DogTrackBuilder::CreatePath(result->Settings().TrackLength()));
    lanes_.emplace(LanePlan::Build(result.get(), &*path_, LanePlan::Style::Dogs()));

    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld", &Owner());
    RealSky::Apply("SkyNight");
    track_.emplace(DogTrackBuilder::Build(*path_, theme_, world.Transform(), lampMaterial_));
    LightTheSigns();
    BuildDogs(world);
    if (track_->Stand) {
        crowd_ = &CrowdController::Create(*track_->Stand, theme_, world.Transform());
        crowd_->SetPlan(CrowdReactionPlan::Build(*result));
        LightTheStand();
    }
    dust_ = &HoofDust::Create(world, theme_, configuration->HorseCount());
    events_ = RacePresentationEvents::Build(*result);
    audio_ = &RaceAudioManager::Create(world, this, &RaceAudioProfile::Dogs());
    SetUpCamera();
    ApplyFrame(0);
}

void DogRacePresenter::BuildDogs(Kit::SceneObject& world) {
    HorseVisualFactory& factory = DogRunnerFactories::Choose(Owner(), path_->UnitsPerMetre());
    Kit::SceneObject& dogs = Kit::SceneObject::Create("Dogs", &world);
    const RaceConfiguration& configuration = director_->Configuration();
    const bool live = LiveRace::Active();
    const std::vector<int32_t> backed = live ? LiveRace::Backed() : std::vector<int32_t>{};
    const auto& field = configuration.Horses();
    for (size_t i = 0; i < field.size(); ++i) {
        const HorseDefinition& dog = field[i];
        const bool mine = live ? std::find(backed.begin(), backed.end(), dog.Number()) != backed.end()
                               : dog.Number() == configuration.SelectedHorse().Number();
        HorseVisual& visual =
            factory.Create(dog, HorseColors::For(dog.Number()), mine, dogs.Transform(), theme_);
        controllers_.emplace_back(&visual, static_cast<int32_t>(i));
    }
}

void DogRacePresenter::LightTheStand() {
    // The crowd glows faintly so the stand reads under the night sky; the material is the theme's
    // shared crowd material, so every later crowd of this theme keeps it.
    const auto material = RaceMaterials::For(theme_, SurfaceKind::Crowd);
    if (!material) return;
    material->SetTexture("_EmissionMap", CrowdPalette::Texture());
    material->SetColor("_EmissionColor", {0.26f, 0.25f, 0.24f, 1});
}

void DogRacePresenter::LightTheSigns() {
    // The signs are lit boards: shaded by the night alone, the finish gantry's white board reads
    // dark behind its dark letters. The theme's shared sign material, as for the crowd.
    const auto material = RaceMaterials::For(theme_, SurfaceKind::Sign);
    if (!material) return;
    material->SetTexture("_EmissionMap", SignAtlas::Atlas());
    material->SetColor("_EmissionColor", {0.4f, 0.4f, 0.39f, 1});
}

void DogRacePresenter::SetUpCamera() {
    Kit::Gfx::Camera* camera = Kit::Gfx::Camera::Main();
    if (!camera) camera = Kit::SceneObject::FindFirstComponent<Kit::Gfx::Camera>();
    if (!camera) return;
    rig_ = &camera->Owner().FindOrAddComponent<RaceCameraRig>();
    rig_->SetTransitionScale(DogCameraSet::TransitionScale);
    const int32_t count = static_cast<int32_t>(controllers_.size());
    const auto modes = DogCameraSet::CreateModes();
    RaceCameraContext& context = rig_->Setup(*path_, count, &modes, &DogCameraSet::Menu());
    RaceShowFrame::Describe(context, *director_, controllers_, gestures_);
}

void DogRacePresenter::Update() {
    if (!director_) return;
    // Dogs run at the presenter's own pace (the horse show speeds its races up).
    director_->SetPlaybackSpeed(static_cast<double>(playbackSpeed_));
    const float dt = RaceShowFrame::Advance(clock_, *director_, track_ ? &*track_ : nullptr);
    ApplyFrame(dt);
}

void DogRacePresenter::ApplyFrame(float dt) {
    RaceShowFrame::Show({*director_, *path_, *lanes_, controllers_, dust_, crowd_, *events_, rig_, gestures_},
                        dt);
}

}  // namespace Games::DogRacing

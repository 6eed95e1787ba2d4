/*
 * Plays back a dog race whose outcome is settled before the first frame is shown. OnCreate
 * simulates the whole race from the session's configuration and seed, gives the result to a
 * director, and builds the path, lanes, track, dogs, crowd, dust, sound and camera around it.
 * After that, Update moves the director's clock on, and ApplyFrame carries the director's current
 * frame to the dogs, dust, crowd and camera. When OnCreate turns a round down, director_ stays
 * empty and Update does nothing.
 */
#include "games/dogracing/DogRacePresenter.h"

#include <algorithm>

#include "games/dogracing/DogCameraSet.h"
#include "games/dogracing/DogRaceSimulator.h"
#include "games/dogracing/DogRacingRules.h"
#include "games/dogracing/DogRunnerFactories.h"
#include "games/dogracing/DogTrackBuilder.h"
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
#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/RealSky.h"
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
    // The result is shared and read-only: the director, the session and the set-up steps below all
    // work from this one object.
    auto result = std::make_shared<const HorseRaceResult>(
        DogRaceSimulator::Simulate(*configuration, RaceSession::Seed()));
    director_ = std::make_unique<RaceDirector>(*configuration, result);
    RaceSession::SetResult(result);
    // A mismatch is kept by LiveRace (and logged); the screens then show the server's order.
    if (LiveRace::Active()) LiveRace::CheckSameRace(result.get());

    // The lane plan is built from the path, so the path has to be in place first.
    path_.emplace(DogTrackBuilder::CreatePath(result->Settings().TrackLength()));
    lanes_.emplace(LanePlan::Build(result.get(), &*path_, LanePlan::Style::Dogs()));

    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld", &Owner());
    RealSky::Apply("SkyNight");
    track_.emplace(DogTrackBuilder::Build(*path_, theme_, world.Transform(), lampMaterial_));
    BuildDogs(world);
    // A track can come without a stand; crowd_ then stays null and ApplyFrame passes over it.
    if (track_->Stand) {
        crowd_ = &CrowdController::Create(*track_->Stand, theme_, world.Transform());
        crowd_->SetPlan(CrowdReactionPlan::Build(*result));
        LightTheStand();
    }
    dust_ = &HoofDust::Create(world, theme_, configuration->HorseCount());
    events_ = RacePresentationEvents::Build(*result);
    audio_ = &RaceAudioManager::Create(world, this, &RaceAudioProfile::Dogs());
    // Comes after BuildDogs, because the camera set-up counts controllers_ and takes its anchors
    // from their visuals.
    SetUpCamera();
    // Puts the dogs in their opening poses before the first Update. The zero step keeps the
    // countdown and the race events from moving.
    ApplyFrame(0);
}

// Makes one visual and one controller for each dog, in field order. That index ties things
// together later: entry i of controllers_, of the frame's Horses and of the camera's arrays is
// taken to be the same dog.
void DogRacePresenter::BuildDogs(Kit::SceneObject& world) {
    HorseVisualFactory& factory = DogRunnerFactories::Choose(Owner(), path_->UnitsPerMetre());
    Kit::SceneObject& dogs = Kit::SceneObject::Create("Dogs", &world);
    const RaceConfiguration& configuration = director_->Configuration();
    const bool live = LiveRace::Active();
    const std::vector<int32_t> backed = live ? LiveRace::Backed() : std::vector<int32_t>{};
    const auto& field = configuration.Horses();
    for (size_t i = 0; i < field.size(); ++i) {
        const HorseDefinition& dog = field[i];
        // A live race can mark several dogs as the player's, or none: with 3 and 7 backed, both
        // are marked. Offline, only the selected dog is.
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

// Tries the main camera, then whichever camera the scene holds. With neither, rig_ stays null; the
// dogs, dust and crowd still move, but ApplyFrame stops before the events, gestures and camera
// work.
void DogRacePresenter::SetUpCamera() {
    Kit::Gfx::Camera* camera = Kit::Gfx::Camera::Main();
    if (!camera) camera = Kit::SceneObject::FindFirstComponent<Kit::Gfx::Camera>();
    if (!camera) return;
    rig_ = &camera->Owner().FindOrAddComponent<RaceCameraRig>();
    rig_->SetTransitionScale(DogCameraSet::TransitionScale);
    const int32_t count = static_cast<int32_t>(controllers_.size());
    const auto modes = DogCameraSet::CreateModes();
    RaceCameraContext& context = rig_->Setup(*path_, count, &modes, &DogCameraSet::Menu());
    const HorseRaceResult& result = director_->Result();
    context.PlayerLane = director_->LaneOf(director_->PlayerHorse().Number());
    // The camera starts out following the player's own dog.
    context.FollowLane = context.PlayerLane;
    context.WinnerLane = director_->LaneOf(result.Winner().Number());
    context.WinningTime = result.WinningTime();
    context.CloseFinish = RacePresentationEvents::IsCloseFinish(result);
    context.Input = &gestures_;
    // Entry i here and entry i of the context's Horses, filled on each ApplyFrame, must belong to
    // the same dog.
    for (int32_t i = 0; i < count; ++i) {
        HorseVisual& visual = controllers_[static_cast<size_t>(i)].Visual();
        context.CameraRoots[static_cast<size_t>(i)] = visual.CameraRoot();
        context.HeadAnchors[static_cast<size_t>(i)] = visual.HeadCamera();
    }
}

void DogRacePresenter::Update() {
    if (!director_) return;
    // Dogs run at the presenter's own pace (the horse show speeds its races up).
    director_->SetPlaybackSpeed(static_cast<double>(playbackSpeed_));
    // A live race is led by its own elapsed time, while an offline one lets the clock advance by
    // itself. The step that comes back drives everything in ApplyFrame.
    const float dt =
        LiveRace::Active() ? clock_.AdvanceTo(*director_, LiveRace::Elapsed()) : clock_.Advance(*director_);
    // The gates are set after the clock has moved, so they match the frame about to be shown.
    if (track_ && track_->Gates)
        track_->Gates->Apply(director_->Phase(), director_->Lifecycle().PlaybackTime());
    ApplyFrame(dt);
}

// The order matters: the dogs are placed first and their poses written to the camera's context,
// then phase, time and events are added, then the rig ticks, and last the visuals turn to the
// camera.
void DogRacePresenter::ApplyFrame(float dt) {
    const PlaybackFrame& frame = director_->Frame();
    RaceCameraContext* context = rig_ ? rig_->Context() : nullptr;
    for (size_t i = 0; i < controllers_.size(); ++i) {
        const HorseFrame& h = frame.Horses[i];
        const PathSample sample = controllers_[i].Apply(*path_, h, dt, &*lanes_, frame.Time);
        // Dust runs on race time, not screen time: a dt of 0.02 at playback speed 2 counts as
        // 0.04.
        if (dust_)
            dust_->Emit(static_cast<int32_t>(i), sample.Position, sample.Forward, static_cast<float>(h.Speed),
                        h.HasFinished, static_cast<float>(director_->PlaybackSpeed()) * dt);
        if (context)
            context->Horses[i] = HorseWorldPose{
                h.Number, sample.Position, sample.Forward, h.Distance, static_cast<float>(h.Speed), sample.S};
    }
    const double raceTime = director_->Lifecycle().PlaybackTime();
    if (crowd_) crowd_->Tick(raceTime, dt);
    // Without a camera nothing reacts to show events, so the timeline stands still.
    if (!context) return;
    context->Phase = director_->Phase();
    context->RaceTime = raceTime;
    // A step of zero raises nothing new. The countdown is updated in every phase, but race events
    // only while the race is running or finished.
    if (dt > 0) {
        events_->BeginFrame();
        events_->UpdateCountdown(director_->CountdownText());
        if (context->Phase == RacePhase::Running || context->Phase == RacePhase::Finished)
            events_->Update(raceTime);
    }
    context->NewEvents = events_->JustRaised();
    gestures_.Poll();
    rig_->Tick(dt);
    // Read after the tick, so the visuals face the camera where it is now and not where it stood a
    // frame ago.
    const Kit::Quaternion cameraRotation = rig_->Transform().Rotation();
    for (auto& controller : controllers_) controller.Visual().FaceCamera(cameraRotation);
}

}  // namespace Games::DogRacing

#include "games/racing/presentation/HorseRacePresenter.h"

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
#include "games/racing/presentation/RaceCameraKind.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/presentation/RaceShowFrame.h"
#include "games/racing/presentation/RunnerFactories.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "games/racing/venue/RealSky.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {

namespace {

void CollectRenderers(Kit::SceneObject& object, std::vector<Kit::Component*>& into) {
    for (auto* renderer : object.GetComponents<Kit::Gfx::Renderer>()) into.push_back(renderer);
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectRenderers(object.Child(i), into);
}

void CollectJockeys(Kit::SceneObject& object, std::vector<Kit::Component*>& into) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Kit::SceneObject& child = object.Child(i);
        if (child.Name() == "Jockey")
            for (auto* renderer : child.GetComponents<Kit::Gfx::Renderer>()) into.push_back(renderer);
        CollectJockeys(child, into);
    }
}

}  // namespace

std::vector<HorseVisual*> HorseRacePresenter::Visuals() const {
    std::vector<HorseVisual*> visuals;
    visuals.reserve(controllers_.size());
    for (const auto& controller : controllers_) visuals.push_back(&controller.Visual());
    return visuals;
}

HorseRacePresenter* HorseRacePresenter::Find() {
    return Kit::SceneObject::FindFirstComponent<HorseRacePresenter>();
}

void HorseRacePresenter::OnCreate() {
    const auto& configuration = RaceSession::Current();
    if (!configuration) return;
    director_ = RaceDirector::Create(*configuration, RaceSession::Seed());
    const HorseRaceResult& result = director_->Result();
    RaceSession::SetResult(director_->SharedResult());
    // A mismatch is kept by LiveRace (and logged); the screens then show the server's order.
    if (LiveRace::Active()) LiveRace::CheckSameRace(&result);

    path_.emplace(configuration->HorseCount(), result.Settings().TrackLength(), 1.5f,
                  TrackPath::DefaultStraightLength, TrackPath::DefaultTurnRadius, TrackPath::DefaultStartGap);
    lanes_.emplace(LanePlan::Build(&result, &*path_, LanePlan::Style::Horses()));

    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld", &Owner());
    RealSky::Apply("SkyDay");
    track_.emplace(CurvedTrackBuilder::Build(*path_, theme_, world.Transform()));
    BuildRunners(world);
    if (track_->Stand) {
        crowd_ = &CrowdController::Create(*track_->Stand, theme_, world.Transform());
        crowd_->SetPlan(CrowdReactionPlan::Build(result));
    }
    dust_ = &HoofDust::Create(world, theme_, configuration->HorseCount());
    events_ = RacePresentationEvents::Build(result);
    audio_ = &RaceAudioManager::Create(world, this);
    SetUpCamera();
    ApplyFrame(0);
}

void HorseRacePresenter::BuildRunners(Kit::SceneObject& world) {
    HorseVisualFactory* factory = &RunnerFactories::Choose(Owner());
    Kit::SceneObject& horses = Kit::SceneObject::Create("Horses", &world);
    const RaceConfiguration& configuration = director_->Configuration();
    const bool live = LiveRace::Active();
    const std::vector<int32_t> backed = live ? LiveRace::Backed() : std::vector<int32_t>{};
    const auto& field = configuration.Horses();
    for (size_t i = 0; i < field.size(); ++i) {
        const HorseDefinition& horse = field[i];
        const bool mine = live ? std::find(backed.begin(), backed.end(), horse.Number()) != backed.end()
                               : horse.Number() == configuration.SelectedHorse().Number();
        HorseVisual& visual =
            factory->Create(horse, HorseColors::For(horse.Number()), mine, horses.Transform(), theme_);
        controllers_.emplace_back(&visual, static_cast<int32_t>(i));
    }
}

void HorseRacePresenter::SetUpCamera() {
    Kit::Gfx::Camera* camera = Kit::Gfx::Camera::Main();
    if (!camera) camera = Kit::SceneObject::FindFirstComponent<Kit::Gfx::Camera>();
    if (!camera) return;
    rig_ = &camera->Owner().FindOrAddComponent<RaceCameraRig>();
    const int32_t count = static_cast<int32_t>(controllers_.size());
    RaceCameraContext& context = rig_->Setup(*path_, count);
    RaceShowFrame::Describe(context, *director_, controllers_, gestures_);
}

void HorseRacePresenter::Update() {
    if (!director_) return;
    director_->SetPlaybackSpeed(static_cast<double>(playbackSpeed_) * RacePace);
    const float dt = RaceShowFrame::Advance(clock_, *director_, track_ ? &*track_ : nullptr);
    ApplyFrame(dt);
}

void HorseRacePresenter::ApplyFrame(float dt) {
    RaceShowFrame::Show({*director_, *path_, *lanes_, controllers_, dust_, crowd_, *events_, rig_, gestures_},
                        dt);
    if (rig_ && rig_->Context()) HideRiderInJockeyView();
}

void HorseRacePresenter::HideRiderInJockeyView() {
    if (!riderPartsCollected_) {
        riderPartsCollected_ = true;
        for (auto& controller : controllers_) {
            auto& parts = riderParts_.emplace_back();
            HorseVisual& visual = controller.Visual();
            CollectJockeys(visual.Owner(), parts);
            if (auto* label = visual.NumberLabel(); label && label->Owner().Name() == "NumberBadge")
                CollectRenderers(label->Owner(), parts);
        }
    }
    const bool riderView = rig_->ActiveKind() == RaceCameraKind::Jockey;
    const int32_t followed = rig_->Context() ? rig_->Context()->FollowLane : -1;
    for (size_t lane = 0; lane < riderParts_.size(); ++lane) {
        const bool show = !(riderView && static_cast<int32_t>(lane) == followed);
        for (Kit::Component* part : riderParts_[lane])
            if (part->Enabled() != show) part->SetEnabled(show);
    }
}

}  // namespace Games::HorseRacing

/*
 * Builds the race show as a queue of steps and then drives it frame by frame. OnCreate queues the
 * simulation and the plan; the plan queues the rest, and RunNextStep works through the list,
 * either in one loop or from a routine spread over frames. Finish then lets Update through, which
 * advances the clock and passes the built pieces to RaceShowFrame. A null director_ means there is
 * no race to show, and it is tested before a frame uses the path, lanes or events.
 */
#include "games/racing/presentation/RaceShowPresenter.h"

#include <algorithm>
#include <chrono>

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
#include "games/racing/venue/RealSky.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Renderer.h"

namespace Games::HorseRacing {

namespace {

// A staged frame runs steps for about this long (at least one), so the cover keeps moving.
constexpr double StepBudgetMs = 12;

void CollectRenderers(Kit::SceneObject& object, std::vector<Kit::Component*>& into) {
    for (auto* renderer : object.GetComponents<Kit::Gfx::Renderer>()) into.push_back(renderer);
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectRenderers(object.Child(i), into);
}

// Only children are tested by name, not the object passed in. A child named Jockey gives just its
// own renderers; the search goes on below it either way.
void CollectJockeys(Kit::SceneObject& object, std::vector<Kit::Component*>& into) {
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Kit::SceneObject& child = object.Child(i);
        if (child.Name() == "Jockey")
            for (auto* renderer : child.GetComponents<Kit::Gfx::Renderer>()) into.push_back(renderer);
        CollectJockeys(child, into);
    }
}

}  // namespace

std::vector<HorseVisual*> RaceShowPresenter::Visuals() const {
    std::vector<HorseVisual*> visuals;
    visuals.reserve(controllers_.size());
    for (const auto& controller : controllers_) visuals.push_back(&controller.Visual());
    return visuals;
}

float RaceShowPresenter::BuildProgress() const {
    if (ready_) return 1;
    // One is added to the total so the value stays below 1 until Finish: 22 of 22 steps gives
    // 22/23.
    return steps_.empty() ? 0 : static_cast<float>(stepsDone_) / static_cast<float>(steps_.size() + 1);
}

void RaceShowPresenter::OnCreate() {
    const auto& configuration = RaceSession::Current();
    if (!configuration) {
        ready_ = true;  // no round: nothing to build
        return;
    }
    // Copied, because a staged build reads it in a later frame, when the session may hold
    // something else.
    const RaceConfiguration held = *configuration;
    // The round first (the screens wait for its result), then the world a piece at a time.
    steps_.emplace_back([this, held] { Simulate(held); });
    // With no result nothing more is queued, and the build ends ready but empty.
    steps_.emplace_back([this] {
        if (!director_) return;
        Plan(Kit::SceneObject::Create("RaceWorld", &Owner()));
    });
    if (!staged_) {
        // At once: every step, including those the plan adds.
        while (stepsDone_ < steps_.size()) RunNextStep();
        Finish();
        return;
    }
    StartRoutine(BuildOverFrames());
}

Kit::Routine RaceShowPresenter::BuildOverFrames() {
    // Not in the frame that built the scene: it has paid enough.
    co_await Kit::NextFrame();
    using Clock = std::chrono::steady_clock;
    while (stepsDone_ < steps_.size()) {
        const auto start = Clock::now();
        // The time is checked after each step, so the last one may overrun the budget: steps of 5
        // ms run three to a frame, ending at 15.
        do {
            RunNextStep();
        } while (stepsDone_ < steps_.size() &&
                 std::chrono::duration<double, std::milli>(Clock::now() - start).count() < StepBudgetMs);
        co_await Kit::NextFrame();
    }
    Finish();
}

// The count moves on before the step runs. The emptied entry stays in the list, which keeps the
// total for BuildProgress.
void RaceShowPresenter::RunNextStep() {
    // Taken out first: a step may add steps, which moves the list under it.
    const std::function<void()> step = std::move(steps_[stepsDone_++]);
    step();
}

// No result leaves director_, path_ and lanes_ empty together. The path comes before the lanes,
// which are planned from it.
void RaceShowPresenter::Simulate(const RaceConfiguration& configuration) {
    auto result = recipe_.simulate(configuration, RaceSession::Seed());
    if (!result) return;
    director_ = std::make_unique<RaceDirector>(configuration, result);
    RaceSession::SetResult(result);
    // A mismatch is kept by LiveRace (and logged); the screens then show the server's order.
    if (LiveRace::Active()) LiveRace::CheckSameRace(result.get());
    path_.emplace(recipe_.path(configuration, *result));
    lanes_.emplace(LanePlan::Build(result.get(), &*path_, recipe_.lanes));
}

// Applies the sky and asks for the venue at once; the rest is queued and runs after this returns.
// The order of the queue matters: the crowd needs the track info once the venue's steps have
// worked on it, and the camera comes last because it reads the built runners.
void RaceShowPresenter::Plan(Kit::SceneObject& world) {
    RealSky::Apply(recipe_.sky);
    VenueSteps venue = recipe_.venue(*path_, theme_, world.Transform());
    track_.emplace(std::move(venue.info));
    for (VenueStep& step : venue.steps)
        steps_.emplace_back([this, step = std::move(step)] { step(*track_); });
    steps_.emplace_back([this] {
        CountVenue(*track_);
        if (recipe_.venueBuilt) recipe_.venueBuilt(theme_);
    });

    Kit::SceneObject* worldObject = &world;
    controllers_.reserve(director_->Configuration().Horses().size());
    for (size_t lane = 0; lane < director_->Configuration().Horses().size(); ++lane)
        steps_.emplace_back([this, lane, worldObject] { BuildRunner(lane, *worldObject); });

    steps_.emplace_back([this, worldObject] {
        // Asked when the step runs, not when it is queued. Without a stand crowd_ stays null.
        if (!track_->Stand) return;
        crowd_ = &CrowdController::Create(*track_->Stand, theme_, worldObject->Transform());
        crowd_->SetPlan(CrowdReactionPlan::Build(director_->Result()));
        if (recipe_.crowdBuilt) recipe_.crowdBuilt(theme_);
    });
    // events_ must exist before Finish, as ApplyFrame dereferences it untested.
    steps_.emplace_back([this, worldObject] {
        dust_ = &HoofDust::Create(*worldObject, theme_, director_->Configuration().HorseCount());
        events_ = RacePresentationEvents::Build(director_->Result());
    });
    steps_.emplace_back(
        [this, worldObject] { audio_ = &RaceAudioManager::Create(*worldObject, this, recipe_.audio); });
    steps_.emplace_back([this] { SetUpCamera(); });
}

// Relies on the lanes arriving in ascending order from 0, so that a runner's place in controllers_
// is its lane.
void RaceShowPresenter::BuildRunner(size_t lane, Kit::SceneObject& world) {
    // The factory and the group are made once the venue stands, as they always were.
    if (!factory_) {
        factory_ = &recipe_.runners(Owner(), *path_);
        runners_ = &Kit::SceneObject::Create(recipe_.runnersName, &world);
    }
    const RaceConfiguration& configuration = director_->Configuration();
    const HorseDefinition& runner = configuration.Horses()[lane];
    // In a live round each backed number counts as the viewer's, so several runners can be marked;
    // otherwise just the selected one.
    const bool mine = LiveRace::Active() ? std::ranges::count(LiveRace::Backed(), runner.Number()) > 0
                                         : runner.Number() == configuration.SelectedHorse().Number();
    HorseVisual& visual =
        factory_->Create(runner, HorseColors::For(runner.Number()), mine, runners_->Transform(), theme_);
    controllers_.emplace_back(&visual, static_cast<int32_t>(lane));
}

// With no camera in the scene rig_ stays null, and the show goes on without camera or events.
void RaceShowPresenter::SetUpCamera() {
    Kit::Gfx::Camera* camera = Kit::Gfx::Camera::Main();
    if (!camera) camera = Kit::SceneObject::FindFirstComponent<Kit::Gfx::Camera>();
    if (!camera) return;
    rig_ = &camera->Owner().FindOrAddComponent<RaceCameraRig>();
    const int32_t count = static_cast<int32_t>(controllers_.size());
    RaceCameraContext& context =
        recipe_.cameras ? recipe_.cameras(*rig_, *path_, count) : rig_->Setup(*path_, count);
    RaceShowFrame::Describe(context, *director_, controllers_, gestures_);
}

// The zero step places the runners on their lanes before the first Update, without advancing the
// clock.
void RaceShowPresenter::Finish() {
    ready_ = true;
    if (director_) ApplyFrame(0);
}

// Holding the show skips both the clock and the frame, so runners, dust and camera stay as they
// were.
void RaceShowPresenter::Update() {
    if (!ready_ || held_ || !director_) return;
    // Set anew each frame, so a changed speed takes effect at the next one: speed 2 with a pace of
    // 0.5 gives the director 1.
    director_->SetPlaybackSpeed(static_cast<double>(playbackSpeed_) * recipe_.pace);
    const float dt = RaceShowFrame::Advance(clock_, *director_, track_ ? &*track_ : nullptr);
    ApplyFrame(dt);
}

void RaceShowPresenter::ApplyFrame(float dt) {
    RaceShowFrame::Show({*director_, *path_, *lanes_, controllers_, dust_, crowd_, *events_, rig_, gestures_},
                        dt);
    // After Show, so the choice follows the view the rig has just ticked.
    if (recipe_.hidesRider && rig_ && rig_->Context()) HideRiderInRiderView();
}

void RaceShowPresenter::HideRiderInRiderView() {
    // Gathered once, one list per controller, so a list's index is the lane. Renderers added to a
    // runner later are not picked up.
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
        // Worked out for each lane on each call, so a runner hidden before comes back when the
        // view or the followed lane changes. With lane 3 followed in the rider's view only list 3
        // goes off; -1 matches no lane.
        const bool show = !(riderView && static_cast<int32_t>(lane) == followed);
        for (Kit::Component* part : riderParts_[lane])
            if (part->Enabled() != show) part->SetEnabled(show);
    }
}

}  // namespace Games::HorseRacing

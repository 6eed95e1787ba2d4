/*
 * Lets sound code run against the IRacePresenter interface without the race scene. The constructor
 * turns a seed into a director, and the director's finished result into the events and the track
 * path, so they all describe one race. Frame() then carries the director's clock to the countdown,
 * the runners, the events and the crowd. The audio and crowd pointers are borrowed and stay null
 * until a test sets them.
 */
#pragma once
// A presenter for the sound tests: a seeded race's director and show events, no camera, primitive
// runners placed on the track when asked, and a crowd when given; Frame() runs one frame in the
// race scene's order.

#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/RaceDirector.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/HorseVisualController.h"
#include "games/racing/presentation/IRacePresenter.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "games/racing/presentation/RaceAudioManager.h"
#include "games/racing/presentation/RacePresentationEvents.h"
#include "kit/core/SceneObject.h"

namespace Games::HorseRacing::Testing {

class TestPresenter : public IRacePresenter {
public:
    // Needs at least one runner, since field[0] goes into the configuration. Without a world it
    // returns before any runner is built, which leaves Controllers() empty but the director,
    // events and path ready.
    explicit TestPresenter(uint64_t seed, int runners = 6, Kit::SceneObject* world = nullptr) {
        std::vector<HorseDefinition> field;
        for (int i = 0; i < runners; ++i) field.emplace_back(i + 1, "Runner");
        const RaceConfiguration configuration("sound", field, field[0], 0, std::nullopt, "horse-racing");
        director_ = RaceDirector::Create(configuration, RaceSeed(seed));
        events_ = RacePresentationEvents::Build(director_->Result());
        // The track length comes from the director's result, so the path can only be built here.
        // It is filled before the early return, which is what lets Path() dereference it
        // unchecked.
        path_.emplace(runners, director_->Result().Settings().TrackLength());
        if (!world) return;
        Kit::SceneObject& horses = Kit::SceneObject::Create("Horses", world);
        auto& factory = horses.AddComponent<PlaceholderHorseFactory>();
        controllers_.reserve(field.size());
        // Lanes count from 0 but runner numbers and colours from 1, so lane 0 is runner 1 with
        // HorseColors::For(1). Only lane 0 gets the true flag, matching field[0] in the
        // configuration.
        for (int lane = 0; lane < runners; ++lane)
            controllers_.emplace_back(
                &factory.Create(field[static_cast<size_t>(lane)], HorseColors::For(lane + 1), lane == 0,
                                horses.Transform(), nullptr),
                lane);
    }

    RaceDirector* Director() const override { return director_.get(); }
    RaceCameraRig* CameraRig() const override { return nullptr; }
    RacePresentationEvents* Events() const override { return events_.get(); }
    RaceAudioManager* Audio() const override { return audio; }
    CrowdController* Crowd() const override { return crowd; }
    std::span<const HorseVisualController> Controllers() const override { return controllers_; }
    const TrackPath& Path() const { return *path_; }

    // Clock, then events, as the race scene does each frame with a positive step.
    void Frame(float step) {
        director_->Tick(step);
        events_->BeginFrame();
        events_->UpdateCountdown(director_->CountdownText());
        // Phase and time are read after Tick, so everything below works from the new frame and not
        // the last one.
        const RacePhase phase = director_->Phase();
        const double time = director_->Lifecycle().PlaybackTime();
        // Bounded by the controllers and not the field, so nothing is posed when no world was
        // given.
        for (size_t lane = 0; lane < controllers_.size(); ++lane)
            controllers_[lane].Apply(*path_, director_->Frame().Horses[lane], step);
        if (phase == RacePhase::Running || phase == RacePhase::Finished) events_->Update(time);
        // Unlike the events, the crowd is ticked in each phase: outside Running and Finished it
        // gets time 0 but still the real step.
        if (crowd) crowd->Tick(phase == RacePhase::Running || phase == RacePhase::Finished ? time : 0, step);
    }

    // Neither pointer is owned here; the test must keep the objects alive for as long as frames
    // are run.
    RaceAudioManager* audio = nullptr;
    CrowdController* crowd = nullptr;

private:
    std::unique_ptr<RaceDirector> director_;
    std::unique_ptr<RacePresentationEvents> events_;
    std::optional<TrackPath> path_;
    std::vector<HorseVisualController> controllers_;
};

}  // namespace Games::HorseRacing::Testing

/*
 * Plays back a race whose outcome is fixed before the first tick: a tick moves the lifecycle's
 * clock, and the frame is evaluated anew from that time. Leader and order come from the current
 * frame, while the winner and finish order come from the result and are withheld until playback
 * has got that far. Runners are found by number through an index into the configuration's field,
 * which is also their lane.
 */
#include "games/racing/engine/RaceDirector.h"

#include <stdexcept>

namespace Games::HorseRacing {

namespace {

const std::shared_ptr<const HorseRaceResult>& Required(const std::shared_ptr<const HorseRaceResult>& result) {
    // Stops a null here because the initializers that follow dereference result_.
    if (!result) throw std::invalid_argument("result");
    return result;
}

}  // namespace

std::unique_ptr<RaceDirector> RaceDirector::Create(const RaceConfiguration& configuration, RaceSeed seed,
                                                   const std::optional<SimulationSettings>& settings) {
    auto result =
        std::make_shared<const HorseRaceResult>(HorseRaceSimulator::Simulate(configuration, seed, settings));
    return std::make_unique<RaceDirector>(configuration, std::move(result));
}

// Members are built in declaration order: configuration_ and result_ must stay ahead of the
// playback, lifecycle, layout and frame that read them.
RaceDirector::RaceDirector(RaceConfiguration configuration, std::shared_ptr<const HorseRaceResult> result,
                           std::optional<TrackLayout> layout)
    : configuration_(std::move(configuration)),
      result_(Required(result)),
      playback_(result_),
      lifecycle_(result_->Duration()),
      layout_(layout ? *layout
                     : TrackLayout(configuration_.HorseCount(), result_->Settings().TrackLength(),
                                   TrackLayout::DefaultVisualLength, TrackLayout::DefaultLaneWidth,
                                   TrackLayout::DefaultRunOutLength)),
      frame_(playback_.CreateFrame()) {
    const auto& horses = configuration_.Horses();
    // emplace keeps the first entry, so a number occurring twice resolves to its earlier place in
    // the field.
    for (size_t i = 0; i < horses.size(); ++i) byNumber_.emplace(horses[i].Number(), i);
    playback_.Evaluate(0, frame_);
}

void RaceDirector::Tick(double deltaSeconds) {
    // Set before the update so that a changed speed already applies to this tick.
    lifecycle_.SetRunningScale(playbackSpeed_);
    lifecycle_.Update(deltaSeconds);
    playback_.Evaluate(lifecycle_.PlaybackTime(), frame_);
}

const HorseDefinition* RaceDirector::Leader() const {
    return frame_.Order.empty() ? nullptr : HorseByNumber(frame_.Order.front());
}

bool RaceDirector::WinnerDeclared() const {
    const RacePhase phase = Phase();
    // The winner can be named while others are still running, before DisplayedFinishOrder returns
    // anything.
    return (phase == RacePhase::Running || phase == RacePhase::Finished) &&
           lifecycle_.PlaybackTime() >= result_->WinningTime();
}

std::optional<HorseDefinition> RaceDirector::DisplayedWinner() const {
    if (!WinnerDeclared()) return std::nullopt;
    return result_->Winner();
}

const std::vector<HorseFinish>* RaceDirector::DisplayedFinishOrder() const {
    // Points into the shared result, so it stays valid only while the director or another holder
    // keeps that result.
    return ResultsReady() ? &result_->FinishOrder() : nullptr;
}

int32_t RaceDirector::PlayerPosition() const {
    const int32_t number = PlayerHorse().Number();
    for (size_t i = 0; i < frame_.Order.size(); ++i) {
        // With an order of 4, 2, 7 and runner 7 selected, the place is 3.
        if (frame_.Order[i] == number) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

const HorseDefinition* RaceDirector::HorseByNumber(int32_t number) const {
    const auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : &configuration_.Horses()[it->second];
}

int32_t RaceDirector::LaneOf(int32_t number) const {
    const auto it = byNumber_.find(number);
    if (it == byNumber_.end()) {
        // Throws where HorseByNumber returns null, since 0 is a real lane and could not signal an
        // unknown number.
        throw std::invalid_argument("Horse " + std::to_string(number) + " is not in this race.");
    }
    return static_cast<int32_t>(it->second);
}

}  // namespace Games::HorseRacing

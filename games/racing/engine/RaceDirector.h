#pragma once
// One race's playback: the simulated result, its lifecycle and frames, and the straight-track
// layout. The presenter ticks it through RaceClock; the race screen reads phase, countdown,
// leader, order and winner from it.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceLifecycle.h"
#include "games/racing/engine/RacePlayback.h"
#include "games/racing/engine/TrackLayout.h"

namespace Games::HorseRacing {

class RaceDirector {
public:
    // Simulates the race (absent settings: those of the configuration's game) and plays it on
    // the default layout.
    static std::unique_ptr<RaceDirector> Create(
        const RaceConfiguration& configuration, RaceSeed seed,
        const std::optional<SimulationSettings>& settings = std::nullopt);

    // std::invalid_argument "result" when none. Absent layout: one lane per runner, the result's
    // track length, 400 units long, lanes 1.5 wide, a run-out of 30. The frame shows time 0.
    RaceDirector(RaceConfiguration configuration, std::shared_ptr<const HorseRaceResult> result,
                 std::optional<TrackLayout> layout = std::nullopt);

    // Playback speed into the lifecycle, the lifecycle on by deltaSeconds, the frame at its time.
    void Tick(double deltaSeconds);

    const RaceConfiguration& Configuration() const { return configuration_; }
    const HorseRaceResult& Result() const { return *result_; }
    const std::shared_ptr<const HorseRaceResult>& SharedResult() const { return result_; }
    const RacePlayback& Playback() const { return playback_; }
    const RaceLifecycle& Lifecycle() const { return lifecycle_; }
    const TrackLayout& Layout() const { return layout_; }
    const PlaybackFrame& Frame() const { return frame_; }
    double PlaybackSpeed() const { return playbackSpeed_; }
    void SetPlaybackSpeed(double speed) { playbackSpeed_ = speed; }

    RacePhase Phase() const { return lifecycle_.Phase(); }
    std::string CountdownText() const { return lifecycle_.CountdownText(); }
    bool ResultsReady() const { return Phase() == RacePhase::Finished; }
    // The runner first in the frame's order (none before any order exists).
    const HorseDefinition* Leader() const;
    const std::vector<int32_t>& CurrentOrder() const { return frame_.Order; }
    // Running or Finished and the winning time reached.
    bool WinnerDeclared() const;
    std::optional<HorseDefinition> DisplayedWinner() const;
    // The finish order once Finished, else none.
    const std::vector<HorseFinish>* DisplayedFinishOrder() const;
    const HorseDefinition& PlayerHorse() const { return configuration_.SelectedHorse(); }
    bool IsPlayerHorse(int32_t number) const { return PlayerHorse().Number() == number; }
    // 1-based place of the selected runner in the frame's order, 0 when absent.
    int32_t PlayerPosition() const;
    const HorseDefinition* HorseByNumber(int32_t number) const;
    // Index in the configuration's field. std::invalid_argument "Horse {n} is not in this race."
    int32_t LaneOf(int32_t number) const;

private:
    RaceConfiguration configuration_;
    std::shared_ptr<const HorseRaceResult> result_;
    RacePlayback playback_;
    RaceLifecycle lifecycle_;
    TrackLayout layout_;
    PlaybackFrame frame_;
    double playbackSpeed_ = 1;
    std::map<int32_t, size_t> byNumber_;
};

}  // namespace Games::HorseRacing

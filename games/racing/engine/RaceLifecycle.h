#pragma once
// The phases of one race's show and its playback time: Ready (1 s), Countdown (3 s), Running
// until the playback time reaches the race's duration, then Finished, never backwards.

#include <string>

namespace Games::HorseRacing {

enum class RacePhase : int32_t { Ready = 0, Countdown = 1, Running = 2, Finished = 3 };

class RaceLifecycle {
public:
    static constexpr double ReadySeconds = 1.0;
    static constexpr double CountdownSeconds = 3.0;
    static constexpr double GoDisplaySeconds = 1.0;

    // std::out_of_range "raceDuration" unless the duration is above 0.
    explicit RaceLifecycle(double raceDuration);

    // Ready and Countdown take clock seconds whatever the scale; left-over time carries into the
    // next phase; Running and Finished add seconds × RunningScale to the playback time.
    void Update(double seconds);

    RacePhase Phase() const { return phase_; }
    double RunningScale() const { return runningScale_; }
    void SetRunningScale(double scale) { runningScale_ = scale; }
    // Race seconds played; not capped at the duration (runners pulling up are still shown).
    double PlaybackTime() const { return playbackTime_; }
    double RaceDuration() const { return duration_; }
    // "3", "2", "1" in the countdown; "GO!" for the first race second; otherwise empty.
    std::string CountdownText() const;

private:
    double duration_;
    double phaseTime_ = 0;
    RacePhase phase_ = RacePhase::Ready;
    double runningScale_ = 1;
    double playbackTime_ = 0;
};

}  // namespace Games::HorseRacing

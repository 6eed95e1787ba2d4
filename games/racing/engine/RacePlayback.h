#pragma once
// Frames of a finished simulation at any playback time: distances on the cubic Hermite curve
// between snapshots (speeds as slopes), speed and energy linear, and a pull-up after the last
// snapshot. A runner crosses the line on screen exactly at its simulated finish time.

#include <cstdint>
#include <memory>
#include <vector>

#include "games/racing/engine/RaceResult.h"

namespace Games::HorseRacing {

struct HorseFrame {
    int32_t Number = 0;
    double Distance = 0;
    double Speed = 0;
    double Energy = 0;
    int32_t Position = 0;
    bool HasFinished = false;
};

// Made once and overwritten in place on every evaluation.
struct PlaybackFrame {
    double Time = 0;
    std::vector<HorseFrame> Horses;  // field order
    std::vector<int32_t> Order;      // leader first; empty until evaluated
};

class RacePlayback {
public:
    static constexpr double LineEpsilon = 1e-6;

    // std::invalid_argument "result" when none.
    explicit RacePlayback(std::shared_ptr<const HorseRaceResult> result);

    PlaybackFrame CreateFrame() const;
    // std::invalid_argument "Frame has the wrong number of horses." for a frame of another size.
    void Evaluate(double time, PlaybackFrame& frame) const;
    PlaybackFrame Evaluate(double time) const;

    double Duration() const { return result_->Duration(); }
    // Time for the fastest runner of the last snapshot to stop, plus any snapshot time past the
    // duration.
    double SettleDuration() const { return settleDuration_; }
    int32_t HorseCount() const { return horseCount_; }
    const HorseRaceResult& Result() const { return *result_; }

private:
    std::shared_ptr<const HorseRaceResult> result_;
    double length_;
    int32_t horseCount_;
    std::vector<double> finishTimes_;  // field order
    double settleDuration_;
};

}  // namespace Games::HorseRacing

#pragma once
// Where across the track every runner runs at every moment of a race, decided once before
// playback from the simulated result alone: runners leave their lanes, drift to a preferred line
// near the rail, wander a little, steer round runners ahead, give way to faster runners from
// behind, keep clear of runners alongside and fan out in the final stretch. Its own seeded stream
// and single-precision arithmetic in a fixed order make every device show the same lines.
//
// Runner index = lane = the runner's place in each snapshot's list (the configuration order).
// Offsets are from the track centreline in scene units, positive outward.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "games/racing/engine/RaceResult.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class LanePlan {
public:
    static constexpr uint64_t LaneStream = 109029;
    static constexpr int32_t SubSteps = 5;
    // Shares of the race distance (progress is a double).
    static constexpr double SettleFraction = 0.04;
    static constexpr double FanOutFraction = 0.8;

    // How a kind of runner moves sideways; constructed with the horse values.
    struct Style {
        float BodyLength = 3.4f;
        float Clearance = 1.3f;
        float MaxLateralSpeed = 0.75f;
        float MaxLateralAcceleration = 0.8f;
        float Gain = 0.9f;
        float WideFraction = 3.2f;
        float WanderLanes = 0.3f;
        float FanOutLanes = 1.2f;

        static Style Horses() { return {}; }
        static Style Dogs() { return {1.9f, 0.95f, 0.65f, 0.9f, 1.0f, 3.6f, 0.35f, 1.0f}; }
    };

    // std::invalid_argument "result" or "path" when missing; std::logic_error for a result
    // without snapshots. Absent style: the horses'.
    static LanePlan Build(const HorseRaceResult* result, const TrackPath* path,
                          std::optional<Style> style = std::nullopt);

    int32_t RunnerCount() const { return runners_; }
    // On the Hermite curve through the snapshots, with their central-difference slopes.
    float OffsetAt(int32_t runner, double time, float& lateralSpeed) const;
    float StartOffset(int32_t runner) const { return start_[static_cast<size_t>(runner)]; }

    // The planned values themselves, per snapshot.
    int32_t SnapshotCount() const { return static_cast<int32_t>(times_.size()); }
    double TimeOf(int32_t snapshot) const { return times_[static_cast<size_t>(snapshot)]; }
    float X(int32_t snapshot, int32_t runner) const { return x_[Index(snapshot, runner)]; }
    float Vx(int32_t snapshot, int32_t runner) const { return vx_[Index(snapshot, runner)]; }

    // Whether no other runner within 1.2 body lengths along the track is nearer than Clearance
    // to the line.
    static bool LineFree(int32_t self, float line, std::span<const float> s, std::span<const float> x,
                         int32_t n, const Style& style);
    // The smallest lateral distance from the line to another runner within 1.2 body lengths
    // along the track; the largest float when there is none.
    static float Room(int32_t self, float line, std::span<const float> s, std::span<const float> x, int32_t n,
                      const Style& style);
    static float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }

private:
    LanePlan() = default;
    size_t Index(int32_t snapshot, int32_t runner) const {
        return static_cast<size_t>(snapshot) * static_cast<size_t>(runners_) + static_cast<size_t>(runner);
    }

    int32_t runners_ = 0;
    std::vector<double> times_;
    std::vector<float> x_, vx_;  // snapshot-major
    std::vector<float> start_;
};

}  // namespace Games::HorseRacing

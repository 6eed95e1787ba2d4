#pragma once
// The crowd's reaction timeline of one simulated race: the start, big overtakes, the final sprint,
// a close finish, the finish and the winner, each with a rise-and-fall envelope. The crowd's
// excitement, the show events and the crowd's sound all follow it.

#include <cstdint>
#include <optional>
#include <vector>

#include "games/racing/engine/RaceResult.h"

namespace Games::HorseRacing {

enum class CrowdReactionKind : int32_t {
    RaceStart = 0,
    MajorOvertake = 1,
    FinalSprint = 2,
    CloseFinish = 3,
    Finish = 4,
    Winner = 5,
};

struct CrowdReaction {
    CrowdReaction(CrowdReactionKind kind, double time, double duration, float intensity)
        : Kind(kind), Time(time), Duration(duration), Intensity(intensity) {}

    CrowdReactionKind Kind;
    double Time;      // race seconds
    double Duration;  // seconds
    float Intensity;  // 0 to 1

    bool operator==(const CrowdReaction&) const = default;
};

class CrowdReactionPlan {
public:
    static constexpr double CloseFinishGap = 0.3;
    static constexpr double MajorOvertakeAfter = 0.1;  // a share of the winning time

    static CrowdReactionPlan Build(const HorseRaceResult& result);
    // At least two finishers and the second less than CloseFinishGap behind the winner.
    static bool IsCloseFinish(const HorseRaceResult& result);

    const std::vector<CrowdReaction>& Reactions() const { return reactions_; }
    // The largest level of the reactions running at that race time; 0 when none runs.
    float IntensityAt(double time) const;
    // The first running reaction with the largest intensity.
    std::optional<CrowdReaction> ActiveAt(double time) const;

private:
    std::vector<CrowdReaction> reactions_;
};

}  // namespace Games::HorseRacing

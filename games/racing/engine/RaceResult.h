#pragma once
// What a simulated race leaves behind: snapshots of the field, race events, the finish order and
// the result that playback, cameras, crowd and settlement read.

#include <cstdint>
#include <vector>

#include "games/racing/engine/HorseAttributes.h"
#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/engine/RaceSeed.h"
#include "games/racing/engine/SimulationSettings.h"

namespace Games::HorseRacing {

// One runner in one snapshot.
struct HorseSnapshot {
    int32_t HorseNumber = 0;
    double Distance = 0;
    double Speed = 0;
    double Energy = 0;
    int32_t Position = 0;
    bool HasFinished = false;

    bool operator==(const HorseSnapshot&) const = default;
};

// The field at one moment: runners in field order, the order as numbers, leader first.
struct RaceSnapshot {
    double Time = 0;
    std::vector<HorseSnapshot> Horses;
    std::vector<int32_t> Order;

    bool operator==(const RaceSnapshot&) const = default;
};

enum class RaceEventType : int32_t { LeadChange = 0, Stumble = 1, SlowDip = 2, SprintStart = 3, Finish = 4 };

// LeadChange: end of step, new leader, its distance, the previous leader's number.
// Stumble, SlowDip, SprintStart: start of step, runner, its distance then, the multiplier or bonus.
// Finish: interpolated finish time, runner, track length, finishing position.
struct RaceEvent {
    double Time = 0;
    RaceEventType Type = RaceEventType::LeadChange;
    int32_t HorseNumber = 0;
    double Distance = 0;
    double Value = 0;

    bool operator==(const RaceEvent&) const = default;
};

struct HorseFinish {
    HorseDefinition Horse;
    int32_t Position = 0;
    double FinishTime = 0;
    HorseAttributes Attributes;

    bool operator==(const HorseFinish&) const = default;
};

class HorseRaceResult {
public:
    HorseRaceResult(RaceSeed seed, SimulationSettings settings, std::vector<HorseFinish> finishOrder,
                    std::vector<HorseAttributes> attributes, double duration,
                    std::vector<RaceSnapshot> snapshots, std::vector<RaceEvent> events)
        : seed_(seed),
          settings_(settings),
          finishOrder_(std::move(finishOrder)),
          attributes_(std::move(attributes)),
          duration_(duration),
          snapshots_(std::move(snapshots)),
          events_(std::move(events)) {}

    RaceSeed Seed() const { return seed_; }
    const SimulationSettings& Settings() const { return settings_; }
    // Winner first; never empty.
    const std::vector<HorseFinish>& FinishOrder() const { return finishOrder_; }
    // In field order.
    const std::vector<HorseAttributes>& Attributes() const { return attributes_; }
    // The largest finish time.
    double Duration() const { return duration_; }
    // In time order: 0, every snapshot interval, and the completion step.
    const std::vector<RaceSnapshot>& Snapshots() const { return snapshots_; }
    // In the order produced (not strictly by time).
    const std::vector<RaceEvent>& Events() const { return events_; }
    const HorseDefinition& Winner() const { return finishOrder_.front().Horse; }
    double WinningTime() const { return finishOrder_.front().FinishTime; }

    bool operator==(const HorseRaceResult&) const = default;

private:
    RaceSeed seed_;
    SimulationSettings settings_;
    std::vector<HorseFinish> finishOrder_;
    std::vector<HorseAttributes> attributes_;
    double duration_;
    std::vector<RaceSnapshot> snapshots_;
    std::vector<RaceEvent> events_;
};

}  // namespace Games::HorseRacing

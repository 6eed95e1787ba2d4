#pragma once
// What a simulated race leaves behind: snapshots of the field, race events, the finish order and
// the result that playback, cameras, crowd and settlement read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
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

// The field at one moment, read from its race's snapshot list: runners in field order, the order
// as numbers, leader first.
struct RaceSnapshot {
    double Time = 0;
    std::span<const HorseSnapshot> Horses;
    std::span<const int32_t> Order;

    bool operator==(const RaceSnapshot& other) const {
        return Time == other.Time && std::ranges::equal(Horses, other.Horses) &&
               std::ranges::equal(Order, other.Order);
    }
};

// A race's snapshots in time order, kept flat (the times, then every snapshot's runners and order
// back to back, the same runner count each), so a race's snapshots take a few allocations whatever
// their count. Read like a list of RaceSnapshot; the snapshots handed out read the list's storage.
class RaceSnapshotList {
public:
    class Iterator {
    public:
        using value_type = RaceSnapshot;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const RaceSnapshotList* list, size_t index) : list_(list), index_(index) {}
        RaceSnapshot operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const RaceSnapshotList* list_ = nullptr;
        size_t index_ = 0;
    };

    RaceSnapshotList() = default;
    explicit RaceSnapshotList(size_t runners) : runners_(runners) {}

    void Reserve(size_t snapshots) {
        times_.reserve(snapshots);
        horses_.reserve(snapshots * runners_);
        order_.reserve(snapshots * runners_);
    }
    // Throws std::invalid_argument unless both lists hold the runner count.
    void Add(double time, std::span<const HorseSnapshot> horses, std::span<const int32_t> order) {
        if (horses.size() != runners_ || order.size() != runners_)
            throw std::invalid_argument("A snapshot needs one entry per runner.");
        times_.push_back(time);
        horses_.insert(horses_.end(), horses.begin(), horses.end());
        order_.insert(order_.end(), order.begin(), order.end());
    }

    size_t RunnerCount() const { return runners_; }
    size_t size() const { return times_.size(); }
    bool empty() const { return times_.empty(); }
    RaceSnapshot operator[](size_t i) const {
        return {
            times_[i], {horses_.data() + i * runners_, runners_}, {order_.data() + i * runners_, runners_}};
    }
    RaceSnapshot front() const { return (*this)[0]; }
    RaceSnapshot back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    bool operator==(const RaceSnapshotList&) const = default;

private:
    size_t runners_ = 0;
    std::vector<double> times_;
    std::vector<HorseSnapshot> horses_;
    std::vector<int32_t> order_;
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
                    std::vector<HorseAttributes> attributes, double duration, RaceSnapshotList snapshots,
                    std::vector<RaceEvent> events)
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
    const RaceSnapshotList& Snapshots() const { return snapshots_; }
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
    RaceSnapshotList snapshots_;
    std::vector<RaceEvent> events_;
};

}  // namespace Games::HorseRacing

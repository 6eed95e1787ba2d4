#pragma once
// Track length, time step, snapshot interval and time limit of one simulated race.

#include <cstdint>
#include <string_view>

namespace Games::HorseRacing {

class SimulationSettings {
public:
    static constexpr double DefaultTrackLength = 1000;
    static constexpr double HorseTrackLength = 680;
    static constexpr double DogTrackLength = 390;
    static constexpr double DefaultTimeStep = 0.05;
    static constexpr double DefaultSnapshotInterval = 0.25;
    static constexpr double DefaultMaxSeconds = 240;

    // Every value must be above 0: std::out_of_range otherwise, checked in argument order.
    explicit SimulationSettings(double trackLength = DefaultTrackLength, double timeStep = DefaultTimeStep,
                                double snapshotInterval = DefaultSnapshotInterval,
                                double maxSeconds = DefaultMaxSeconds);

    static const SimulationSettings& Default();
    static const SimulationSettings& Horse();
    static const SimulationSettings& Dog();
    // Dog for "dog-racing", Horse for anything else.
    static const SimulationSettings& For(std::string_view gameId);

    double TrackLength() const { return trackLength_; }
    double TimeStep() const { return timeStep_; }
    double SnapshotInterval() const { return snapshotInterval_; }
    double MaxSeconds() const { return maxSeconds_; }
    // max(1, SnapshotInterval / TimeStep rounded half to even).
    int32_t StepsPerSnapshot() const { return stepsPerSnapshot_; }

    bool operator==(const SimulationSettings&) const = default;

private:
    double trackLength_, timeStep_, snapshotInterval_, maxSeconds_;
    int32_t stepsPerSnapshot_;
};

}  // namespace Games::HorseRacing

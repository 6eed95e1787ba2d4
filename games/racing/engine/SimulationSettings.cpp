/*
 * Checks the measures of a simulated race and derives how many time steps pass between two
 * snapshots. The shared presets are built on first use and differ only in track length; For picks
 * one by game id.
 */
#include "games/racing/engine/SimulationSettings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Games::HorseRacing {

namespace {

double Positive(double value, const char* message) {
    // The comparison is negated so that NaN is refused too.
    if (!(value > 0)) throw std::out_of_range(message);
    return value;
}

}  // namespace

SimulationSettings::SimulationSettings(double trackLength, double timeStep, double snapshotInterval,
                                       double maxSeconds)
    : trackLength_(Positive(trackLength, "Track length must be positive.")),
      timeStep_(Positive(timeStep, "Time step must be positive.")),
      snapshotInterval_(Positive(snapshotInterval, "Snapshot interval must be positive.")),
      maxSeconds_(Positive(maxSeconds, "Max seconds must be positive.")) {
    // nearbyint rounds halves to even in the default rounding mode; exact, no libm variance.
    const double steps = std::nearbyint(snapshotInterval_ / timeStep_);
    // The upper limit is tested before the cast, which is undefined for a double beyond the range
    // of int32_t. An interval of 0.25 with a step of 0.05 gives 5; 0.01 with 0.05 rounds to 0 and
    // is raised to 1.
    stepsPerSnapshot_ = steps >= 2147483647.0 ? 2147483647 : std::max(1, static_cast<int32_t>(steps));
}

const SimulationSettings& SimulationSettings::Default() {
    static const SimulationSettings settings(DefaultTrackLength);
    return settings;
}

const SimulationSettings& SimulationSettings::Horse() {
    static const SimulationSettings settings(HorseTrackLength);
    return settings;
}

const SimulationSettings& SimulationSettings::Dog() {
    static const SimulationSettings settings(DogTrackLength);
    return settings;
}

const SimulationSettings& SimulationSettings::For(std::string_view gameId) {
    return gameId == "dog-racing" ? Dog() : Horse();
}

}  // namespace Games::HorseRacing

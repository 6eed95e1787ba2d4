/*
 * Turns race distances and lane numbers into scene coordinates. The constructor checks its input
 * and fixes one units-per-metre ratio, which later distance conversions reuse.
 */
#include "games/racing/engine/TrackLayout.h"

#include <stdexcept>

namespace Games::HorseRacing {

TrackLayout::TrackLayout(int32_t laneCount, double simulationLength, float visualLength, float laneWidth,
                         float runOutLength)
    : laneCount_(laneCount),
      simulationLength_(simulationLength),
      visualLength_(visualLength),
      laneWidth_(laneWidth),
      runOutLength_(runOutLength) {
    if (laneCount <= 0) throw std::out_of_range("At least one lane is needed.");
    // The negated comparison also refuses NaN, which a plain test for zero or less would let
    // through to the division below.
    if (!(simulationLength > 0)) throw std::out_of_range("simulationLength");
    if (!(visualLength > 0)) throw std::out_of_range("visualLength");
    if (!(laneWidth > 0)) throw std::out_of_range("laneWidth");
    unitsPerMetre_ = static_cast<float>(static_cast<double>(visualLength) / simulationLength);
}

// Not clamped: 1000 m drawn over 400 units puts 1010 m at z = 404, in the run-out.
float TrackLayout::DistanceToZ(double simulatedDistance) const {
    return static_cast<float>(static_cast<double>(unitsPerMetre_) * simulatedDistance + StartZ());
}

float TrackLayout::LaneX(int32_t laneIndex) const {
    if (laneIndex < 0 || laneIndex >= laneCount_) throw std::out_of_range("laneIndex");
    // With 4 lanes of 1.5 units the middle index is 1.5, so lane 0 lies at -2.25 and lane 3 at
    // 2.25.
    return (static_cast<float>(laneIndex) - static_cast<float>(laneCount_ - 1) * 0.5f) * laneWidth_;
}

}  // namespace Games::HorseRacing

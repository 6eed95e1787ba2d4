#pragma once
// The straight-track layout of one race: lanes across, simulated metres mapped onto scene units
// along z from the start (z = 0) to the finish and the run-out beyond it.

#include <cstdint>

namespace Games::HorseRacing {

class TrackLayout {
public:
    static constexpr float DefaultVisualLength = 400;
    static constexpr float DefaultLaneWidth = 1.5f;
    static constexpr float DefaultRunOutLength = 30;
    // The runner's body centre sits this far behind its nose.
    static constexpr float NoseToCenter = 1.8f;

    // std::out_of_range for lanes, lengths or lane width not above 0, checked in that order;
    // the run-out is not checked.
    TrackLayout(int32_t laneCount, double simulationLength, float visualLength = DefaultVisualLength,
                float laneWidth = DefaultLaneWidth, float runOutLength = DefaultRunOutLength);

    int32_t LaneCount() const { return laneCount_; }
    float LaneWidth() const { return laneWidth_; }
    double SimulationLength() const { return simulationLength_; }
    float VisualLength() const { return visualLength_; }
    float RunOutLength() const { return runOutLength_; }

    float StartZ() const { return 0; }
    float FinishZ() const { return visualLength_; }
    float EndZ() const { return visualLength_ + runOutLength_; }
    float UnitsPerMetre() const { return unitsPerMetre_; }
    float TrackWidth() const { return laneWidth_ * static_cast<float>(laneCount_); }

    float DistanceToZ(double simulatedDistance) const;
    float HorseCenterZ(double simulatedDistance) const {
        return DistanceToZ(simulatedDistance) - NoseToCenter;
    }
    // Lanes centred on the track axis, lane 0 on the negative side. std::out_of_range "laneIndex".
    float LaneX(int32_t laneIndex) const;

private:
    int32_t laneCount_;
    double simulationLength_;
    float visualLength_;
    float laneWidth_;
    float runOutLength_;
    float unitsPerMetre_;
};

}  // namespace Games::HorseRacing

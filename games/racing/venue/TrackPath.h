#pragma once
// The oval race track: two straights joined by two half-circle turns, lanes side by side, the
// finish line in the middle of the home straight and the start StartGap beyond it. Maps a runner's
// simulated metres and a sideways offset to a scene point, a direction of travel and a rotation.
//
// Scene frame: the track lies in y = 0, centred on the origin. Arc positions run along the
// centreline from (-a/2, 0, -R), the start of the home straight (+x), round the right-hand turn,
// back along z = R (-x) and round the left-hand turn. Right(f) points away from the infield, so
// positive offsets lie outside the centreline. Derived values are single precision.

#include <cstdint>

#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

struct PathSample {
    PathSample(Kit::Vector3 position, Kit::Vector3 forward, double progress, float s);

    Kit::Vector3 Position;
    Kit::Vector3 Forward;
    // Turns +z onto Forward with world up.
    Kit::Quaternion Rotation;
    // Simulated distance / SimulationLength, not clamped.
    double Progress;
    // The arc position sampled, as computed (not wrapped).
    float S;
};

class TrackPath {
public:
    static constexpr float DefaultStraightLength = 100;
    static constexpr float DefaultTurnRadius = 40;
    static constexpr float DefaultStartGap = 25;
    static constexpr float Pi = 3.1415927f;
    static constexpr float TwoPi = 6.2831855f;

    // std::out_of_range at the first bad argument, in the order of the parameters, naming it
    // ("laneCount", "turnRadius" and "startGap" carry a sentence instead).
    explicit TrackPath(int32_t laneCount, double simulationLength = 1000, float laneWidth = 1.5f,
                       float straightLength = DefaultStraightLength, float turnRadius = DefaultTurnRadius,
                       float startGap = DefaultStartGap);

    int32_t LaneCount() const { return laneCount_; }
    float LaneWidth() const { return laneWidth_; }
    double SimulationLength() const { return simulationLength_; }
    float StraightLength() const { return straightLength_; }
    float TurnRadius() const { return turnRadius_; }
    float StartGap() const { return startGap_; }

    float LapLength() const { return 2 * straightLength_ + TwoPi * turnRadius_; }
    float FinishS() const { return straightLength_ / 2; }
    float StartS() const { return straightLength_ / 2 + startGap_; }
    // The race distance in scene units: the rest of the lap after the start gap.
    float RaceLength() const { return LapLength() - startGap_; }
    float UnitsPerMetre() const {
        return static_cast<float>(static_cast<double>(RaceLength()) / simulationLength_);
    }
    float TrackWidth() const { return laneWidth_ * static_cast<float>(laneCount_); }

    // Lane 0 is innermost (most negative). std::out_of_range "lane" outside 0..LaneCount-1.
    float LaneOffset(int32_t lane) const;
    // The centreline at any arc position (wrapped onto the lap).
    void Centerline(float s, Kit::Vector3& position, Kit::Vector3& forward) const;
    static Kit::Vector3 Right(Kit::Vector3 forward) { return {forward.z, 0, -forward.x}; }
    Kit::Vector3 PointAtS(float s, float offset) const;
    Kit::Vector3 ForwardAtS(float s) const;
    double ProgressOf(double simulatedDistance) const { return simulatedDistance / simulationLength_; }
    // Arc position of a runner's nose.
    float NoseS(double simulatedDistance) const;
    // A point of the lane at a fraction of the race, without the nose-to-centre correction.
    Kit::Vector3 PointAtProgress(int32_t lane, double progress) const;
    PathSample SampleHorse(int32_t lane, double simulatedDistance) const;
    // The body centre of a runner whose nose has run simulatedDistance, offset units to the side.
    PathSample SampleAtOffset(float offset, double simulatedDistance) const;
    // Start to finish along the lane: each half turn adds pi x its offset.
    float LaneRaceLength(int32_t lane) const;

private:
    int32_t laneCount_;
    float laneWidth_;
    double simulationLength_;
    float straightLength_;
    float turnRadius_;
    float startGap_;
};

}  // namespace Games::HorseRacing

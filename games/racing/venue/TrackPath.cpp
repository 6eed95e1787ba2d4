/*
 * Turns a distance s along the centreline, plus a sideways offset, into points and directions on a
 * flat oval centred on the origin: two straights joined by two half circles. Simulated distances
 * become s in NoseS, lanes become offsets in LaneOffset, and Centerline does the geometry for
 * both. The constructor refuses unusable sizes, so the other methods need not check them again.
 */
#include "games/racing/venue/TrackPath.h"

#include <cmath>
#include <stdexcept>

#include "games/racing/engine/TrackLayout.h"

namespace Games::HorseRacing {

PathSample::PathSample(Kit::Vector3 position, Kit::Vector3 forward, double progress, float s)
    : Position(position),
      Forward(forward),
      Rotation(Kit::Quaternion::LookRotation(forward, Kit::Vector3::Up())),
      Progress(progress),
      S(s) {}

TrackPath::TrackPath(int32_t laneCount, double simulationLength, float laneWidth, float straightLength,
                     float turnRadius, float startGap)
    : laneCount_(laneCount),
      laneWidth_(laneWidth),
      simulationLength_(simulationLength),
      straightLength_(straightLength),
      turnRadius_(turnRadius),
      startGap_(startGap) {
    if (laneCount <= 0) throw std::out_of_range("At least one lane is needed.");
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(simulationLength > 0)) throw std::out_of_range("simulationLength");
    if (!(laneWidth > 0)) throw std::out_of_range("laneWidth");
    if (!(straightLength > 0)) throw std::out_of_range("straightLength");
    // Otherwise the track's inner edge would reach or cross the centre of the turn. Eight lanes of
    // 1.2 need a radius above 4.8.
    if (!(turnRadius > static_cast<float>(laneCount) * laneWidth / 2))
        throw std::out_of_range("The turns must be wider than half the track.");
    if (startGap < 0 || startGap > straightLength / 2)
        throw std::out_of_range("The start must be on the home straight.");
}

float TrackPath::LaneOffset(int32_t lane) const {
    if (lane < 0 || lane >= laneCount_) throw std::out_of_range("lane");
    // Centres the lanes on the centreline: four lanes of 1.5 lie at -2.25, -0.75, 0.75 and 2.25.
    // Lane 0 is the innermost, as negative offsets point to the infield.
    return (static_cast<float>(lane) - static_cast<float>(laneCount_ - 1) / 2) * laneWidth_;
}

void TrackPath::Centerline(float s, Kit::Vector3& position, Kit::Vector3& forward) const {
    const float a = straightLength_, r = turnRadius_, lap = LapLength();
    // fmod keeps the sign of s, so a point before the origin needs one more lap added: with a lap
    // of 300, -10 becomes 290.
    s = std::fmod(s, lap);
    if (s < 0) s += lap;
    if (s < a) {
        position = {s - a / 2, 0, -r};
        forward = {1, 0, 0};
    } else if (s < a + Pi * r) {
        // Theta runs from -Pi / 2 to Pi / 2 round (a / 2, 0, 0). It starts at (a / 2, 0, -r)
        // heading +x, exactly where the first straight ends, so position and direction do not
        // jump.
        const float theta = (s - a) / r - Pi / 2;
        position = {a / 2 + r * std::cos(theta), 0, r * std::sin(theta)};
        forward = {-std::sin(theta), 0, std::cos(theta)};
    } else if (s < 2 * a + Pi * r) {
        position = {a / 2 - (s - a - Pi * r), 0, r};
        forward = {-1, 0, 0};
    } else {
        // The second turn goes on from Pi / 2 to 3 * Pi / 2 round (-a / 2, 0, 0) and closes the
        // lap at the point for s = 0.
        const float theta = (s - 2 * a - Pi * r) / r + Pi / 2;
        position = {r * std::cos(theta) - a / 2, 0, r * std::sin(theta)};
        forward = {-std::sin(theta), 0, std::cos(theta)};
    }
}

Kit::Vector3 TrackPath::PointAtS(float s, float offset) const {
    Kit::Vector3 p, f;
    Centerline(s, p, f);
    // (f.z, -f.x) is the direction turned to the right. On the first straight a positive offset
    // lowers z from -r, away from the infield.
    return {p.x + offset * f.z, p.y, p.z - offset * f.x};
}

Kit::Vector3 TrackPath::ForwardAtS(float s) const {
    Kit::Vector3 p, f;
    Centerline(s, p, f);
    return f;
}

float TrackPath::NoseS(double simulatedDistance) const {
    // The product is formed in double and narrowed only at the end, to lose less precision over
    // long distances.
    return StartS() + static_cast<float>(static_cast<double>(UnitsPerMetre()) * simulatedDistance);
}

Kit::Vector3 TrackPath::PointAtProgress(int32_t lane, double progress) const {
    const float offset = LaneOffset(lane);
    return PointAtS(StartS() + static_cast<float>(static_cast<double>(RaceLength()) * progress), offset);
}

PathSample TrackPath::SampleHorse(int32_t lane, double simulatedDistance) const {
    return SampleAtOffset(LaneOffset(lane), simulatedDistance);
}

PathSample TrackPath::SampleAtOffset(float offset, double simulatedDistance) const {
    // The simulated distance belongs to the nose, while the sample describes the horse's centre
    // further back. Progress still follows the nose, and S keeps the centre's unwrapped value.
    const float s = NoseS(simulatedDistance) - TrackLayout::NoseToCenter;
    Kit::Vector3 p, f;
    Centerline(s, p, f);
    return PathSample(p + Right(f) * offset, f, ProgressOf(simulatedDistance), s);
}

// The straights are equally long in each lane, but the two half turns make one full circle, so an
// offset of 1.5 adds 2 * Pi * 1.5, about 9.42. Inner lanes have negative offsets and come out
// shorter.
float TrackPath::LaneRaceLength(int32_t lane) const { return RaceLength() + TwoPi * LaneOffset(lane); }

}  // namespace Games::HorseRacing

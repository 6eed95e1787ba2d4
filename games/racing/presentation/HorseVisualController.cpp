/*
 * Turns a race frame into a runner's place on screen: the distance is eased once past the finish
 * line, the path gives a position and rotation there, and the movement controller gets both with
 * the eased frame. With a lane plan, the sideways offset is the plan's at the playback time and
 * the heading leans into the drift; without one, the path's own lane position is used unchanged.
 * Both routes keep the path's sample for LastSample.
 */
#include "games/racing/presentation/HorseVisualController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Games::HorseRacing {

HorseVisualController::HorseVisualController(HorseVisual* visual, int32_t lane)
    : visual_(visual), lane_(lane) {
    if (!visual) throw std::invalid_argument("visual");
}

namespace {

// The gate stands StartGap past the finish line, so the engine's pull-up would run the field on
// into the stalls. Past the line the shown run-out eases towards a stop this far short of the
// gate's back rails (and the gait slows with it); the race itself is untouched.
constexpr double GateClearance = 6.0;

HorseFrame PulledUp(const TrackPath& path, const HorseFrame& frame) {
    const double over = frame.Distance - path.SimulationLength();
    if (!(over > 0)) return frame;
    const double room = std::max(1.0, (static_cast<double>(path.StartGap()) - GateClearance) /
                                          static_cast<double>(path.UnitsPerMetre()));
    // The shown run-out nears room without passing it, and ease squared is its exact rate of
    // growth, so gait and ground covered agree. With room 10 and over 10, ease is 0.5: the runner
    // shows 5 past the line at a quarter of its speed.
    const double ease = room / (over + room);
    HorseFrame shown = frame;
    shown.Distance = path.SimulationLength() + over * ease;
    shown.Speed = frame.Speed * ease * ease;
    return shown;
}

}  // namespace

HorseMovementController& HorseVisualController::Movement() const {
    HorseMovementController* movement = visual_->Movement();
    if (!movement) throw std::logic_error("A runner visual needs a movement controller.");
    return *movement;
}

PathSample HorseVisualController::Apply(const TrackPath& path, const HorseFrame& raceFrame, float deltaTime,
                                        const LanePlan* plan, double time) {
    if (!plan) return Apply(path, raceFrame, deltaTime);
    const HorseFrame frame = PulledUp(path, raceFrame);
    float lateralSpeed = 0;
    const float offset = plan->OffsetAt(lane_, time, lateralSpeed);
    const PathSample sample = path.SampleAtOffset(offset, frame.Distance);

    Kit::Quaternion heading = sample.Rotation;
    const float forwardSpeed = path.UnitsPerMetre() * static_cast<float>(frame.Speed);
    // Near a standstill the ratio below would blow up, so the path's rotation stays. Otherwise a
    // drift of 1 at 10 forward gives 0.1 of sideways lean.
    if (forwardSpeed > 0.5f && std::fabs(lateralSpeed) > 0.001f) {
        const float c = LanePlan::Clamp(lateralSpeed / forwardSpeed, -MaxTurn, MaxTurn);
        Kit::Vector3 direction = sample.Forward + TrackPath::Right(sample.Forward) * c;
        const float length = direction.Magnitude();
        direction = length > 0.00001f ? direction / length : Kit::Vector3::Zero();
        heading = Kit::Quaternion::LookRotation(direction, Kit::Vector3::Up());
    }
    Movement().Apply(sample.Position, heading, frame, deltaTime);
    last_ = sample;
    return sample;
}

PathSample HorseVisualController::Apply(const TrackPath& path, const HorseFrame& raceFrame, float deltaTime) {
    const HorseFrame frame = PulledUp(path, raceFrame);
    const PathSample sample = path.SampleHorse(lane_, frame.Distance);
    Movement().Apply(sample.Position, sample.Rotation, frame, deltaTime);
    last_ = sample;
    return sample;
}

}  // namespace Games::HorseRacing

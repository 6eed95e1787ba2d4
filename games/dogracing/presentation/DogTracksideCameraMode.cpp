/*
 * Chooses a station from the leader's progress, places the camera beside the track there and eases
 * both its position and its aim towards their targets. The first tick after Enter jumps straight
 * to the shot, and later ticks carry on from the stored positions and velocities.
 */
#include "games/dogracing/presentation/DogTracksideCameraMode.h"

#include <algorithm>

#include "games/racing/presentation/CameraMath.h"

namespace Games::DogRacing {

using HorseRacing::CameraMath;
using Kit::Vector3;

// With the leader at 0.10 the station at 0.15 qualifies; at 0.14 it is too near, so 0.24 is
// chosen. Beyond about 0.87 none qualifies and the camera stays at the last.
int32_t DogTracksideShots::StageFor(double leaderProgress) {
    for (int32_t i = 0; i < ShotCount; ++i)
        if (Progress[static_cast<size_t>(i)] >= leaderProgress + 0.03) return i;
    return ShotCount - 1;
}

Vector3 DogTracksideShots::PositionFor(const HorseRacing::TrackPath& path, int32_t stage) {
    stage = std::clamp(stage, 0, ShotCount - 1);
    const float s =
        path.StartS() + static_cast<float>(Progress[static_cast<size_t>(stage)]) * path.RaceLength();
    Vector3 centre, forward;
    path.Centerline(s, centre, forward);
    return centre - HorseRacing::TrackPath::Right(forward) * (path.TrackWidth() / 2 + 3.6f) +
           Vector3{0, Height, 0};
}

void DogTracksideCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Path || context.Horses.empty()) return;
    stage_ = DogTracksideShots::StageFor(context.LeaderProgress());
    const Vector3 station = DogTracksideShots::PositionFor(*context.Path, stage_);
    const Vector3 leader = context.Horses[static_cast<size_t>(context.LeaderIndex())].Position;
    const Vector3 last = context.Horses[static_cast<size_t>(context.LastIndex())].Position;
    // Aims 60 % of the way from the last dog to the leader, raised by half a unit.
    const Vector3 look = last + (leader - last) * 0.6f + Vector3{0, 0.5f, 0};
    // A very long frame also snaps, and the velocities are cleared so that old motion does not
    // leak into the new shot.
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        position_ = station;
        look_ = look;
        positionVelocity_ = lookVelocity_ = {0, 0, 0};
        has_ = true;
    } else {
        position_ = CameraMath::SmoothDamp(position_, station, positionVelocity_, 0.5f, deltaTime);
        look_ = CameraMath::SmoothDamp(look_, look, lookVelocity_, 0.22f, deltaTime);
    }
    lastPose_ = {position_, CameraMath::LookRotation(position_, look_), FieldOfView};
    if (context.Camera) lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::DogRacing

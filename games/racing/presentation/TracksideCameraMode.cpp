/*
 * Chooses a station from the leader's progress, then eases both the camera position and its aim
 * point toward their targets. Position, aim and their velocities carry over between ticks, while
 * Enter clears has_ so that the next usable tick jumps straight to the station.
 */
#include "games/racing/presentation/TracksideCameraMode.h"

#include "games/racing/presentation/CameraMath.h"
#include "kit/core/Transform.h"

namespace Games::HorseRacing {

int32_t TracksideShots::StageFor(double leaderProgress) {
    // Each limit belongs to the later stage: 0.34 gives 1 and 0.68 gives 2.
    if (leaderProgress < 0.34) return 0;
    if (leaderProgress < 0.68) return 1;
    return 2;
}

Kit::Vector3 TracksideShots::PositionFor(const TrackPath& path, int32_t stage) {
    stage = stage < 0 ? 0 : (stage > ShotCount - 1 ? ShotCount - 1 : stage);
    const float scale = ShotScale::Of(path);
    const float s = path.StartS() + ProgressOfShot[static_cast<size_t>(stage)] * path.RaceLength();
    Kit::Vector3 centre, forward;
    path.Centerline(s, centre, forward);
    const Kit::Vector3 outward = TrackPath::Right(forward);
    // Half the width reaches the track's edge and the rest clears it: width 20 and scale 1 give 18
    // from the centre line.
    const float offset = 8 * scale + path.TrackWidth() / 2;
    return centre - outward * offset + Kit::Vector3{0, 1.7f * scale, 0};
}

void TracksideCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    stage_ = TracksideShots::StageFor(context.LeaderProgress());
    const Kit::Vector3 station = TracksideShots::PositionFor(*context.Path, stage_);
    const Kit::Vector3 leader = context.Horses[static_cast<size_t>(context.LeaderIndex())].Position;
    const Kit::Vector3 last = context.Horses[static_cast<size_t>(context.LastIndex())].Position;
    // The aim leans toward the leader: with the last runner at 80 and the leader at 100 along a
    // straight, it is at 94.
    const Kit::Vector3 look = last + (leader - last) * 0.7f + Kit::Vector3{0, 1, 0};
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        position_ = station;
        look_ = look;
        has_ = true;
    } else {
        // The longer smoothing time lets the station change glide while the aim keeps up with the
        // field.
        position_ = CameraMath::SmoothDamp(position_, station, positionVelocity_, 1.1f, deltaTime);
        look_ = CameraMath::SmoothDamp(look_, look, lookVelocity_, 0.35f, deltaTime);
    }
    lastPose_ = {position_, CameraMath::LookRotation(position_, look_), FieldOfView};
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing

/*
 * Turns the current places of the horses into a camera pose for one of three shots. Each Tick
 * works out the ideal view, jumps or eases towards it, then stores the pose and applies it to the
 * context's camera. Enter clears has_, so the next full Tick starts with a jump. Without a camera,
 * a path or horses a Tick returns before changing any state, and LastPose keeps the earlier pose.
 */
#include "games/racing/presentation/CinematicShotCameras.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/CameraMath.h"

namespace Games::HorseRacing {

namespace {

// A long frame counts as a cut: easing over it would show a late sweep, so the camera jumps as it
// does on its first frame.
bool Snaps(bool has, float deltaTime) { return !has || deltaTime > CameraMath::SnapFrameTime; }

}  // namespace

void SideTrackingCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    const TrackPath& path = *context.Path;
    const float scale = ShotScale::Of(path);
    time_ += deltaTime;
    const HorseWorldPose& leader = context.Horses[static_cast<size_t>(context.LeaderIndex())];
    const HorseWorldPose& last = context.Horses[static_cast<size_t>(context.LastIndex())];
    // Aims 70% of the way from the last horse to the leader, plus a small lead. With the last at
    // 100, the leader at 120 and a scale of 1, s is 118.
    const float s = last.S + (leader.S - last.S) * 0.7f + 4 * scale;
    Kit::Vector3 centre, forward;
    path.Centerline(s, centre, forward);
    const Kit::Vector3 right = TrackPath::Right(forward);
    // Starts halfway and first swings away from the track.
    const float sway = std::sin(0.35f * time_) * 0.5f + 0.5f;
    // With sway running from 0 to 1, the camera stands 6 to 11 scaled units beyond half the track
    // width and 1.3 to 2.1 up, so it rises as it moves out.
    const Kit::Vector3 position = centre - right * (path.TrackWidth() / 2 + scale * (6 + 5 * sway)) +
                                  Kit::Vector3{0, scale * (1.3f + 0.8f * sway), 0};
    const Kit::Vector3 look =
        last.Position + (leader.Position - last.Position) * 0.65f + Kit::Vector3{0, 1.1f * scale, 0};
    if (Snaps(has_, deltaTime)) {
        position_ = position;
        look_ = look;
        // Zeroed so that the next SmoothDamp doesn't carry on with the speed from before the jump.
        positionVelocity_ = lookVelocity_ = {0, 0, 0};
        has_ = true;
    } else {
        position_ = CameraMath::SmoothDamp(position_, position, positionVelocity_, 0.35f, deltaTime);
        // The shorter smoothing time lets the aim follow the field more tightly than the camera
        // body moves.
        look_ = CameraMath::SmoothDamp(look_, look, lookVelocity_, 0.18f, deltaTime);
    }
    lastPose_ = {position_, CameraMath::LookRotation(position_, look_), FieldOfView};
    lastPose_.ApplyTo(*context.Camera);
}

void HeadOnCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    const TrackPath& path = *context.Path;
    const float scale = ShotScale::Of(path);
    const HorseWorldPose& leader = context.Horses[static_cast<size_t>(context.LeaderIndex())];
    Kit::Vector3 centre, forward;
    // The camera point is taken from the leader's progress, so it keeps retreating along the track
    // 24 scaled units ahead instead of letting the leader run past.
    path.Centerline(leader.S + 24 * scale, centre, forward);
    const Kit::Vector3 right = TrackPath::Right(forward);
    const Kit::Vector3 position =
        centre - right * (3 * scale + path.TrackWidth() / 2) + Kit::Vector3{0, 2 * scale, 0};
    const Kit::Vector3 look = leader.Position + Kit::Vector3{0, 1.3f * scale, 0};
    if (Snaps(has_, deltaTime)) {
        position_ = position;
        look_ = look;
        positionVelocity_ = lookVelocity_ = {0, 0, 0};
        has_ = true;
    } else {
        position_ = CameraMath::SmoothDamp(position_, position, positionVelocity_, 0.25f, deltaTime);
        look_ = CameraMath::SmoothDamp(look_, look, lookVelocity_, 0.15f, deltaTime);
    }
    lastPose_ = {position_, CameraMath::LookRotation(position_, look_), FieldOfView};
    lastPose_.ApplyTo(*context.Camera);
}

void OrbitCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    const float scale = ShotScale::Of(*context.Path);
    time_ += deltaTime;
    // Until a valid winner lane is set, the shot circles the leader; the range check also keeps
    // the index below within the field.
    const bool winnerKnown = context.WinnerLane >= 0 && context.WinnerLane < context.RunnerCount();
    const HorseWorldPose& runner =
        context.Horses[static_cast<size_t>(winnerKnown ? context.WinnerLane : context.LeaderIndex())];
    const Kit::Vector3 focus = runner.Position + Kit::Vector3{0, 1.4f * scale, 0};
    Kit::Vector3 heading{runner.Forward.x, 0, runner.Forward.z};
    // Normalizing a near-zero vector would divide by almost nothing. A zero heading makes atan2
    // give 0, so the orbit then starts at 0.6.
    heading = heading.Magnitude() < 1e-5f ? Kit::Vector3{0, 0, 0} : heading.Normalized();
    if (Snaps(has_, deltaTime)) {
        focus_ = focus;
        focusVelocity_ = {0, 0, 0};
        // About 34 degrees round from straight ahead of the runner.
        angle_ = std::atan2(heading.x, heading.z) + 0.6f;
        has_ = true;
    } else {
        focus_ = CameraMath::SmoothDamp(focus_, focus, focusVelocity_, 0.2f, deltaTime);
        angle_ += AngularSpeed * deltaTime;
    }
    // Over the first seconds the orbit closes in from 7 to 5.2 and climbs from 0.6 to 1.5, both
    // scaled. A jump resets the angle but not time_, so this move doesn't restart after a long
    // frame.
    const float radius = scale * (7 - 1.8f * std::min(1.0f, time_ / 6));
    const float height = scale * (0.6f + 0.9f * std::min(1.0f, time_ / 5));
    // Sine on x and cosine on z match the atan2(x, z) above, so angle 0 lies along +z. Building on
    // the smoothed focus_ keeps the runner's distance from the camera steady.
    const Kit::Vector3 position =
        focus_ + Kit::Vector3{std::sin(angle_), 0, std::cos(angle_)} * radius + Kit::Vector3{0, height, 0};
    lastPose_ = {position, CameraMath::LookRotation(position, focus_), FieldOfView};
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing

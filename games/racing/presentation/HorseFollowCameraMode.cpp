/*
 * Follows one runner from behind. Tick picks the lane, takes its position and heading, smooths
 * these with speed and lift, and hands them to HorseFollowPlanner, whose functions keep no state.
 * Enter clears the flag that makes the first Tick take the values unsmoothed.
 */
#include "games/racing/presentation/HorseFollowCameraMode.h"

#include <cmath>

#include "games/racing/presentation/CameraMath.h"
#include "kit/core/Transform.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

// A yaw of 0 faces +z. At full speed without lift the camera is 7 back and 2.8 up; at rest and
// fully raised it is 7 back and 5.8 up, and looks 2 units ahead instead of 6.
CameraSnapshot HorseFollowPlanner::Plan(Kit::Vector3 horsePosition, float yawDegrees, float speed01,
                                        float fieldOfView, float lift01) {
    const float yaw = yawDegrees * Kit::Mathf::Deg2Rad;
    const Kit::Vector3 d{std::sin(yaw), 0, std::cos(yaw)};
    const float s = Kit::Mathf::Clamp01(speed01);
    const float lift = Kit::Mathf::Clamp01(lift01);
    // Raised: high over the stall's back rails (2.1 high, 3.5 behind the line), looking down.
    const float back = 5.4f + (7 - 5.4f) * s + 1.6f * lift;
    const float height = 2.4f + (2.8f - 2.4f) * s + 3.4f * lift;
    const Kit::Vector3 camera = horsePosition - d * back + Kit::Vector3{0, height, 0};
    const Kit::Vector3 look = horsePosition + d * (6 - 4 * lift) + Kit::Vector3{0, 0.8f, 0};
    return {camera, CameraMath::LookRotation(camera, look), fieldOfView};
}

float HorseFollowPlanner::Lift(const TrackPath& path, double distance) {
    if (distance > path.SimulationLength()) return 1;
    // Where the running chase camera would stand, from the start line along the track.
    const float camera = static_cast<float>(distance) * path.UnitsPerMetre() - 7.5f;
    // Full lift up to 3 units past the start line, none from 12. A runner 15 units out puts the
    // camera at 7.5, which gives 0.5.
    return 1 - Kit::Mathf::Clamp01((camera - 3.0f) / 9.0f);
}

void HorseFollowCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || context.Horses.empty()) return;
    // An override of 0 or more wins over the context's lane; clamping keeps either within the
    // field.
    const int32_t lane =
        CameraMath::ClampLane(context, laneOverride_ >= 0 ? laneOverride_ : context.FollowLane);
    const HorseWorldPose& pose = context.Horses[static_cast<size_t>(lane)];
    Kit::Vector3 point = pose.Position;
    Kit::Vector3 direction = pose.Forward;
    // CameraRoots needs an entry for each lane, though it may be null. The anchor replaces the
    // ground position and heading, while the height stays that of the pose.
    if (Kit::Transform* anchor = context.CameraRoots[static_cast<size_t>(lane)]) {
        const Kit::Vector3 at = anchor->Position();
        point.x = at.x;
        point.z = at.z;
        direction = anchor->Forward();
    }
    const float yaw = CameraMath::Yaw(CameraMath::Flat(direction));
    const float speed01 = CameraMath::Speed01(pose.Speed);
    const float lift01 = context.Path ? HorseFollowPlanner::Lift(*context.Path, pose.Distance) : 0;
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        position_ = point;
        yaw_ = yaw;
        speed01_ = speed01;
        lift01_ = lift01;
        has_ = true;
    } else {
        // Position follows fastest, so the runner stays framed; speed and lift are slower, so the
        // camera's distance and height change gently.
        position_ = CameraMath::SmoothDamp(position_, point, positionVelocity_, 0.18f, deltaTime);
        yaw_ = CameraMath::SmoothDampAngle(yaw_, yaw, yawVelocity_, 0.35f, deltaTime);
        speed01_ = CameraMath::SmoothDamp(speed01_, speed01, speedVelocity_, 0.8f, deltaTime);
        lift01_ = CameraMath::SmoothDamp(lift01_, lift01, liftVelocity_, 0.6f, deltaTime);
    }
    lastPose_ = HorseFollowPlanner::Plan(position_, yaw_, speed01_, context.Camera->FieldOfView(), lift01_);
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing

/*
 * Follows one dog from behind. Each tick picks the lane, reads where that dog is and where it
 * faces, smooths position, heading and speed, and gives the smoothed values to the planner, which
 * keeps no state. Enter clears has_, so the first tick afterwards starts at the dog instead of
 * gliding from an old place.
 */
#include "games/dogracing/presentation/DogChaseCameraMode.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/HorseGaitModel.h"
#include "kit/core/Transform.h"
#include "kit/math/Quaternion.h"

namespace Games::DogRacing {

using HorseRacing::CameraMath;
using Kit::Vector3;

CameraSnapshot DogChasePlanner::Plan(Vector3 position, float yawDegrees, float speed01, float fieldOfView) {
    const Vector3 up{0, 1, 0};
    const Vector3 forward = Kit::Quaternion::AngleAxis(yawDegrees, up) * Vector3{0, 0, 1};
    const float t = std::clamp(speed01, 0.0f, 1.0f);
    // The camera sits 4.2 back and 1.5 up at rest, 4.8 and 1.7 at half speed, 5.4 and 1.9 at full
    // speed.
    const float back = 4.2f + 1.2f * t, height = 1.5f + 0.4f * t;
    const Vector3 camera = position - forward * back + up * height;
    const Vector3 look = position + forward * 5 + up * 0.5f;
    return {camera, CameraMath::LookRotation(camera, look), fieldOfView};
}

void DogChaseCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (context.Horses.empty()) return;
    const int32_t lane = std::clamp(context.FollowLane, 0, context.RunnerCount() - 1);
    const auto& pose = context.Horses[static_cast<size_t>(lane)];
    Vector3 target = pose.Position, direction = pose.Forward;
    // The dog's own anchor follows its body rather than its lane line.
    if (static_cast<size_t>(lane) < context.CameraRoots.size()) {
        if (const Kit::Transform* anchor = context.CameraRoots[static_cast<size_t>(lane)]) {
            const Vector3 at = anchor->Position();
            // Height stays with the simulated pose, so up and down movement of the anchor does not
            // shake the view.
            target = {at.x, pose.Position.y, at.z};
            direction = anchor->Forward();
        }
    }
    // Yaw is 0 along +z and 90 along +x, which matches the rotation of +z in Plan.
    const float yaw = std::atan2(direction.x, direction.z) * 57.29578f;
    const float speed = HorseRacing::HorseGaitModel::Speed01(pose.Speed);
    // After a long frame the values jump to the dog, and the velocities are zeroed so that old
    // motion does not carry over.
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        position_ = target;
        yaw_ = yaw;
        speed01_ = speed;
        positionVelocity_ = {0, 0, 0};
        yawVelocity_ = speedVelocity_ = 0;
        has_ = true;
    } else {
        position_ = CameraMath::SmoothDamp(position_, target, positionVelocity_, 0.12f, deltaTime);
        yaw_ = CameraMath::SmoothDampAngle(yaw_, yaw, yawVelocity_, 0.25f, deltaTime);
        speed01_ = CameraMath::SmoothDamp(speed01_, speed, speedVelocity_, 0.6f, deltaTime);
    }
    lastPose_ = DogChasePlanner::Plan(position_, yaw_, speed01_, FieldOfView);
    if (context.Camera) lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::DogRacing

#include "games/racing/presentation/MainRaceCameraMode.h"

#include <algorithm>
#include <cmath>

#include "games/racing/engine/RaceFraming.h"
#include "games/racing/presentation/CameraMath.h"
#include "kit/core/Transform.h"

namespace Games::HorseRacing {

CameraPose MainRaceCameraPlanner::Plan(Kit::Vector3 leaderPosition, Kit::Vector3 lastPosition,
                                       Kit::Vector3 forward, float trackWidth, float verticalFov,
                                       float aspect, float pitchDegrees, float aheadOfField) {
    Kit::Vector3 dir{forward.x, 0, forward.z};
    const float length = dir.Magnitude();
    dir = length > 1e-5f ? dir / length : Kit::Vector3::Zero();
    const Kit::Vector3 focus = (leaderPosition + lastPosition) / 2 + dir * aheadOfField;
    const float yaw = YawOf(forward);
    const float halfWidth = trackWidth / 2 + WidthMargin;
    const float halfLength = (leaderPosition - lastPosition).Magnitude() / 2 + aheadOfField + FieldMargin;
    const float distance = RaceFraming::CameraDistance(halfWidth, halfLength, verticalFov, aspect,
                                                       std::max(pitchDegrees, MinFramingPitch));
    return FromFocus(focus, distance, yaw, pitchDegrees);
}

CameraPose MainRaceCameraPlanner::FromFocus(Kit::Vector3 focus, float distance, float yawDegrees,
                                            float pitchDegrees) {
    CameraPose pose;
    pose.Rotation = CameraMath::YawPitch(yawDegrees, pitchDegrees);
    pose.Position = focus - (pose.Rotation * Kit::Vector3::Forward()) * distance;
    pose.Focus = focus;
    pose.Distance = distance;
    pose.Yaw = yawDegrees;
    return pose;
}

float MainRaceCameraPlanner::YawOf(Kit::Vector3 forward) {
    return std::atan2(forward.x, forward.z) * 57.29578f;
}

void MainRaceCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || !context.Path || context.Horses.empty()) return;
    const TrackPath& path = *context.Path;
    const HorseWorldPose& leader = context.Horses[static_cast<size_t>(context.LeaderIndex())];
    const HorseWorldPose& last = context.Horses[static_cast<size_t>(context.LastIndex())];
    Kit::Vector3 leaderPoint, forward, lastPoint, lastForward;
    path.Centerline(leader.S, leaderPoint, forward);
    path.Centerline(last.S, lastPoint, lastForward);
    const CameraPose target =
        MainRaceCameraPlanner::Plan(leaderPoint, lastPoint, forward, path.TrackWidth(),
                                    context.Camera->FieldOfView(), context.Camera->Aspect(), pitch_, ahead_);

    if (!hasPose_ || deltaTime > CameraMath::SnapFrameTime) {
        focus_ = target.Focus;
        distance_ = target.Distance;
        yaw_ = target.Yaw;
        hasPose_ = true;
    } else {
        focus_ = CameraMath::SmoothDamp(focus_, target.Focus, focusVelocity_, smoothing_, deltaTime);
        distance_ = CameraMath::SmoothDamp(distance_, target.Distance, distanceVelocity_, 0.9f, deltaTime);
        yaw_ = CameraMath::SmoothDampAngle(yaw_, target.Yaw, yawVelocity_, 0.45f, deltaTime);
    }
    lastPose_ = MainRaceCameraPlanner::FromFocus(focus_, distance_, yaw_, pitch_);
    context.Camera->Transform().SetPosition(lastPose_.Position);
    context.Camera->Transform().SetRotation(lastPose_.Rotation);
}

}  // namespace Games::HorseRacing

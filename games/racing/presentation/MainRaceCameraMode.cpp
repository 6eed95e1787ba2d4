#include "games/racing/presentation/MainRaceCameraMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

CameraPose MainRaceCameraPlanner::Fit(const CameraPose& pose, const Kit::Vector3* feet, size_t count,
                                      float verticalFov, float aspect) {
    if (count == 0 || !(aspect > 0)) return pose;
    // With the turn fixed, "inside the view" is a set of linear bounds on the camera's position along
    // its own right, up and forward axes: each side of the view touches the runner farthest out.
    const Kit::Vector3 r = pose.Rotation * Kit::Vector3::Right();
    const Kit::Vector3 u = pose.Rotation * Kit::Vector3::Up();
    const Kit::Vector3 f = pose.Rotation * Kit::Vector3::Forward();
    const float tanV = std::tan(verticalFov * 0.5f * 0.01745329f), tanH = tanV * aspect;
    // Across: the field within +-Fill; upright: within -Fill-Low .. Fill-Low (room ahead above).
    // On an upright screen the strip of field stands lower, so the lower third is not bare track.
    const float Low = aspect < 1 ? 0.2f : 0.1f;
    const float kx = Fill * tanH, kt = (Fill - Low) * tanV, kb = (Fill + Low) * tanV;
    constexpr float Far = std::numeric_limits<float>::infinity();
    float right = -Far, left = -Far, top = -Far, bottom = -Far, nearest = Far, ground = 0;
    for (size_t i = 0; i < count; ++i) {
        ground += feet[i].y / static_cast<float>(count);
        for (float up : {0.0f, RunnerHeight}) {
            const Kit::Vector3 p = feet[i] + Kit::Vector3{0, up, 0};
            const float a = Kit::Vector3::Dot(p, r), b = Kit::Vector3::Dot(p, u), c = Kit::Vector3::Dot(p, f);
            right = std::max(right, a - kx * c);
            left = std::max(left, -a - kx * c);
            top = std::max(top, b - kt * c);
            bottom = std::max(bottom, -b - kb * c);
            nearest = std::min(nearest, c);
        }
    }
    // The nearest position that holds both ways and keeps the last runner from looming, centred in
    // what is left over.
    const float along =
        std::min({-(right + left) / (2 * kx), -(top + bottom) / (kt + kb), nearest - NearestDepth});
    const float across = (right - left) / 2;
    const float height = ((top + kt * along) + (-bottom - kb * along)) / 2;
    Kit::Vector3 position = r * across + u * height + f * along;
    // The focus is where the view's axis meets the runners' ground; never nearer than MinDistance.
    const float down = std::max(-f.y, 0.05f);
    float distance = (position.y - ground) / down;
    if (distance < MinDistance) {
        position = position - f * (MinDistance - distance);
        distance = MinDistance;
    }
    // High enough to pass over the finish gantry and the stalls: backing along the view only
    // widens it.
    if (const float low = MinHeight - (position.y - ground); low > 0) {
        position = position - f * (low / down);
        distance += low / down;
    }
    CameraPose fitted = pose;
    fitted.Position = position;
    fitted.Focus = position + f * distance;
    fitted.Distance = distance;
    return fitted;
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
    const float pitch = MainRaceCameraPlanner::PitchFor(pitch_, context.Camera->Aspect());
    const CameraPose planned =
        MainRaceCameraPlanner::Plan(leaderPoint, lastPoint, forward, path.TrackWidth(),
                                    context.Camera->FieldOfView(), context.Camera->Aspect(), pitch, ahead_);
    feet_.clear();
    for (const HorseWorldPose& horse : context.Horses) feet_.push_back(horse.Position);
    const CameraPose target = MainRaceCameraPlanner::Fit(
        planned, feet_.data(), feet_.size(), context.Camera->FieldOfView(), context.Camera->Aspect());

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
    // The smoothed pose turns and travels gently; fitting it again keeps the whole field in the
    // picture while the turn is still under way.
    lastPose_ = MainRaceCameraPlanner::Fit(MainRaceCameraPlanner::FromFocus(focus_, distance_, yaw_, pitch),
                                           feet_.data(), feet_.size(), context.Camera->FieldOfView(),
                                           context.Camera->Aspect());
    context.Camera->Transform().SetPosition(lastPose_.Position);
    context.Camera->Transform().SetRotation(lastPose_.Rotation);
}

}  // namespace Games::HorseRacing

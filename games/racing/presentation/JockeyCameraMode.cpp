/*
 * Puts the camera at the followed runner's head, smoothing eye and heading, then adds the viewer's
 * drag and a speed-dependent field of view. Enter clears has_, so the next Tick snaps to the
 * runner instead of gliding there from an old place.
 */
#include "games/racing/presentation/JockeyCameraMode.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/CameraMath.h"
#include "kit/core/Transform.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

void JockeyCameraMode::Enter(RaceCameraContext&) {
    has_ = false;
    lookYaw_ = 0;
    lookPitch_ = 0;
    hintRemaining_ = HintSeconds;
}

void JockeyCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    if (!context.Camera || context.Horses.empty()) return;
    const int32_t lane = CameraMath::ClampLane(context, context.FollowLane);
    const HorseWorldPose& pose = context.Horses[static_cast<size_t>(lane)];
    Kit::Vector3 eye = pose.Position + Kit::Vector3{0, EyeHeight, 0};
    Kit::Vector3 direction = pose.Forward;
    if (Kit::Transform* anchor = context.HeadAnchors[static_cast<size_t>(lane)]) {
        eye = anchor->Position();
        direction = anchor->Forward();
    }
    // Only the heading comes from the head. Pitch is the constant plus the drag, so a nodding head
    // does not tilt the view.
    const float yaw = CameraMath::Yaw(CameraMath::Flat(direction));
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        eye_ = eye;
        yaw_ = yaw;
        has_ = true;
    } else {
        eye_ = CameraMath::SmoothDamp(eye_, eye, eyeVelocity_, 0.06f, deltaTime);
        yaw_ = CameraMath::SmoothDampAngle(yaw_, yaw, yawVelocity_, 0.2f, deltaTime);
    }
    hintRemaining_ = std::max(0.0f, hintRemaining_ - deltaTime);

    const Kit::Vector2 look = context.Input ? context.Input->Look() : Kit::Vector2{0, 0};
    lookYaw_ = Kit::Mathf::Clamp(lookYaw_ + look.x * LookRate, -MaxLookYaw, MaxLookYaw);
    // Dragging upwards lowers the pitch value: 100 pixels take off 15 degrees, until the limit.
    lookPitch_ = Kit::Mathf::Clamp(lookPitch_ + look.y * -LookRate, MinLookPitch, MaxLookPitch);

    // An exponential step makes the widening independent of the frame rate; at 1/60 second k is
    // about 0.049.
    const float k = Kit::Mathf::Clamp01(1 - std::exp(-3 * std::max(0.0f, deltaTime)));
    speed01_ += (CameraMath::Speed01(pose.Speed) - speed01_) * k;

    context.Camera->SetNearClipPlane(NearClip);
    lastPose_ = {eye_, CameraMath::YawPitch(yaw_ + lookYaw_, PitchDegrees + lookPitch_),
                 BaseFov + SpeedFov * speed01_};
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing

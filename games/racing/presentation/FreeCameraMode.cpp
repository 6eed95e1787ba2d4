/*
 * Turns the viewer's gestures into an orbit round the followed runner. FreeCameraController keeps
 * yaw, pitch, distance and pan offset, and computes a pose from them that respects the venue box
 * and the runners. FreeCameraMode derives the starting orbit from the current camera in Enter;
 * each Tick then applies input, smooths the pivot and writes the pose to the camera.
 */
#include "games/racing/presentation/FreeCameraMode.h"

#include <algorithm>
#include <cmath>

#include "games/racing/presentation/CameraMath.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

namespace {

// The floor is tested before the ceiling, so the minimum height wins if the box is lower than
// that.
Kit::Vector3 IntoBox(const Kit::Gfx::Bounds& bounds, Kit::Vector3 p) {
    const Kit::Vector3 low = bounds.Min(), high = bounds.Max();
    p.x = std::clamp(p.x, low.x, high.x);
    p.z = std::clamp(p.z, low.z, high.z);
    const float floor = std::max(FreeCameraController::MinHeight, low.y);
    p.y = p.y < floor ? floor : (p.y > high.y ? high.y : p.y);
    return p;
}

// Without runners the origin serves as the pivot; otherwise the lane is clamped before it is used
// as an index.
Kit::Vector3 RunnerPosition(const RaceCameraContext& context) {
    if (context.Horses.empty()) return {0, 0, 0};
    return context.Horses[static_cast<size_t>(CameraMath::ClampLane(context, context.FollowLane))].Position;
}

}  // namespace

void FreeCameraController::Apply(const ICameraInput& input) {
    const Kit::Vector2 look = input.Look();
    yaw_ += look.x * LookDegreesPerPixel;
    pitch_ = Kit::Mathf::Clamp(pitch_ + look.y * -LookDegreesPerPixel, MinPitch, MaxPitch);
    // Zoom is a factor, not a step: one notch turns 18 into about 16, and one notch back restores
    // 18, as long as neither limit is hit.
    distance_ =
        Kit::Mathf::Clamp(distance_ * std::exp(-ZoomPerNotch * input.Zoom()), MinDistance, MaxDistance);
    const Kit::Vector2 pan = input.Pan();
    if (pan.x * pan.x + pan.y * pan.y < 1e-10f) return;
    // Only yaw enters the turn, so panning stays level however steeply the camera looks down.
    const Kit::Quaternion turn = Kit::Quaternion::Euler(0, yaw_, 0);
    const Kit::Vector3 right = turn * Kit::Vector3{1, 0, 0};
    const Kit::Vector3 forward = turn * Kit::Vector3{0, 0, 1};
    // Faster when further away, so the scene follows the finger.
    const float k = distance_ * PanUnitsPerPixel / PanReferenceDistance;
    // The offset moves against the drag, which makes the scene move with it. At a distance of 36
    // the factor is 0.08 units per pixel, twice that at 18.
    panOffset_ = panOffset_ + (right * -pan.x - forward * pan.y) * k;
    // The length is limited rather than each axis, so the direction of the pan is kept.
    if (panOffset_.Magnitude() > MaxPan) panOffset_ = panOffset_.Normalized() * MaxPan;
}

CameraSnapshot FreeCameraController::Compute(Kit::Vector3 pivot,
                                             const std::vector<Kit::Vector3>& horsePositions,
                                             const Kit::Gfx::Bounds& bounds, float fieldOfView) const {
    const Kit::Vector3 direction = CameraMath::YawPitch(yaw_, pitch_) * Kit::Vector3{0, 0, 1};
    const Kit::Vector3 focus = pivot + panOffset_ + Kit::Vector3{0, 1, 0};
    // The rotation is worked out after this step, so a camera pushed aside by the box or a runner
    // still looks at the focus.
    const Kit::Vector3 position = Constrain(horsePositions, bounds, focus - direction * distance_);
    return {position, CameraMath::LookRotation(position, focus), fieldOfView};
}

Kit::Vector3 FreeCameraController::Constrain(const std::vector<Kit::Vector3>& horsePositions,
                                             const Kit::Gfx::Bounds& bounds, Kit::Vector3 position) {
    position = IntoBox(bounds, position);
    for (const Kit::Vector3& horse : horsePositions) {
        const Kit::Vector3 centre = horse + Kit::Vector3{0, 1.1f, 0};
        const Kit::Vector3 away = position - centre;
        const float squared = Kit::Vector3::Dot(away, away);
        // Squared lengths avoid a root for runners far enough away. A camera 1 unit from a body
        // centre is moved out along the same line to 1.8.
        if (squared >= HorseClearance * HorseClearance) continue;
        // A camera almost exactly on the centre has no usable direction and would divide by nearly
        // zero, so it goes straight up.
        const Kit::Vector3 direction = squared < 1e-6f ? Kit::Vector3{0, 1, 0} : away / std::sqrt(squared);
        position = centre + direction * HorseClearance;
        position.y = std::max(position.y, MinHeight);
    }
    // The box wins over the clearance.
    return IntoBox(bounds, position);
}

// The second vector holds half extents: 22 round a centre height of 22 spans 0 to 44. As the
// bottom is 0, MinHeight sets the real floor.
Kit::Gfx::Bounds FreeCameraController::BoundsFor(const TrackPath& path) {
    const float x = path.StraightLength() / 2 + path.TurnRadius() + path.TrackWidth() + 45;
    const float z = path.TurnRadius() + path.TrackWidth() + 60;
    return {{0, 22, 0}, {x, 22, z}};
}

void FreeCameraMode::Enter(RaceCameraContext& context) {
    has_ = false;
    hintRemaining_ = HintSeconds;
    controller_.SetPanOffset({0, 0, 0});
    if (!context.Camera) return;
    const Kit::Transform& camera = context.Camera->Transform();
    const Kit::Vector3 target = RunnerPosition(context) + Kit::Vector3{0, 1, 0};
    // Tighter limits than the controller's own 3 to 45, so that a far broadcast view does not
    // leave the runner tiny at the start.
    controller_.SetDistance(Kit::Mathf::Clamp((camera.Position() - target).Magnitude(), 8.0f, 30.0f));
    const Kit::Vector3 forward = camera.Forward();
    float yaw = CameraMath::Yaw(forward);
    if (yaw < 0) yaw += 360;
    const float horizontal = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // Downward tilt, already within -90..90.
    const float pitch = std::atan2(-forward.y, horizontal) * Kit::Mathf::Rad2Deg;
    controller_.SetYaw(yaw);
    // The setters store what they get, so the limits have to be applied here.
    controller_.SetPitch(
        Kit::Mathf::Clamp(pitch, FreeCameraController::MinPitch, FreeCameraController::MaxPitch));
}

void FreeCameraMode::Tick(RaceCameraContext& context, float deltaTime) {
    hintRemaining_ = std::max(0.0f, hintRemaining_ - deltaTime);
    controller_.Apply(context.Input ? *context.Input : NullCameraInput::Instance());
    const Kit::Vector3 target = RunnerPosition(context);
    if (!has_ || deltaTime > CameraMath::SnapFrameTime) {
        pivot_ = target;
        // The old velocity is cleared with the jump; otherwise the next smoothed frame would carry
        // on the earlier motion.
        pivotVelocity_ = {0, 0, 0};
        has_ = true;
    } else {
        pivot_ = CameraMath::SmoothDamp(pivot_, target, pivotVelocity_, 0.2f, deltaTime);
    }
    // Clearing keeps the vector's capacity, so later frames with the same field need no
    // allocation.
    horses_.clear();
    for (const HorseWorldPose& horse : context.Horses) horses_.push_back(horse.Position);
    if (!context.Camera || !context.Path) return;
    lastPose_ = controller_.Compute(pivot_, horses_, FreeCameraController::BoundsFor(*context.Path),
                                    context.Camera->FieldOfView());
    lastPose_.ApplyTo(*context.Camera);
}

}  // namespace Games::HorseRacing

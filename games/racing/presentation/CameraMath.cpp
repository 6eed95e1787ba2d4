/*
 * Gives the camera modes stateless direction, clamping and smoothing helpers. The smoothing calls
 * keep nothing between frames, so each caller holds its own velocity and passes it back in.
 */
#include "games/racing/presentation/CameraMath.h"

#include <cmath>

#include "games/racing/presentation/HorseGaitModel.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

// Passing x before z measures the angle from +z towards +x, so (1, 0, 0) gives 90. The factor
// turns radians into degrees.
float CameraMath::Yaw(Kit::Vector3 forward) { return std::atan2(forward.x, forward.z) * 57.29578f; }

Kit::Vector3 CameraMath::Flat(Kit::Vector3 v) {
    // A horizontal part shorter than 0.001 units has no dependable direction, so a fixed one
    // replaces it before normalising.
    if (v.x * v.x + v.z * v.z < 1e-6f) return {0, 0, 1};
    return Kit::Vector3{v.x, 0, v.z}.Normalized();
}

int32_t CameraMath::ClampLane(const RaceCameraContext& context, int32_t lane) {
    // With 8 runners, lane 9 becomes 7. With none the result is 0, so callers must still check
    // that a runner exists before indexing.
    const int32_t top = context.RunnerCount() - 1 > 0 ? context.RunnerCount() - 1 : 0;
    return lane < 0 ? 0 : (lane > top ? top : lane);
}

float CameraMath::Speed01(float speed) { return HorseGaitModel::Speed01(speed); }

float CameraMath::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                             float deltaTime) {
    return Kit::Mathf::SmoothDamp(current, target, velocity, smoothTime, deltaTime);
}

Kit::Vector3 CameraMath::SmoothDamp(Kit::Vector3 current, Kit::Vector3 target, Kit::Vector3& velocity,
                                    float smoothTime, float deltaTime) {
    return Kit::Vector3::SmoothDamp(current, target, velocity, smoothTime, deltaTime);
}

float CameraMath::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                  float deltaTime) {
    return Kit::Mathf::SmoothDampAngle(current, target, velocity, smoothTime, deltaTime);
}

Kit::Quaternion CameraMath::LookRotation(Kit::Vector3 from, Kit::Vector3 target) {
    return Kit::Quaternion::LookRotation(target - from, Kit::Vector3::Up());
}

Kit::Quaternion CameraMath::YawPitch(float yawDegrees, float pitchDegrees) {
    // About x first (tilting down for positive pitch), then about the vertical.
    return Kit::Quaternion::Euler(pitchDegrees, yawDegrees, 0);
}

}  // namespace Games::HorseRacing

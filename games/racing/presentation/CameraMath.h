#pragma once
// Small geometry and smoothing shared by the race camera modes: yaw of a direction, flattening,
// lane clamping, the shot scale of a track, critically damped smoothing (no speed limit, never
// past the target), look and yaw-and-pitch rotations.

#include <cstdint>

#include "games/racing/presentation/RaceCameraContext.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class CameraMath {
public:
    // Above this frame time a mode jumps to its target instead of smoothing.
    static constexpr float SnapFrameTime = 0.5f;

    // Degrees: 0 faces +z, 90 faces +x.
    static float Yaw(Kit::Vector3 forward);
    // Horizontal and unit; straight up or down gives (0, 0, 1).
    static Kit::Vector3 Flat(Kit::Vector3 v);
    static int32_t ClampLane(const RaceCameraContext& context, int32_t lane);
    static float Speed01(float speed);

    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
    static Kit::Vector3 SmoothDamp(Kit::Vector3 current, Kit::Vector3 target, Kit::Vector3& velocity,
                                   float smoothTime, float deltaTime);
    // The short way round.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float deltaTime);

    // Forward from the camera to the target, world up as up.
    static Kit::Quaternion LookRotation(Kit::Vector3 from, Kit::Vector3 target);
    // pitch degrees down after yaw degrees about the vertical, no roll.
    static Kit::Quaternion YawPitch(float yawDegrees, float pitchDegrees);
};

class ShotScale {
public:
    // Shot distances are designed for 1.5-unit lanes.
    static float Of(const TrackPath& path) { return path.LaneWidth() / 1.5f; }
};

}  // namespace Games::HorseRacing

#pragma once
// The value types the race cameras share: a camera's view (snapshot), a framing pose and one
// runner as the cameras see it.

#include <cstdint>

#include "kit/gfx/Camera.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

struct CameraSnapshot {
    CameraSnapshot() = default;
    CameraSnapshot(Kit::Vector3 position, Kit::Quaternion rotation, float fov)
        : Position(position), Rotation(rotation), Fov(fov) {}

    Kit::Vector3 Position{0, 0, 0};
    Kit::Quaternion Rotation = Kit::Quaternion::Identity();
    float Fov = 60;  // vertical, degrees

    static CameraSnapshot Of(const Kit::Gfx::Camera& camera);
    void ApplyTo(Kit::Gfx::Camera& camera) const;
    // t clamped to 0..1: position and field of view linear, rotation spherical.
    static CameraSnapshot Lerp(const CameraSnapshot& a, const CameraSnapshot& b, float t);
};

struct CameraPose {
    Kit::Vector3 Position{0, 0, 0};
    Kit::Quaternion Rotation = Kit::Quaternion::Identity();
    Kit::Vector3 Focus{0, 0, 0};
    float Distance = 0;
    float Yaw = 0;  // degrees
};

struct HorseWorldPose {
    int32_t HorseNumber = 0;
    Kit::Vector3 Position{0, 0, 0};
    Kit::Vector3 Forward{0, 0, 0};
    double Distance = 0;  // simulated metres from the start
    float Speed = 0;      // m/s
    float S = 0;          // arc position on the track path, scene units
};

}  // namespace Games::HorseRacing

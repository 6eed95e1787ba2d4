/*
 * Copies a view out of a camera, writes one back and mixes two, which lets blends work on plain
 * values without touching a camera.
 */
#include "games/racing/presentation/CameraTypes.h"

#include "kit/core/Transform.h"
#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

CameraSnapshot CameraSnapshot::Of(const Kit::Gfx::Camera& camera) {
    const Kit::Transform& t = camera.Transform();
    return {t.Position(), t.Rotation(), camera.FieldOfView()};
}

void CameraSnapshot::ApplyTo(Kit::Gfx::Camera& camera) const {
    Kit::Transform& t = camera.Transform();
    t.SetPosition(Position);
    t.SetRotation(Rotation);
    camera.SetFieldOfView(Fov);
}

CameraSnapshot CameraSnapshot::Lerp(const CameraSnapshot& a, const CameraSnapshot& b, float t) {
    t = Kit::Mathf::Clamp01(t);
    // With t already clamped, the unclamped lerp cannot overshoot. From 60 to 48 degrees at t =
    // 0.25 the field of view is 57.
    return {Kit::Vector3::LerpUnclamped(a.Position, b.Position, t),
            Kit::Quaternion::Slerp(a.Rotation, b.Rotation, t), a.Fov + (b.Fov - a.Fov) * t};
}

}  // namespace Games::HorseRacing

#pragma once
// The viewer's own camera: orbit, zoom and pan round the followed runner by touch or mouse, kept
// above the ground, inside the venue and clear of the runners' bodies.

#include <vector>

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/ICameraInput.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class FreeCameraController {
public:
    static constexpr float MinDistance = 3;
    static constexpr float MaxDistance = 45;
    static constexpr float MinPitch = 4;
    static constexpr float MaxPitch = 80;
    static constexpr float MaxPan = 30;
    static constexpr float MinHeight = 0.7f;
    static constexpr float HorseClearance = 1.8f;
    static constexpr float LookDegreesPerPixel = 0.15f;
    static constexpr float ZoomPerNotch = 0.12f;
    static constexpr float PanUnitsPerPixel = 0.04f;
    // The distance at which a pixel of pan moves PanUnitsPerPixel.
    static constexpr float PanReferenceDistance = 18;

    FreeCameraController(float pitch = 35, float distance = 18) : pitch_(pitch), distance_(distance) {}

    void Apply(const ICameraInput& input);
    CameraSnapshot Compute(Kit::Vector3 pivot, const std::vector<Kit::Vector3>& horsePositions,
                           const Kit::Gfx::Bounds& bounds, float fieldOfView) const;
    // Inside the box, at least MinHeight up, and HorseClearance from every runner's body centre
    // unless the box forbids it.
    static Kit::Vector3 Constrain(const std::vector<Kit::Vector3>& horsePositions,
                                  const Kit::Gfx::Bounds& bounds, Kit::Vector3 position);
    // The oval with a margin of 45 along the straights and 60 across, from the ground up to 44.
    static Kit::Gfx::Bounds BoundsFor(const TrackPath& path);

    float Yaw() const { return yaw_; }
    void SetYaw(float degrees) { yaw_ = degrees; }
    float Pitch() const { return pitch_; }
    void SetPitch(float degrees) { pitch_ = degrees; }
    float Distance() const { return distance_; }
    void SetDistance(float distance) { distance_ = distance; }
    Kit::Vector3 PanOffset() const { return panOffset_; }
    void SetPanOffset(Kit::Vector3 offset) { panOffset_ = offset; }

private:
    float yaw_ = 0;
    float pitch_;
    float distance_;
    Kit::Vector3 panOffset_{0, 0, 0};
};

class FreeCameraMode : public IRaceCameraMode {
public:
    static constexpr float HintSeconds = 5;

    RaceCameraKind Kind() const override { return RaceCameraKind::Free; }
    // Starts where the previous view stood, seen from the same side.
    void Enter(RaceCameraContext& context) override;
    void Tick(RaceCameraContext& context, float deltaTime) override;

    FreeCameraController& Controller() { return controller_; }
    const FreeCameraController& Controller() const { return controller_; }
    float HintRemaining() const { return hintRemaining_; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    FreeCameraController controller_{35, 18};
    std::vector<Kit::Vector3> horses_;
    Kit::Vector3 pivot_{0, 0, 0}, pivotVelocity_{0, 0, 0};
    bool has_ = false;
    float hintRemaining_ = 0;
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

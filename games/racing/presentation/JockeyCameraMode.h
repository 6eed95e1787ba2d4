#pragma once
// The rider's eye: from the followed runner's head, looking round by dragging, the view widening
// with speed. Sets its own field of view and a near distance of 0.1 on every tick.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"

namespace Games::HorseRacing {

class JockeyCameraMode : public IRaceCameraMode {
public:
    static constexpr float PitchDegrees = 7;
    static constexpr float BaseFov = 66;
    static constexpr float SpeedFov = 8;  // added at full speed
    static constexpr float MaxLookYaw = 150;
    static constexpr float MinLookPitch = -55;
    static constexpr float MaxLookPitch = 35;
    static constexpr float HintSeconds = 5;
    static constexpr float NearClip = 0.1f;
    // Degrees per pixel of drag.
    static constexpr float LookRate = 0.15f;
    // Without a head anchor the eye sits this high above the runner.
    static constexpr float EyeHeight = 2.3f;

    RaceCameraKind Kind() const override { return RaceCameraKind::Jockey; }
    void Enter(RaceCameraContext& context) override;
    void Tick(RaceCameraContext& context, float deltaTime) override;

    float LookYaw() const { return lookYaw_; }
    void SetLookYaw(float degrees) { lookYaw_ = degrees; }
    float LookPitch() const { return lookPitch_; }
    void SetLookPitch(float degrees) { lookPitch_ = degrees; }
    float HintRemaining() const { return hintRemaining_; }
    void SetHintRemaining(float seconds) { hintRemaining_ = seconds; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    bool has_ = false;
    Kit::Vector3 eye_{0, 0, 0}, eyeVelocity_{0, 0, 0};
    float yaw_ = 0, yawVelocity_ = 0;
    float speed01_ = 0;
    float lookYaw_ = 0, lookPitch_ = 0;
    float hintRemaining_ = 0;
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

#pragma once
// The three shot cameras that only the cinematic director uses: a tracking shot from the infield
// beside the field, a head-on view of the leader and an orbit of the winner. They report the
// cinematic kind and are never registered with the rig.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"

namespace Games::HorseRacing {

class SideTrackingCameraMode : public IRaceCameraMode {
public:
    static constexpr float FieldOfView = 38;

    RaceCameraKind Kind() const override { return RaceCameraKind::Cinematic; }
    void Enter(RaceCameraContext&) override {
        has_ = false;
        time_ = 0;
    }
    void Tick(RaceCameraContext& context, float deltaTime) override;
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    Kit::Vector3 look_{0, 0, 0}, lookVelocity_{0, 0, 0};
    float time_ = 0;
    bool has_ = false;
    CameraSnapshot lastPose_;
};

class HeadOnCameraMode : public IRaceCameraMode {
public:
    static constexpr float FieldOfView = 44;

    RaceCameraKind Kind() const override { return RaceCameraKind::Cinematic; }
    void Enter(RaceCameraContext&) override { has_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    Kit::Vector3 look_{0, 0, 0}, lookVelocity_{0, 0, 0};
    bool has_ = false;
    CameraSnapshot lastPose_;
};

class OrbitCameraMode : public IRaceCameraMode {
public:
    static constexpr float FieldOfView = 42;
    // Radians per second round the runner.
    static constexpr float AngularSpeed = 0.28f;

    RaceCameraKind Kind() const override { return RaceCameraKind::Cinematic; }
    void Enter(RaceCameraContext&) override {
        has_ = false;
        time_ = 0;
    }
    void Tick(RaceCameraContext& context, float deltaTime) override;
    float Angle() const { return angle_; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    Kit::Vector3 focus_{0, 0, 0}, focusVelocity_{0, 0, 0};
    float angle_ = 0;
    float time_ = 0;
    bool has_ = false;
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

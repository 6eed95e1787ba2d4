#pragma once
// A low camera just behind the followed dog, pulling back and up a little as it speeds up.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

using HorseRacing::CameraSnapshot;
using HorseRacing::RaceCameraContext;

class DogChasePlanner {
public:
    // The view from behind a dog at position heading yawDegrees, at speed01 of full speed.
    static CameraSnapshot Plan(Kit::Vector3 position, float yawDegrees, float speed01, float fieldOfView);
};

class DogChaseCameraMode : public HorseRacing::IRaceCameraMode {
public:
    static constexpr float FieldOfView = 62;

    HorseRacing::RaceCameraKind Kind() const override { return HorseRacing::RaceCameraKind::HorseFollow; }
    void Enter(RaceCameraContext&) override { has_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    float yaw_ = 0, yawVelocity_ = 0;
    float speed01_ = 0, speedVelocity_ = 0;
    bool has_ = false;
    CameraSnapshot lastPose_;
};

}  // namespace Games::DogRacing

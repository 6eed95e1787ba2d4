#pragma once
// The broadcast view: the whole field from the last runner to the leader, framed on the track's
// centre line from behind and above.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"

namespace Games::HorseRacing {

class MainRaceCameraPlanner {
public:
    static constexpr float FieldMargin = 5;
    static constexpr float WidthMargin = 1.5f;
    // The framing distance is worked out for at least this pitch, however flat the camera looks.
    static constexpr float MinFramingPitch = 44;

    static CameraPose Plan(Kit::Vector3 leaderPosition, Kit::Vector3 lastPosition, Kit::Vector3 forward,
                           float trackWidth, float verticalFov, float aspect, float pitchDegrees,
                           float aheadOfField);
    static CameraPose FromFocus(Kit::Vector3 focus, float distance, float yawDegrees, float pitchDegrees);
    static float YawOf(Kit::Vector3 forward);
};

class MainRaceCameraMode : public IRaceCameraMode {
public:
    MainRaceCameraMode(float pitchDegrees, float aheadOfField, float smoothingSeconds)
        : pitch_(pitchDegrees), ahead_(aheadOfField), smoothing_(smoothingSeconds) {}

    RaceCameraKind Kind() const override { return RaceCameraKind::MainRace; }
    void Enter(RaceCameraContext&) override { hasPose_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;

    const CameraPose& LastPose() const { return lastPose_; }
    float Pitch() const { return pitch_; }
    float Ahead() const { return ahead_; }
    float Smoothing() const { return smoothing_; }

private:
    float pitch_, ahead_, smoothing_;
    bool hasPose_ = false;
    Kit::Vector3 focus_{0, 0, 0}, focusVelocity_{0, 0, 0};
    float distance_ = 0, distanceVelocity_ = 0;
    float yaw_ = 0, yawVelocity_ = 0;
    CameraPose lastPose_;
};

}  // namespace Games::HorseRacing

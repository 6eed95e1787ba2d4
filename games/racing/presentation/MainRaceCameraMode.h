#pragma once
// The broadcast view: the whole field from the last runner to the leader, from behind and above,
// looking along the track and fitted so the runners fill the view.

#include <vector>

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
    // The share of the view's limiting side the field fills once fitted, the field's height above
    // its runners' feet, and the closest the camera comes.
    static constexpr float Fill = 0.72f;
    static constexpr float RunnerHeight = 2.4f;
    static constexpr float MinDistance = 8;
    // No runner comes nearer the lens than this, along the view: the last one never looms.
    static constexpr float NearestDepth = 10;
    // Above the gantries' tops (the finish sign's board ends near 5.6).
    static constexpr float MinHeight = 8;
    // The pose moved, keeping its turn, to the nearest place (never nearer than MinDistance to its
    // focus, nor NearestDepth to a runner) from
    // which the runners' feet and heads fill `Fill` of the view, centred across and a little below
    // the middle (room ahead of the leader).
    static CameraPose Fit(const CameraPose& pose, const Kit::Vector3* feet, size_t count, float verticalFov,
                          float aspect);
    static float YawOf(Kit::Vector3 forward);
    // An upright screen is filled across by a thin strip of field: it looks down at least this
    // steeply, so the track, not the sky, fills the tall picture.
    static constexpr float UprightPitch = 50;
    static float PitchFor(float pitchDegrees, float aspect) {
        return aspect < 1 ? (pitchDegrees > UprightPitch ? pitchDegrees : UprightPitch) : pitchDegrees;
    }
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
    std::vector<Kit::Vector3> feet_;  // kept: a frame allocates nothing once warmed
};

}  // namespace Games::HorseRacing

#pragma once
// The broadcast view until the leader nears the line, then a blend to a fixed camera in the
// infield just past the finish that watches the finish and then the winner.

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/presentation/MainRaceCameraMode.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class FinishShot {
public:
    // In a close finish the line is watched this long after the winning time.
    static constexpr double CloseFinishHold = 1.2;

    static Kit::Vector3 Vantage(const TrackPath& path);
    static Kit::Vector3 FinishPoint(const TrackPath& path);
    // 0 up to 78 % of the race, 1 from 90 %.
    static float ApproachWeight(double leaderProgress);
    // `reach`: how far at most the look leans from the leader towards the line.
    static Kit::Vector3 LookTarget(bool winnerCrossed, bool closeFinish, Kit::Vector3 finishPoint,
                                   Kit::Vector3 leaderPosition, Kit::Vector3 winnerPosition,
                                   double leaderProgress, double secondsSinceWinner, float reach = 0.6f);
    // The reach that keeps the leader in a view of this shape: a narrow, upright view leans less.
    static float Reach(float aspect);
};

class FinishCameraMode : public IRaceCameraMode {
public:
    static constexpr float FieldOfView = 46;

    FinishCameraMode() : main_(27.0f, 7.0f, 0.35f) {}

    RaceCameraKind Kind() const override { return RaceCameraKind::Finish; }
    void Enter(RaceCameraContext& context) override;
    void Tick(RaceCameraContext& context, float deltaTime) override;

    float Weight() const { return weight_; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    MainRaceCameraMode main_;
    float weight_ = 0, weightVelocity_ = 0;
    Kit::Vector3 look_{0, 0, 0}, lookVelocity_{0, 0, 0};  // the look's lean from the leader
    bool has_ = false;
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

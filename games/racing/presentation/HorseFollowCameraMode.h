#pragma once
// A chase camera just behind and above one runner, pulling back and up as it speeds up. In and
// just out of the starting gate, and in the pulled-up field after the finish, it rises so that it
// looks down over the stall's rails and the pack instead of through them.

#include <cstdint>

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class HorseFollowPlanner {
public:
    // `lift01` 0 is the running chase, 1 the raised view.
    static CameraSnapshot Plan(Kit::Vector3 horsePosition, float yawDegrees, float speed01, float fieldOfView,
                               float lift01 = 0);
    // How raised the camera is for a runner whose nose has run `distance` metres: fully while the
    // camera would still stand behind or over the gate, and after the finish; none in the race.
    static float Lift(const TrackPath& path, double distance);
};

class HorseFollowCameraMode : public IRaceCameraMode {
public:
    RaceCameraKind Kind() const override { return RaceCameraKind::HorseFollow; }
    void Enter(RaceCameraContext&) override { has_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;

    // -1 follows the context's FollowLane.
    int32_t LaneOverride() const { return laneOverride_; }
    void SetLaneOverride(int32_t lane) { laneOverride_ = lane; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    int32_t laneOverride_ = -1;
    bool has_ = false;
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    float yaw_ = 0, yawVelocity_ = 0;
    float speed01_ = 0, speedVelocity_ = 0;
    float lift01_ = 0, liftVelocity_ = 0;
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

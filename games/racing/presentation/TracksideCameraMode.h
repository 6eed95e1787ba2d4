#pragma once
// Three fixed stations in the infield along the race, each watching the field go by; the camera
// glides along the infield from one station to the next.

#include <array>
#include <cstdint>

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class TracksideShots {
public:
    static constexpr int32_t ShotCount = 3;
    // The share of the race length at which each station stands.
    static constexpr std::array<float, 3> ProgressOfShot = {0.12f, 0.5f, 0.86f};

    static int32_t StageFor(double leaderProgress);
    static Kit::Vector3 PositionFor(const TrackPath& path, int32_t stage);
};

class TracksideCameraMode : public IRaceCameraMode {
public:
    static constexpr float FieldOfView = 42;

    RaceCameraKind Kind() const override { return RaceCameraKind::Trackside; }
    void Enter(RaceCameraContext&) override { has_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;

    int32_t Stage() const { return stage_; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    int32_t stage_ = 0;
    bool has_ = false;
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    Kit::Vector3 look_{0, 0, 0}, lookVelocity_{0, 0, 0};
    CameraSnapshot lastPose_;
};

}  // namespace Games::HorseRacing

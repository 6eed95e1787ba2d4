#pragma once
// A low camera inside the rail that waits at the next of ten stations ahead of the leader and
// watches the field run past.

#include <array>
#include <cstdint>

#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

using HorseRacing::CameraSnapshot;
using HorseRacing::RaceCameraContext;

class DogTracksideShots {
public:
    static constexpr int32_t ShotCount = 10;
    static constexpr float Height = 1;
    // The share of the race at which each station stands.
    static constexpr std::array<double, 10> Progress = {0.06, 0.15, 0.24, 0.33, 0.43,
                                                        0.53, 0.63, 0.73, 0.82, 0.9};
    // The first station at least 3 % of the race ahead of the leader, else the last.
    static int32_t StageFor(double leaderProgress);
    // 3.6 inside the lanes' inner edge, one unit up; stage clamped to the stations.
    static Kit::Vector3 PositionFor(const HorseRacing::TrackPath& path, int32_t stage);
};

class DogTracksideCameraMode : public HorseRacing::IRaceCameraMode {
public:
    static constexpr float FieldOfView = 50;

    HorseRacing::RaceCameraKind Kind() const override { return HorseRacing::RaceCameraKind::Trackside; }
    void Enter(RaceCameraContext&) override { has_ = false; }
    void Tick(RaceCameraContext& context, float deltaTime) override;
    int32_t Stage() const { return stage_; }
    const CameraSnapshot& LastPose() const { return lastPose_; }

private:
    Kit::Vector3 position_{0, 0, 0}, positionVelocity_{0, 0, 0};
    Kit::Vector3 look_{0, 0, 0}, lookVelocity_{0, 0, 0};
    bool has_ = false;
    int32_t stage_ = 0;
    CameraSnapshot lastPose_;
};

}  // namespace Games::DogRacing

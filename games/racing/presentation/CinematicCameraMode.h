#pragma once
// The automatic director: it splits the race into shots (the start, a tracking shot beside the
// field, the trackside stations, a chase after an overtake, a head-on view of the leader, the
// finish, an orbit of the winner), holds each long enough to read and cuts between them with a
// one-second blend.

#include <cstdint>
#include <limits>

#include "games/racing/engine/RaceLifecycle.h"
#include "games/racing/presentation/CameraTransition.h"
#include "games/racing/presentation/CinematicShotCameras.h"
#include "games/racing/presentation/FinishCameraMode.h"
#include "games/racing/presentation/HorseFollowCameraMode.h"
#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/presentation/TracksideCameraMode.h"

namespace Games::HorseRacing {

enum class CinematicShot : int32_t {
    Start = 0,
    Early = 1,
    Middle = 2,
    Overtake = 3,
    Final = 4,
    Finish = 5,
    Winner = 6
};

class CinematicShotPlanner {
public:
    static constexpr float MinHoldSeconds = 4;
    static constexpr double OvertakeShotSeconds = 3.5;

    // The shot that fits the race's progress (leader's share of the race, 0..1).
    static CinematicShot Choose(RacePhase phase, double raceTime, double leaderProgress, bool winnerCrossed,
                                double secondsSinceWinner, bool overtakeActive);
    // Leaving the start, or reaching the finish or the winner, never waits for the hold.
    static bool ShouldSwitch(CinematicShot current, CinematicShot wanted, float secondsInShot);
};

class CinematicCameraMode : public IRaceCameraMode {
public:
    static constexpr float CutSeconds = 1;
    static constexpr float StartFieldOfView = 48;

    RaceCameraKind Kind() const override { return RaceCameraKind::Cinematic; }
    void Enter(RaceCameraContext& context) override;
    void Tick(RaceCameraContext& context, float deltaTime) override;

    CinematicShot Shot() const { return shot_; }
    // Cuts since construction; the first shot after Enter is not one.
    int32_t ShotChanges() const { return shotChanges_; }
    const CameraTransition& Cut() const { return cut_; }
    const HorseFollowCameraMode& Chase() const { return follow_; }
    // Where the start view stands and looks.
    static CameraSnapshot StartView(const TrackPath& path);

private:
    void EnterShot(CinematicShot shot, RaceCameraContext& context);
    void RunShot(RaceCameraContext& context, float deltaTime);

    SideTrackingCameraMode side_;
    HeadOnCameraMode headOn_;
    OrbitCameraMode orbit_;
    TracksideCameraMode trackside_;
    FinishCameraMode finish_;
    HorseFollowCameraMode follow_;
    CameraTransition cut_;
    double overtakeUntil_ = -std::numeric_limits<double>::infinity();
    float inShot_ = 0;
    bool has_ = false;
    CinematicShot shot_ = CinematicShot::Start;
    int32_t shotChanges_ = 0;
};

}  // namespace Games::HorseRacing

#pragma once
// What the race cameras read each frame: the runners' poses, the phase, the race time, the winner
// and the new show events. The presenter writes it; its arrays are sized once and overwritten in
// place.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "games/racing/engine/RaceLifecycle.h"
#include "games/racing/presentation/CameraTypes.h"
#include "games/racing/presentation/ICameraInput.h"
#include "games/racing/presentation/PresentationEvent.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Camera.h"

namespace Games::HorseRacing {

class RaceCameraContext {
public:
    RaceCameraContext(Kit::Gfx::Camera* camera, const TrackPath* path, int32_t horseCount);

    Kit::Gfx::Camera* Camera = nullptr;
    const TrackPath* Path = nullptr;
    std::vector<HorseWorldPose> Horses;  // lane order
    int32_t PlayerLane = 0;
    RacePhase Phase = RacePhase::Ready;
    std::vector<Kit::Transform*> CameraRoots;  // per lane, may be none
    std::vector<Kit::Transform*> HeadAnchors;  // per lane, may be none
    double RaceTime = 0;
    double WinningTime = std::numeric_limits<double>::max();
    int32_t WinnerLane = -1;
    bool CloseFinish = false;
    int32_t FollowLane = 0;
    const ICameraInput* Input = &NullCameraInput::Instance();
    std::span<const PresentationEvent> NewEvents;

    int32_t RunnerCount() const { return static_cast<int32_t>(Horses.size()); }
    // Furthest runner; ties to the lowest lane; 0 without runners.
    int32_t LeaderIndex() const;
    // Hindmost runner; ties to the lowest lane; 0 without runners.
    int32_t LastIndex() const;
    double LeaderProgress() const;
    bool WinnerHasCrossed() const;
};

}  // namespace Games::HorseRacing

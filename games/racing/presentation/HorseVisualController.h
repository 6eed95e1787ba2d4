#pragma once
// Places one runner every frame: along the track at its simulated distance, sideways where the
// lane plan puts it, turned a little towards where it is drifting.

#include <cstdint>

#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/presentation/LanePlan.h"
#include "games/racing/venue/TrackPath.h"

namespace Games::HorseRacing {

class HorseVisualController {
public:
    // Most a sideways drift turns the heading: this share of the forward speed.
    static constexpr float MaxTurn = 0.2f;

    // std::invalid_argument "visual" for none.
    HorseVisualController(HorseVisual* visual, int32_t lane);

    // deltaTime: the real frame step; time: the playback frame's time. plan may be none.
    PathSample Apply(const TrackPath& path, const HorseFrame& frame, float deltaTime, const LanePlan* plan,
                     double time);
    PathSample Apply(const TrackPath& path, const HorseFrame& frame, float deltaTime);

    HorseVisual& Visual() const { return *visual_; }
    int32_t Lane() const { return lane_; }
    // With the path's own rotation.
    const PathSample& LastSample() const { return last_; }

private:
    HorseMovementController& Movement() const;

    HorseVisual* visual_;
    int32_t lane_;
    PathSample last_{{0, 0, 0}, {0, 0, 1}, 0, 0};
};

}  // namespace Games::HorseRacing

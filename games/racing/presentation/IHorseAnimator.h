#pragma once
// Whatever animates a runner's body (procedural skeleton, clips, a dog's gait). A factory that
// provides one hands it to the runner's movement controller, which then leaves the body to it.

#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/HorseGaitModel.h"

namespace Games::HorseRacing {

class IHorseAnimator {
public:
    virtual ~IHorseAnimator() = default;
    virtual HorseAnimState State() const = 0;
    // One frame on; deltaTime is the real frame step in seconds.
    virtual void Tick(const HorseFrame& frame, float deltaTime) = 0;
};

}  // namespace Games::HorseRacing

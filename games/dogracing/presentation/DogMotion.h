#pragma once
// The part both dog animators share: the runner's acceleration, smoothed from the frames' speeds,
// and the gait state it gives. A zero or negative frame time changes nothing.

#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/HorseGaitModel.h"

namespace Games::DogRacing {

class DogMotion {
public:
    // Returns the gait state of this frame.
    HorseRacing::HorseAnimState Update(const HorseRacing::HorseFrame& frame, float deltaTime);

    float Acceleration() const { return acceleration_; }

private:
    float previousSpeed_ = 0;
    float acceleration_ = 0;
    bool hasPrevious_ = false;
};

}  // namespace Games::DogRacing

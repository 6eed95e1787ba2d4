#pragma once
// The greyhound's double-suspension gallop: its stride rate at a speed and its pose at a point of
// the stride for each of the shared gait states. A standing dog breathes: only body bob, neck and
// tail move.

#include <array>

#include "games/racing/presentation/HorseGaitModel.h"
#include "games/racing/presentation/RunnerPose.h"

namespace Games::DogRacing {

class DogGaitModel {
public:
    static constexpr float IdleCycleHz = 0.3f;
    static constexpr float MinRunHz = 1.4f;
    static constexpr float MaxCycleHz = 3.0f;
    // Phase of each leg in cycles: front left, front right, hind left, hind right.
    static constexpr std::array<float, 4> Offsets = {0, 0.09f, 0.5f, 0.58f};

    // Strides per second: 0.3 below 0.5 m/s, else 1.4 to 3.0 with the speed.
    static float CycleHz(float speed);
    // phase in cycles (only its fraction counts); speed in m/s; energy 0..1.
    static HorseRacing::RunnerPose Evaluate(HorseRacing::HorseAnimState state, float phase, float speed,
                                            float energy);
};

}  // namespace Games::DogRacing

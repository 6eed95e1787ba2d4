#pragma once
// The shared gait arithmetic of every runner: which of the seven animation states a runner's
// motion is in, how fast its stride cycles at a speed, and the procedural pose of body, neck,
// head, tail and four legs at a point of the cycle. Animators, cameras and the hoof-beat sound
// all read the same numbers.

#include <array>
#include <cstdint>

#include "games/racing/presentation/RunnerPose.h"

namespace Games::HorseRacing {

enum class HorseAnimState : int32_t {
    Idle = 0,
    Running = 1,
    Accelerating = 2,
    Decelerating = 3,
    Fatigued = 4,
    Finishing = 5,
    Finished = 6,
};

class HorseGaitModel {
public:
    static constexpr float IdleCycleHz = 0.25f;
    static constexpr float MaxCycleHz = 2.4f;
    static constexpr float FullSpeed = 18;  // m/s
    static constexpr float RunningThreshold = 0.5f;
    static constexpr float AccelerationThreshold = 0.6f;
    static constexpr float FatigueEnergy = 0.2f;
    // Phase of each leg in cycles: front left, front right, hind left, hind right.
    static constexpr std::array<float, 4> Offsets = {0.48f, 0.6f, 0.0f, 0.12f};

    static HorseAnimState Classify(float speed, float acceleration, float energy, bool hasFinished);
    static float Speed01(float speed);
    // Strides per second: a slow breathing cycle at a standstill, 0.9 to 2.4 when running.
    static float CycleHz(float speed);
    // phase in cycles (only its fraction counts).
    static RunnerPose Evaluate(HorseAnimState state, float phase, float speed, float energy);
};

}  // namespace Games::HorseRacing

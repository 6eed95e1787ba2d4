/*
 * Turns each frame's speed and energy into a horse pose. Tick smooths acceleration first because
 * the gait choice depends on it, then advances the phase and poses the rig.
 */
#include "games/racing/presentation/ProceduralHorseAnimator.h"

#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

void ProceduralHorseAnimator::Tick(const HorseFrame& frame, float deltaTime) {
    const auto v = static_cast<float>(frame.Speed);
    const auto energy = static_cast<float>(frame.Energy);
    if (deltaTime > 0.00001f) {
        // The first speed seen only seeds the previous one, so the start has no spike.
        if (hasPrevious_) {
            // Exponential smoothing that suits varying frame steps: at 1/60 s, about 6% of the gap
            // closes.
            const float k = Kit::Mathf::Clamp01(1 - std::exp(-4 * deltaTime));
            acceleration_ += ((v - previousSpeed_) / deltaTime - acceleration_) * k;
        }
        previousSpeed_ = v;
        hasPrevious_ = true;
    } else if (!hasPrevious_) {
        previousSpeed_ = v;
    }
    state_ = HorseGaitModel::Classify(v, acceleration_, energy, frame.HasFinished);
    cycleHz_ = HorseGaitModel::CycleHz(v);
    if (deltaTime > 0) {
        phase_ += cycleHz_ * deltaTime;
        // Drops whole cycles, keeping the stride position and float precision.
        if (phase_ > 10000) phase_ -= 10000;
    }
    lastPose_ = HorseGaitModel::Evaluate(state_, phase_, v, energy);
    rig_.Apply(lastPose_);
}

}  // namespace Games::HorseRacing

/*
 * Advances the stride phase by the frame step, evaluates the gait pose there and writes it to the
 * rig.
 */
#include "games/dogracing/presentation/DogAnimator.h"

#include "games/dogracing/presentation/DogGaitModel.h"

namespace Games::DogRacing {

void DogAnimator::Tick(const HorseRacing::HorseFrame& frame, float deltaTime) {
    state_ = motion_.Update(frame, deltaTime);
    const auto speed = static_cast<float>(frame.Speed);
    cycleHz_ = DogGaitModel::CycleHz(speed);
    if (deltaTime > 0) {
        phase_ += cycleHz_ * deltaTime;
        // Taking off whole cycles keeps the fraction that sets the pose, so the dog does not jump.
        if (phase_ > 10000) phase_ -= 10000;
    }
    lastPose_ = DogGaitModel::Evaluate(state_, phase_, speed, static_cast<float>(frame.Energy));
    rig_.Apply(lastPose_);
}

}  // namespace Games::DogRacing

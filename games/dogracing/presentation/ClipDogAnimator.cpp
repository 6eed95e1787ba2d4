/*
 * Turns each simulated frame into weights and playback speeds for three clips. Tick updates the
 * gait state, derives the weights from the speed, smooths the stride rates from frame to frame and
 * hands the result to the mixer.
 */
#include "games/dogracing/presentation/ClipDogAnimator.h"

#include <algorithm>
#include <cmath>

namespace Games::DogRacing {

using HorseRacing::ClipGaitMixer;

ClipDogAnimator::ClipDogAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const DogModelSet> set,
                                 float unitsPerMetre, float scale, float phaseOffset)
    : set_(std::move(set)),
      mixer_(animator, set_->idle, set_->walk, set_->run, phaseOffset),
      unitsPerMetre_(unitsPerMetre),
      scale_(scale) {}

void ClipDogAnimator::Tick(const HorseRacing::HorseFrame& frame, float deltaTime) {
    state_ = motion_.Update(frame, deltaTime);
    const auto speed = static_cast<float>(frame.Speed);

    runWeight_ = Smooth((speed - RunStart) / (RunFull - RunStart));
    const float walk = Smooth((speed - WalkStart) / (WalkFull - WalkStart));
    // The weights sum to 1 because the walk is full at 2.2 m/s, before the run starts at 3. At 5
    // m/s the run and the walk get 0.5 each and idle gets 0.
    walkWeight_ = (1 - runWeight_) * walk;
    idleWeight_ = 1 - walk;

    const float runTarget =
        ClipGaitMixer::Bounded(unitsPerMetre_ * speed / std::max(scale_ * set_->runStrideModel, 0.05f),
                               set_->minRunHz, set_->maxRunHz);
    const float walkTarget = ClipGaitMixer::Bounded(
        unitsPerMetre_ * speed / std::max(scale_ * set_->walkStrideModel, 0.05f), 0.6f, 2.4f);
    const float k = std::clamp(1 - std::exp(-6 * std::max(deltaTime, 0.001f)), 0.0f, 1.0f);
    // A rate of 0 means not yet set, so the first tick takes the target without easing.
    smoothRunHz_ = smoothRunHz_ <= 0 ? runTarget : smoothRunHz_ + (runTarget - smoothRunHz_) * k;
    smoothWalkHz_ = smoothWalkHz_ <= 0 ? walkTarget : smoothWalkHz_ + (walkTarget - smoothWalkHz_) * k;

    mixer_.Apply({idleWeight_, walkWeight_, runWeight_},
                 {1, smoothWalkHz_ / set_->walkClipHz, smoothRunHz_ / set_->runClipHz}, deltaTime);
}

}  // namespace Games::DogRacing

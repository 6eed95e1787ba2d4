#include "games/dogracing/presentation/ClipDogAnimator.h"

#include <algorithm>
#include <cmath>

namespace Games::DogRacing {
namespace {

constexpr int Idle = 0, Walk = 1, Run = 2;

// Bounds come from the model set: a low bound above the high one must not be undefined, so the
// high bound wins instead of std::clamp's precondition.
float Bounded(float v, float low, float high) { return std::min(std::max(v, low), high); }

}  // namespace

float ClipDogAnimator::Smooth(float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return c * c * (3 - 2 * c);
}

ClipDogAnimator::ClipDogAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const DogModelSet> set,
                                 float unitsPerMetre, float scale, float phaseOffset)
    : animator_(&animator), set_(std::move(set)), unitsPerMetre_(unitsPerMetre), scale_(scale) {
    // Time moves only through Tick, once a frame.
    animator.SetAutoAdvance(false);
    animator.SetEvaluateEachFrame(false);
    Kit::Anim::AnimationMixer& mixer = animator.Mixer();
    const auto run = set_->run;
    mixer.AddInput(set_->idle ? set_->idle : run, 1);
    mixer.AddInput(set_->walk ? set_->walk : run, 0);
    mixer.AddInput(run, 0);
    for (int input = Idle; input <= Run; ++input) {
        const auto& clip = mixer.Clip(input);
        mixer.SetTime(input, clip ? clip->Length() * phaseOffset : 0);
        mixer.SetSpeed(input, 0);
    }
    animator.Evaluate();
}

void ClipDogAnimator::Dispose() {
    if (Kit::Anim::Animator* animator = animator_.Get()) {
        Kit::Anim::AnimationMixer& mixer = animator->Mixer();
        for (int input = 0; input < mixer.InputCount(); ++input) mixer.SetWeight(input, 0);
    }
    animator_.Reset();
}

void ClipDogAnimator::Tick(const HorseRacing::HorseFrame& frame, float deltaTime) {
    state_ = motion_.Update(frame, deltaTime);
    const auto speed = static_cast<float>(frame.Speed);

    runWeight_ = Smooth((speed - RunStart) / (RunFull - RunStart));
    const float walk = Smooth((speed - WalkStart) / (WalkFull - WalkStart));
    walkWeight_ = (1 - runWeight_) * walk;
    idleWeight_ = 1 - walk;

    const float runTarget = Bounded(unitsPerMetre_ * speed / std::max(scale_ * set_->runStrideModel, 0.05f),
                                    set_->minRunHz, set_->maxRunHz);
    const float walkTarget =
        Bounded(unitsPerMetre_ * speed / std::max(scale_ * set_->walkStrideModel, 0.05f), 0.6f, 2.4f);
    const float k = std::clamp(1 - std::exp(-6 * std::max(deltaTime, 0.001f)), 0.0f, 1.0f);
    smoothRunHz_ = smoothRunHz_ <= 0 ? runTarget : smoothRunHz_ + (runTarget - smoothRunHz_) * k;
    smoothWalkHz_ = smoothWalkHz_ <= 0 ? walkTarget : smoothWalkHz_ + (walkTarget - smoothWalkHz_) * k;

    Kit::Anim::Animator* animator = animator_.Get();
    if (!animator) return;
    Kit::Anim::AnimationMixer& mixer = animator->Mixer();
    mixer.SetWeight(Idle, idleWeight_);
    mixer.SetWeight(Walk, walkWeight_);
    mixer.SetWeight(Run, runWeight_);
    mixer.SetSpeed(Idle, 1);
    mixer.SetSpeed(Walk, smoothWalkHz_ / set_->walkClipHz);
    mixer.SetSpeed(Run, smoothRunHz_ / set_->runClipHz);
    if (deltaTime > 0) mixer.Advance(deltaTime);
    animator->Evaluate();
}

}  // namespace Games::DogRacing

/*
 * Drives an animator's mixer by hand, so that the caller decides each frame how much every clip
 * counts and how fast it plays. The constructor switches off the animator's own updates and sets
 * the starting pose, Apply moves it on, and FastPhase reads back the result. The animator is held
 * weakly, so each use asks for it again and does nothing when it is gone.
 */
#include "games/racing/presentation/ClipGaitMixer.h"

#include <algorithm>
#include <cmath>

namespace Games::HorseRacing {

// The upper bound is applied last, so it wins: v 1 with low 3 and high 2 becomes 3, then 2.
float ClipGaitMixer::Bounded(float v, float low, float high) { return std::min(std::max(v, low), high); }

float ClipGaitMixer::Smooth(float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    return c * c * (3 - 2 * c);
}

ClipGaitMixer::ClipGaitMixer(Kit::Anim::Animator& animator, std::shared_ptr<Kit::Anim::AnimationClip> idle,
                             std::shared_ptr<Kit::Anim::AnimationClip> walk,
                             std::shared_ptr<Kit::Anim::AnimationClip> fast, float phaseOffset)
    : animator_(&animator) {
    animator.SetAutoAdvance(false);
    animator.SetEvaluateEachFrame(false);
    Kit::Anim::AnimationMixer& mixer = animator.Mixer();
    // The inputs must be added in the order of the Input enum, whose values serve as their indices
    // from here on.
    mixer.AddInput(idle ? idle : fast, 1);
    mixer.AddInput(walk ? walk : fast, 0);
    mixer.AddInput(fast, 0);
    for (int input = Idle; input <= Fast; ++input) {
        const auto& clip = mixer.Clip(input);
        // An offset of 0.25 starts a 2 second clip at 0.5, which keeps runners sharing clips out
        // of step.
        mixer.SetTime(input, clip ? clip->Length() * phaseOffset : 0);
        mixer.SetSpeed(input, 0);
    }
    animator.Evaluate();
}

void ClipGaitMixer::Apply(const std::array<float, 3>& weights, const std::array<float, 3>& speeds,
                          float deltaTime) {
    Kit::Anim::Animator* animator = animator_.Get();
    if (!animator) return;
    Kit::Anim::AnimationMixer& mixer = animator->Mixer();
    for (int input = Idle; input <= Fast; ++input) {
        mixer.SetWeight(input, weights[static_cast<size_t>(input)]);
        mixer.SetSpeed(input, speeds[static_cast<size_t>(input)]);
    }
    // Weights and speeds are set first so that this step already uses them. With no time passed
    // the pose is still evaluated with the new weights.
    if (deltaTime > 0) mixer.Advance(deltaTime);
    animator->Evaluate();
}

void ClipGaitMixer::Dispose() {
    if (Kit::Anim::Animator* animator = animator_.Get()) {
        Kit::Anim::AnimationMixer& mixer = animator->Mixer();
        for (int input = 0; input < mixer.InputCount(); ++input) mixer.SetWeight(input, 0);
    }
    animator_.Reset();
}

float ClipGaitMixer::FastPhase() const {
    Kit::Anim::Animator* animator = animator_.Get();
    if (!animator) return 0;
    const Kit::Anim::AnimationMixer& mixer = animator->Mixer();
    const auto& clip = mixer.Clip(Fast);
    const float length = std::max(clip ? clip->Length() : 0.0f, 0.01f);
    // Only the fraction of the cycle count matters: 2.5 cycles give 0.5. The minimum length above
    // avoids a division by zero for a missing or empty clip.
    const double cycles = mixer.Time(Fast) / length;
    return std::clamp(static_cast<float>(cycles - std::floor(cycles)), 0.0f, 1.0f);
}

}  // namespace Games::HorseRacing

#pragma once
// The three-clip gait mix both model runners use: idle, walk and the fast gait (gallop or run) as
// the animator's three inputs, a missing idle or walk clip played by the fast one, each started
// phaseOffset (0..1) into its length, and time advanced only by Apply, once a frame.

#include <array>
#include <memory>

#include "kit/anim/Animator.h"
#include "kit/core/Weak.h"

namespace Games::HorseRacing {

class ClipGaitMixer {
public:
    enum Input { Idle = 0, Walk = 1, Fast = 2 };

    ClipGaitMixer(Kit::Anim::Animator& animator, std::shared_ptr<Kit::Anim::AnimationClip> idle,
                  std::shared_ptr<Kit::Anim::AnimationClip> walk,
                  std::shared_ptr<Kit::Anim::AnimationClip> fast, float phaseOffset);

    // Sets the three weights and playback rates, advances by deltaTime (when positive) and poses
    // the model; nothing once the animator is gone.
    void Apply(const std::array<float, 3>& weights, const std::array<float, 3>& speeds, float deltaTime);
    // Lets go of the animator's clip inputs; harmless twice.
    void Dispose();

    Kit::Anim::Animator* Graph() const { return animator_.Get(); }
    // 0..1 within the current cycle of the fast clip.
    float FastPhase() const;

    // v kept within low..high; a low bound above the high one (an unchecked record) gives the high
    // one instead of std::clamp's undefined result.
    static float Bounded(float v, float low, float high);
    // Smoothstep of t clamped to 0..1.
    static float Smooth(float t);

private:
    Kit::Weak<Kit::Anim::Animator> animator_;
};

}  // namespace Games::HorseRacing

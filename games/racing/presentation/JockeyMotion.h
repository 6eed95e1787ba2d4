#pragma once
// Drives a model-horse jockey's riding poses from the gallop: pose k is the pose at stride phase
// k/n, neighbours blend linearly, and the whole cycle fades out with the gallop weight. Run once a
// frame after the runners' animators.

#include <cstdint>
#include <vector>

#include "games/racing/presentation/ClipHorseAnimator.h"
#include "kit/core/Component.h"
#include "kit/gfx/SkinnedMeshRenderer.h"

namespace Games::HorseRacing {

class JockeyMotion : public Kit::Component {
public:
    Kit::Gfx::SkinnedMeshRenderer* Renderer() const { return renderer_.Get(); }
    void SetRenderer(Kit::Gfx::SkinnedMeshRenderer* renderer) { renderer_ = renderer; }
    ClipHorseAnimator* Animator() const { return animator_; }
    void SetAnimator(ClipHorseAnimator* animator) { animator_ = animator; }
    int32_t PoseCount() const { return poseCount_; }
    // At least 1.
    void SetPoseCount(int32_t count) { poseCount_ = count < 1 ? 1 : count; }
    const std::vector<float>& Weights() const { return weights_; }

    // gallop 0..1; phase in strides (its fraction counts). Nothing without renderer or animator.
    void Apply(float gallop, float phase);
    // The runner animator's gallop weight and phase.
    void ApplyFromAnimator();

protected:
    // After every other per-frame work, so the rider follows the stride ticked this frame.
    void LateUpdate() override { ApplyFromAnimator(); }

private:
    Kit::Weak<Kit::Gfx::SkinnedMeshRenderer> renderer_;
    ClipHorseAnimator* animator_ = nullptr;
    int32_t poseCount_ = 8;
    std::vector<float> weights_ = std::vector<float>(8, 0.0f);
};

}  // namespace Games::HorseRacing

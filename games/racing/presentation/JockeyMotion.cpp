/*
 * Spreads the gallop weight over the two poses nearest the stride phase and writes the result to
 * the mesh as blend shape percentages, with ApplyFromAnimator supplying both values.
 */
#include "games/racing/presentation/JockeyMotion.h"

#include <algorithm>
#include <cmath>

namespace Games::HorseRacing {

void JockeyMotion::Apply(float gallop, float phase) {
    Kit::Gfx::SkinnedMeshRenderer* renderer = renderer_.Get();
    if (!renderer || !animator_) return;
    const auto n = static_cast<size_t>(poseCount_);
    if (weights_.size() != n) weights_.assign(n, 0.0f);
    std::fill(weights_.begin(), weights_.end(), 0.0f);
    const float fraction = std::clamp(phase - std::floor(phase), 0.0f, 1.0f);
    const float p = fraction * static_cast<float>(n);
    const float whole = std::floor(p);
    // With 8 poses, phase 2.95 gives p = 7.6, so pose 7 gets 0.4 and pose 0 gets 0.6. The modulo
    // also covers a fraction that rounds up to 1.
    const size_t i = static_cast<size_t>(whole) % n;
    const float f = p - whole;
    weights_[i] += (1 - f) * gallop;
    weights_[(i + 1) % n] += f * gallop;
    const auto& mesh = renderer->SharedMesh();
    if (!mesh) return;
    const size_t shapes = std::min(n, static_cast<size_t>(mesh->BlendShapeCount()));
    for (size_t k = 0; k < shapes; ++k) renderer->SetBlendShapeWeight(static_cast<int>(k), weights_[k] * 100);
}

void JockeyMotion::ApplyFromAnimator() {
    if (animator_) Apply(animator_->GallopWeight(), animator_->GallopPhase());
}

}  // namespace Games::HorseRacing

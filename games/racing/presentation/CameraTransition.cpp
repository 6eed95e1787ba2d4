/*
 * Start stores the old view, then one Step per frame advances the clock and mixes that view with
 * the live target until the time is up.
 */
#include "games/racing/presentation/CameraTransition.h"

#include <algorithm>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

void CameraTransition::Start(const CameraSnapshot& from, float duration) {
    elapsed_ = 0;
    from_ = from;
    duration_ = std::max(duration, MinDuration);
    // Tests the duration as requested, not as raised: 0 means no blend, while 0.005 blends over
    // 0.01.
    active_ = duration > 0;
}

CameraSnapshot CameraTransition::Step(const CameraSnapshot& target, float deltaTime) {
    if (!active_) return target;
    // Negative frame times count as zero, so a blend cannot run backwards.
    elapsed_ += std::max(0.0f, deltaTime);
    if (elapsed_ >= duration_) {
        active_ = false;
        return target;
    }
    const float u = Kit::Mathf::Clamp01(elapsed_ / duration_);
    return CameraSnapshot::Lerp(from_, target, Ease(u));
}

float CameraTransition::Progress() const {
    if (!active_) return 1;
    return Ease(Kit::Mathf::Clamp01(elapsed_ / duration_));
}

float CameraTransition::DurationFor(RaceCameraKind from, RaceCameraKind to) {
    using K = RaceCameraKind;
    // The first match wins, so Jockey to Finish takes 0.75, not 0.8.
    if (from == to) return 0;
    if (from == K::Jockey || to == K::Jockey) return 0.75f;
    if (to == K::Finish || to == K::Cinematic) return 0.8f;
    if (to == K::Free) return 0.5f;
    return 0.6f;
}

}  // namespace Games::HorseRacing

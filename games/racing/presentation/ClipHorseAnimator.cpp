/*
 * Turns a horse's simulated speed into clip weights and playback rates. Tick first estimates
 * acceleration and classifies the gait, then blends the weights, eases the stride rates and hands
 * both to the mixer. The smoothed values carry over between calls, so Tick has to run once per
 * frame.
 */
#include "games/racing/presentation/ClipHorseAnimator.h"

#include <algorithm>
#include <cmath>

namespace Games::HorseRacing {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float ClipHorseAnimator::Smooth(float a, float b, float x) {
    // Needs a and b to differ. From 3 to 7, a speed of 5 gives t 0.5 and a weight of 0.5.
    return ClipGaitMixer::Smooth((x - a) / (b - a));
}

float ClipHorseAnimator::GallopHzFor(const HorseModelSet& set, float v) {
    return ClipGaitMixer::Bounded(set.gallopHzAtRaceSpeed * v / std::max(set.raceSpeedReference, 1.0f),
                                  set.minGallopHz, set.maxGallopHz);
}

ClipHorseAnimator::ClipHorseAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const HorseModelSet> set,
                                     float phaseOffset)
    : set_(std::move(set)), mixer_(animator, set_->idle, set_->walk, set_->gallop, phaseOffset) {}

void ClipHorseAnimator::Tick(const HorseFrame& frame, float deltaTime) {
    const auto v = static_cast<float>(frame.Speed);
    if (deltaTime > 0.00001f) {
        // The raw speed change is noisy, so only part of it is taken, independent of frame rate.
        // Going from 10 to 10.5 in 0.05 s is 10 m/s², of which about 18% is added to a zero start.
        // The first sample has nothing to compare with.
        if (hasPrevious_)
            acceleration_ +=
                ((v - previousSpeed_) / deltaTime - acceleration_) * Clamp01(1 - std::exp(-4 * deltaTime));
        previousSpeed_ = v;
        hasPrevious_ = true;
    } else if (!hasPrevious_) {
        previousSpeed_ = v;
    }
    state_ = HorseGaitModel::Classify(v, acceleration_, static_cast<float>(frame.Energy), frame.HasFinished);

    gallopWeight_ = Smooth(GallopStart, GallopFull, v);
    const float w = Smooth(WalkStart, WalkFull, v);
    idleWeight_ = 1 - w;
    // The weights add up to 1 because galloping starts at 3, above the 2.2 where w reaches 1. At
    // speed 5 they are 0, 0.5 and 0.5.
    walkWeight_ = (1 - gallopWeight_) * w;

    const float k = Clamp01(1 - std::exp(-6 * std::max(deltaTime, 0.001f)));
    const float gallopTarget = GallopHzFor(*set_, v) * RaceCadenceScale;
    const float walkTarget = std::clamp(set_->walkHzPerMps * v, 0.6f, 1.6f);
    // Zero means not started yet, so the first Tick takes the target at once instead of speeding
    // up from a standstill.
    smoothGallopHz_ =
        smoothGallopHz_ <= 0 ? gallopTarget : smoothGallopHz_ + (gallopTarget - smoothGallopHz_) * k;
    smoothWalkHz_ = smoothWalkHz_ <= 0 ? walkTarget : smoothWalkHz_ + (walkTarget - smoothWalkHz_) * k;

    // State, weights and cadences are already updated here, so they stay current without an
    // animator; only the phase stands still.
    if (!mixer_.Graph()) return;
    // Dividing the wanted strides per second by the clip's own rate gives its playback speed: 2
    // over 1.6 plays it at 1.25.
    mixer_.Apply({idleWeight_, walkWeight_, gallopWeight_},
                 {1, smoothWalkHz_ / set_->walkClipHz, smoothGallopHz_ / set_->gallopClipHz}, deltaTime);
    gallopPhase_ = mixer_.FastPhase();
}

}  // namespace Games::HorseRacing

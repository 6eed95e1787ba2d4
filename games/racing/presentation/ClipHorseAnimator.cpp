#include "games/racing/presentation/ClipHorseAnimator.h"

#include <algorithm>
#include <cmath>

namespace Games::HorseRacing {
namespace {

constexpr int Idle = 0, Walk = 1, Gallop = 2;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float ClipHorseAnimator::Smooth(float a, float b, float x) {
    const float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

float ClipHorseAnimator::GallopHzFor(const HorseModelSet& set, float v) {
    return std::clamp(set.gallopHzAtRaceSpeed * v / std::max(set.raceSpeedReference, 1.0f), set.minGallopHz,
                      set.maxGallopHz);
}

ClipHorseAnimator::ClipHorseAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const HorseModelSet> set,
                                     float phaseOffset)
    : animator_(&animator), set_(std::move(set)) {
    // Time moves only through Tick, once a frame.
    animator.SetAutoAdvance(false);
    animator.SetEvaluateEachFrame(false);
    Kit::Anim::AnimationMixer& mixer = animator.Mixer();
    const auto gallop = set_->gallop;
    mixer.AddInput(set_->idle ? set_->idle : gallop, 1);
    mixer.AddInput(set_->walk ? set_->walk : gallop, 0);
    mixer.AddInput(gallop, 0);
    for (int input = Idle; input <= Gallop; ++input) {
        const auto& clip = mixer.Clip(input);
        mixer.SetTime(input, clip ? clip->Length() * phaseOffset : 0);
        mixer.SetSpeed(input, 0);
    }
    animator.Evaluate();
}

void ClipHorseAnimator::Dispose() {
    if (Kit::Anim::Animator* animator = animator_.Get()) {
        Kit::Anim::AnimationMixer& mixer = animator->Mixer();
        for (int input = 0; input < mixer.InputCount(); ++input) mixer.SetWeight(input, 0);
    }
    animator_.Reset();
}

void ClipHorseAnimator::Tick(const HorseFrame& frame, float deltaTime) {
    const auto v = static_cast<float>(frame.Speed);
    if (deltaTime > 0.00001f) {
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
    walkWeight_ = (1 - gallopWeight_) * w;

    const float k = Clamp01(1 - std::exp(-6 * std::max(deltaTime, 0.001f)));
    const float gallopTarget = GallopHzFor(*set_, v) * RaceCadenceScale;
    const float walkTarget = std::clamp(set_->walkHzPerMps * v, 0.6f, 1.6f);
    smoothGallopHz_ =
        smoothGallopHz_ <= 0 ? gallopTarget : smoothGallopHz_ + (gallopTarget - smoothGallopHz_) * k;
    smoothWalkHz_ = smoothWalkHz_ <= 0 ? walkTarget : smoothWalkHz_ + (walkTarget - smoothWalkHz_) * k;

    Kit::Anim::Animator* animator = animator_.Get();
    if (!animator) return;
    Kit::Anim::AnimationMixer& mixer = animator->Mixer();
    mixer.SetWeight(Idle, idleWeight_);
    mixer.SetWeight(Walk, walkWeight_);
    mixer.SetWeight(Gallop, gallopWeight_);
    mixer.SetSpeed(Idle, 1);
    mixer.SetSpeed(Walk, smoothWalkHz_ / set_->walkClipHz);
    mixer.SetSpeed(Gallop, smoothGallopHz_ / set_->gallopClipHz);
    if (deltaTime > 0) mixer.Advance(deltaTime);
    animator->Evaluate();
    const auto& gallop = mixer.Clip(Gallop);
    const float length = std::max(gallop ? gallop->Length() : 0.0f, 0.01f);
    const double cycles = mixer.Time(Gallop) / length;
    gallopPhase_ = Clamp01(static_cast<float>(cycles - std::floor(cycles)));
}

}  // namespace Games::HorseRacing

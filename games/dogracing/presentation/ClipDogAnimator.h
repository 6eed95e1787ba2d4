#pragma once
// Animates a model dog from its idle, walk and run clips: mixes them by the simulated speed and
// plays them at stride rates that follow the ground speed and the clips' stride lengths, smoothed,
// with time advanced only by Tick.

#include <memory>

#include "games/dogracing/presentation/DogModelSet.h"
#include "games/dogracing/presentation/DogMotion.h"
#include "games/racing/presentation/ClipGaitMixer.h"
#include "games/racing/presentation/IHorseAnimator.h"

namespace Games::DogRacing {

class ClipDogAnimator : public HorseRacing::IHorseAnimator {
public:
    static constexpr float WalkStart = 0.4f;  // m/s
    static constexpr float WalkFull = 2.2f;
    static constexpr float RunStart = 3.0f;
    static constexpr float RunFull = 7.0f;

    // unitsPerMetre: scene units per simulated metre; scale: the model's length scale; phaseOffset
    // (0..1) starts each clip that far in, so dogs stride out of step. A missing idle or walk clip
    // is played by the run clip.
    ClipDogAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const DogModelSet> set,
                    float unitsPerMetre, float scale, float phaseOffset);
    ~ClipDogAnimator() override { Dispose(); }

    HorseRacing::HorseAnimState State() const override { return state_; }
    void Tick(const HorseRacing::HorseFrame& frame, float deltaTime) override;
    // Lets go of the animator's clip inputs; harmless twice.
    void Dispose() { mixer_.Dispose(); }

    float RunWeight() const { return runWeight_; }
    float WalkWeight() const { return walkWeight_; }
    float IdleWeight() const { return idleWeight_; }
    // Run strides per second, smoothed.
    float RunCadence() const { return smoothRunHz_; }
    float WalkCadence() const { return smoothWalkHz_; }
    float Acceleration() const { return motion_.Acceleration(); }
    Kit::Anim::Animator* Graph() const { return mixer_.Graph(); }

    // Smoothstep of t clamped to 0..1.
    static float Smooth(float t) { return HorseRacing::ClipGaitMixer::Smooth(t); }

private:
    std::shared_ptr<const DogModelSet> set_;
    HorseRacing::ClipGaitMixer mixer_;
    float unitsPerMetre_;
    float scale_;
    DogMotion motion_;
    float smoothRunHz_ = 0;
    float smoothWalkHz_ = 0;
    HorseRacing::HorseAnimState state_ = HorseRacing::HorseAnimState::Idle;
    float runWeight_ = 0, walkWeight_ = 0, idleWeight_ = 1;
};

}  // namespace Games::DogRacing

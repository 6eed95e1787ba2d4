#pragma once
// Animates a model horse from its idle, walk and gallop clips: mixes them by the simulated speed
// and plays them at stride rates that follow the speed, smoothed, with time advanced only by Tick.

#include <memory>

#include "games/racing/presentation/ClipGaitMixer.h"
#include "games/racing/presentation/HorseModelSet.h"
#include "games/racing/presentation/IHorseAnimator.h"

namespace Games::HorseRacing {

class ClipHorseAnimator : public IHorseAnimator {
public:
    static constexpr float WalkStart = 0.4f;  // m/s
    static constexpr float WalkFull = 2.2f;
    static constexpr float GallopStart = 3;
    static constexpr float GallopFull = 7;
    static constexpr float RaceCadenceScale = 1.18f;

    // Binds the three clips to the model's animator; phaseOffset (0..1) starts them that far in.
    ClipHorseAnimator(Kit::Anim::Animator& animator, std::shared_ptr<const HorseModelSet> set,
                      float phaseOffset);
    ~ClipHorseAnimator() override { Dispose(); }

    HorseAnimState State() const override { return state_; }
    void Tick(const HorseFrame& frame, float deltaTime) override;
    // Lets go of the animator's clip inputs; harmless twice.
    void Dispose() { mixer_.Dispose(); }

    float IdleWeight() const { return idleWeight_; }
    float WalkWeight() const { return walkWeight_; }
    float GallopWeight() const { return gallopWeight_; }
    // Strides per second, smoothed.
    float GallopCadence() const { return smoothGallopHz_; }
    float WalkCadence() const { return smoothWalkHz_; }
    // 0..1 within the current gallop stride.
    float GallopPhase() const { return gallopPhase_; }
    float Acceleration() const { return acceleration_; }

    static float GallopHzFor(const HorseModelSet& set, float simulatedSpeed);
    // Smoothstep of x from a to b.
    static float Smooth(float a, float b, float x);

private:
    std::shared_ptr<const HorseModelSet> set_;
    ClipGaitMixer mixer_;
    float previousSpeed_ = 0;
    float acceleration_ = 0;
    bool hasPrevious_ = false;
    float smoothGallopHz_ = 0;
    float smoothWalkHz_ = 0;
    HorseAnimState state_ = HorseAnimState::Idle;
    float idleWeight_ = 1;
    float walkWeight_ = 0;
    float gallopWeight_ = 0;
    float gallopPhase_ = 0;
};

}  // namespace Games::HorseRacing

#pragma once
// Animates a procedural dog: classifies its gait, advances the stride phase with the real frame
// step and poses the rig from the dog gait model.

#include "games/dogracing/presentation/DogMotion.h"
#include "games/dogracing/presentation/DogSkeleton.h"
#include "games/racing/presentation/IHorseAnimator.h"
#include "games/racing/presentation/RunnerRig.h"

namespace Games::DogRacing {

using DogRig = HorseRacing::RunnerRig<DogSkeleton>;

class DogAnimator : public HorseRacing::IHorseAnimator {
public:
    explicit DogAnimator(DogRig rig) : rig_(std::move(rig)) {}

    HorseRacing::HorseAnimState State() const override { return state_; }
    void SetState(HorseRacing::HorseAnimState state) { state_ = state; }
    void Tick(const HorseRacing::HorseFrame& frame, float deltaTime) override;

    DogRig& Rig() { return rig_; }
    // Cycles run so far (wrapped below 10000).
    float Phase() const { return phase_; }
    float CycleHz() const { return cycleHz_; }
    float Acceleration() const { return motion_.Acceleration(); }
    const HorseRacing::RunnerPose& LastPose() const { return lastPose_; }

private:
    DogRig rig_;
    DogMotion motion_;
    float phase_ = 0;
    float cycleHz_ = 0;
    HorseRacing::HorseAnimState state_ = HorseRacing::HorseAnimState::Idle;
    HorseRacing::RunnerPose lastPose_;
};

}  // namespace Games::DogRacing

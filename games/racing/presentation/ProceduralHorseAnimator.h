#pragma once
// Animates a procedural horse: smooths the runner's acceleration, classifies its gait, advances
// the stride phase with the real frame step and poses the rig from the shared gait model.

#include "games/racing/presentation/HorseSkeleton.h"
#include "games/racing/presentation/IHorseAnimator.h"
#include "games/racing/presentation/RunnerRig.h"

namespace Games::HorseRacing {

using HorseRig = RunnerRig<HorseSkeleton>;

class ProceduralHorseAnimator : public IHorseAnimator {
public:
    explicit ProceduralHorseAnimator(HorseRig rig) : rig_(std::move(rig)) {}

    HorseAnimState State() const override { return state_; }
    void Tick(const HorseFrame& frame, float deltaTime) override;

    HorseRig& Rig() { return rig_; }
    // Cycles.
    float Phase() const { return phase_; }
    float SmoothedAcceleration() const { return acceleration_; }
    float CycleHz() const { return cycleHz_; }
    const RunnerPose& LastPose() const { return lastPose_; }

private:
    HorseRig rig_;
    float phase_ = 0;
    float previousSpeed_ = 0;
    float acceleration_ = 0;
    bool hasPrevious_ = false;
    HorseAnimState state_ = HorseAnimState::Idle;
    float cycleHz_ = 0;
    RunnerPose lastPose_;
};

}  // namespace Games::HorseRacing

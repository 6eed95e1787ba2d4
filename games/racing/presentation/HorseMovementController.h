#pragma once
// Puts a runner where the placement says and makes it look as if it runs. With an animator the
// body is left to it; without one (the primitive runner) two leg pivots swing against each other
// and the body bobs, at a rate that follows the simulated speed.

#include <cstdint>

#include "games/racing/engine/RacePlayback.h"
#include "games/racing/presentation/IHorseAnimator.h"
#include "kit/core/Component.h"
#include "kit/core/Transform.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

enum class HorseMotionState : int32_t { Idle = 0, Running = 1 };

class HorseMovementController : public Kit::Component {
public:
    static constexpr float RunningThreshold = 0.5f;  // m/s
    static constexpr float StrideRate = 0.85f;       // radians per metre
    static constexpr float MaxLegSwing = 38;         // degrees
    // The swing phase wraps after a thousand turns so that it keeps its precision.
    static constexpr float PhaseWrap = 6283.1855f;

    // Any may be none; the body's local height now is its rest height.
    void Bind(Kit::Transform* body, Kit::Transform* foreLegs, Kit::Transform* hindLegs);

    // The placement's per-frame entry; deltaTime is the real frame step.
    void Apply(Kit::Vector3 position, Kit::Quaternion rotation, const HorseFrame& frame, float deltaTime);
    // Without an animator.
    void Apply(Kit::Vector3 position, Kit::Quaternion rotation, float simulatedSpeed, float deltaTime);
    void Apply(Kit::Vector3 position, float simulatedSpeed, float deltaTime);

    IHorseAnimator* Animator() const { return animator_; }
    void SetAnimator(IHorseAnimator* animator) { animator_ = animator; }

    HorseMotionState State() const { return state_; }
    float Speed() const { return speed_; }
    Kit::Vector3 LastPosition() const { return lastPosition_; }
    Kit::Quaternion LastRotation() const { return lastRotation_; }
    // Radians.
    float SwingPhase() const { return phase_; }
    float RestHeight() const { return restHeight_; }

private:
    void Swing(Kit::Vector3 position, float speed, float deltaTime);

    Kit::Transform* body_ = nullptr;
    Kit::Transform* foreLegs_ = nullptr;
    Kit::Transform* hindLegs_ = nullptr;
    float restHeight_ = 0;
    float phase_ = 0;
    IHorseAnimator* animator_ = nullptr;
    HorseMotionState state_ = HorseMotionState::Idle;
    float speed_ = 0;
    Kit::Vector3 lastPosition_{0, 0, 0};
    Kit::Quaternion lastRotation_ = Kit::Quaternion::Identity();
};

}  // namespace Games::HorseRacing

/*
 * Places a runner each frame and either passes the frame to its animator or moves the legs and
 * body itself. The overload taking a HorseFrame makes that choice; without an animator it goes
 * through the simpler overload to Swing. Both routes record position, speed and state for the
 * accessors. Bind comes first when there are parts to swing, as unbound parts are skipped.
 */
#include "games/racing/presentation/HorseMovementController.h"

#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

void HorseMovementController::Bind(Kit::Transform* body, Kit::Transform* foreLegs, Kit::Transform* hindLegs) {
    body_ = body;
    foreLegs_ = foreLegs;
    hindLegs_ = hindLegs;
    // Captured at the moment of binding, so binding again in the middle of a bob would take the
    // raised height as the new rest.
    restHeight_ = body ? body->LocalPosition().y : 0;
}

void HorseMovementController::Apply(Kit::Vector3 position, Kit::Quaternion rotation, const HorseFrame& frame,
                                    float deltaTime) {
    if (animator_) {
        // Position and rotation together: one transform change for the whole subtree.
        Transform().SetPosition(position);
        Transform().SetRotation(rotation);
        lastPosition_ = position;
        lastRotation_ = rotation;
        speed_ = static_cast<float>(frame.Speed);
        state_ = speed_ > RunningThreshold ? HorseMotionState::Running : HorseMotionState::Idle;
        animator_->Tick(frame, deltaTime);
        return;
    }
    Apply(position, rotation, static_cast<float>(frame.Speed), deltaTime);
}

void HorseMovementController::Apply(Kit::Vector3 position, Kit::Quaternion rotation, float simulatedSpeed,
                                    float deltaTime) {
    Transform().SetRotation(rotation);
    lastRotation_ = rotation;
    Swing(position, simulatedSpeed, deltaTime);
}

void HorseMovementController::Apply(Kit::Vector3 position, float simulatedSpeed, float deltaTime) {
    // Leaves the transform's rotation and lastRotation_ as they were.
    Swing(position, simulatedSpeed, deltaTime);
}

void HorseMovementController::Swing(Kit::Vector3 position, float speed, float deltaTime) {
    Transform().SetPosition(position);
    lastPosition_ = position;
    speed_ = speed;
    state_ = speed > RunningThreshold ? HorseMotionState::Running : HorseMotionState::Idle;

    float angle = 0;
    if (speed > RunningThreshold) {
        // The phase follows distance covered, not time: 16 m/s for 0.02 s adds 16 * 0.02 * 0.85 =
        // 0.272 radians.
        phase_ += speed * deltaTime * StrideRate;
        // The wrap is a whole number of turns, so the sine does not jump. One subtraction is
        // enough while a frame advances the phase by less than PhaseWrap.
        if (phase_ > PhaseWrap) phase_ -= PhaseWrap;
        // The swing reaches its full 38 degrees from 16 m/s; at 8 m/s it peaks at 19.
        angle = std::sin(phase_) * MaxLegSwing * Kit::Mathf::Clamp01(speed / 16);
    }
    if (foreLegs_) foreLegs_->SetLocalRotation(Kit::Quaternion::AngleAxis(angle, Kit::Vector3::Right()));
    if (hindLegs_) hindLegs_->SetLocalRotation(Kit::Quaternion::AngleAxis(-angle, Kit::Vector3::Right()));
    if (body_) {
        Kit::Vector3 local = body_->LocalPosition();
        // The absolute sine lifts the body twice per leg cycle, by at most 0.07. At a standstill
        // it returns to rest height while the phase is kept, so the next run resumes from there.
        local.y = state_ == HorseMotionState::Running ? restHeight_ + std::fabs(std::sin(phase_)) * 0.07f
                                                      : restHeight_;
        body_->SetLocalPosition(local);
    }
}

}  // namespace Games::HorseRacing

/*
 * Computes stride rate and pose purely from its arguments, so equal inputs give equal poses.
 * Standing states return early with a breathing pose. Otherwise the legs, body, neck, head and
 * tail are all driven by the same stride fraction, with amplitudes that grow with speed.
 */
#include "games/dogracing/presentation/DogGaitModel.h"

#include <algorithm>
#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::DogRacing {

using HorseRacing::HorseAnimState;
using HorseRacing::HorseGaitModel;

float DogGaitModel::CycleHz(float speed) {
    if (speed < HorseGaitModel::RunningThreshold) return IdleCycleHz;
    // Halfway up the speed scale this gives 1.4 + 1.6 * 0.5 = 2.2 strides per second.
    return MinRunHz + (MaxCycleHz - MinRunHz) * HorseGaitModel::Speed01(speed);
}

HorseRacing::RunnerPose DogGaitModel::Evaluate(HorseAnimState state, float phase, float speed, float energy) {
    constexpr float Tau = 2 * Kit::Mathf::PI;
    const float f = phase - std::floor(phase);
    HorseRacing::RunnerPose pose;
    if (state == HorseAnimState::Idle || state == HorseAnimState::Finished) {
        const float breath = std::sin(Tau * f);
        pose.BodyBob = 0.004f * breath;
        pose.NeckPitch = 6 + 1.5f * breath;
        pose.HeadPitch = 4;
        pose.TailPitch = -10;
        pose.TailYaw = 4 * breath;
        return pose;
    }
    const float s = HorseGaitModel::Speed01(speed);
    const bool fatigued = state == HorseAnimState::Fatigued;
    const float sp = fatigued ? 0.88f * s : s;
    // Outside the fatigued state, tiredness starts below energy 0.4 and reaches 0.5 at zero;
    // energy 0.2 gives 0.25.
    const float tired = fatigued ? 1.0f : 0.5f * std::clamp((0.4f - energy) / 0.4f, 0.0f, 1.0f);

    const float c = std::cos(Tau * f);
    const float frontAmplitude = 10 + 36 * sp;
    const float hindAmplitude = 10 + 42 * sp;
    const float flex = 20 + 58 * sp;
    for (int32_t n = 0; n < 4; ++n) {
        const float theta = Tau * (f + Offsets[static_cast<size_t>(n)]);
        // The lower joints bend only in the second half of a leg's cycle, while the upper leg
        // swings back from its lowest to its highest angle. Lift is 1 at 0.75 of the cycle and 0
        // at 0.25.
        const float lift = std::max(0.0f, -std::sin(theta));
        HorseRacing::RunnerLegPose& leg = pose.Leg(n);
        if (n < 2) {
            leg.Upper = 4 * sp + frontAmplitude * std::cos(theta);
            leg.Lower = -flex * lift;
            leg.Foot = -0.35f * leg.Lower;
        } else {
            leg.Upper = hindAmplitude * std::cos(theta) - 6 * sp;
            // Hind legs fold the opposite way to front legs, and the foot turns back part of the
            // fold.
            leg.Lower = 0.75f * flex * lift;
            leg.Foot = -0.45f * leg.Lower;
        }
    }
    // At full speed and untired, the body moves between -0.03 and 0.045 over a stride.
    pose.BodyBob = (0.5f - 0.5f * c) * 0.075f * sp * (1 + 0.3f * tired) - 0.03f * sp;
    pose.BodyPitch = -3 * c * sp;
    pose.SpineFlex = 9 * c * sp;
    pose.NeckPitch = 10 * tired + 12 * sp - 5 * c * sp;
    if (state == HorseAnimState::Accelerating) pose.NeckPitch += 8;
    if (state == HorseAnimState::Decelerating) pose.NeckPitch -= 6;
    pose.HeadPitch = 6 * tired + 3 * sp * std::sin(Tau * (f + 0.15f));
    pose.TailPitch = 6 * c * sp + 22 * sp - 8;
    // The tail swings twice per stride. The factor on f must stay a whole number, or the tail
    // would jump when the phase wraps.
    pose.TailYaw = 8 * sp * std::sin(Tau * (2 * f + 0.2f));
    return pose;
}

}  // namespace Games::DogRacing

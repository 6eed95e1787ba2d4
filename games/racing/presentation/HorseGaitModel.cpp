/*
 * Turns a runner's speed, acceleration and energy into an animation state, a stride rate and a
 * pose. Classify picks the state, which Evaluate takes together with a phase; CycleHz is the rate
 * for advancing that phase. Nothing is stored between calls, so equal inputs give equal poses and
 * the phase belongs to the caller.
 */
#include "games/racing/presentation/HorseGaitModel.h"

#include <cmath>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {
namespace {

constexpr float TwoPi = 6.2831855f;

float Sn(float x) { return std::sin(TwoPi * x); }
float Cs(float x) { return std::cos(TwoPi * x); }

}  // namespace

HorseAnimState HorseGaitModel::Classify(float speed, float acceleration, float energy, bool hasFinished) {
    if (hasFinished) return speed < 1 ? HorseAnimState::Finished : HorseAnimState::Finishing;
    if (speed < RunningThreshold) return HorseAnimState::Idle;
    if (energy < FatigueEnergy) return HorseAnimState::Fatigued;
    if (acceleration > AccelerationThreshold) return HorseAnimState::Accelerating;
    if (acceleration < -AccelerationThreshold) return HorseAnimState::Decelerating;
    return HorseAnimState::Running;
}

float HorseGaitModel::Speed01(float speed) { return Kit::Mathf::Clamp01(speed / FullSpeed); }

float HorseGaitModel::CycleHz(float speed) {
    if (speed < RunningThreshold) return IdleCycleHz;
    // At 9 m/s this gives 0.9 + 1.5 * 0.5 = 1.65, and from 18 m/s upward it stays at 2.4. The rate
    // jumps from 0.25 to about 0.94 at the running threshold.
    return 0.9f + 1.5f * Speed01(speed);
}

RunnerPose HorseGaitModel::Evaluate(HorseAnimState state, float phase, float speed, float energy) {
    using Kit::Mathf::Clamp01;
    // Subtracting the floor also wraps negative phases upward: -0.25 becomes 0.75.
    const float phi = phase - std::floor(phase);
    RunnerPose pose;
    const bool standing = state == HorseAnimState::Idle || state == HorseAnimState::Finished;
    if (standing) {
        pose.BodyBob = 0.006f * Sn(phi);
        pose.BodyPitch = 0;
        pose.NeckPitch = 4 + 1.5f * Sn(phi);
        pose.HeadPitch = 6;
        pose.TailPitch = -8;
        pose.TailYaw = 3 * Sn(phi);
        // The legs are not written on this path, so they keep the values RunnerPose starts with.
        return pose;
    }

    float s = Speed01(speed);
    float f;
    if (state == HorseAnimState::Fatigued) {
        f = 1;
        s = 0.85f * s;
    } else {
        // Tiredness shows gradually below 0.45 energy, before the Fatigued state sets it to 1:
        // energy 0.225 gives 0.25.
        f = 0.5f * Clamp01((0.45f - energy) / 0.45f);
    }

    const float amplitude = 6 + 34 * Clamp01(s);
    RunnerLegPose* legs[4] = {&pose.FrontLeft, &pose.FrontRight, &pose.HindLeft, &pose.HindRight};
    for (int i = 0; i < 4; ++i) {
        const float sw = Sn(phi + Offsets[static_cast<size_t>(i)]);
        const float cw = Cs(phi + Offsets[static_cast<size_t>(i)]);
        // The sine is negative just while the cosine behind Upper is rising, so the leg folds in
        // that half of its cycle and has no lift in the other.
        const float lift = Clamp01(-sw) * (8 + 54 * Clamp01(s));
        RunnerLegPose& leg = *legs[i];
        if (i < 2) {
            leg.Upper = 6 * s + amplitude * cw;
            leg.Lower = -lift;
        } else {
            leg.Upper = 0.9f * amplitude * cw - 4 * s;
            leg.Lower = 0.7f * lift;
        }
        leg.Foot = -0.4f * leg.Lower;
    }

    pose.BodyPitch = 2.5f * s * Cs(phi);
    if (state == HorseAnimState::Accelerating) pose.BodyPitch += 3;
    pose.NeckPitch = 10 * s + 7 * s * Sn(phi + 0.1f) + 14 * f;
    if (state == HorseAnimState::Accelerating) pose.NeckPitch += 6;
    if (state == HorseAnimState::Decelerating) pose.NeckPitch -= 8;
    pose.HeadPitch = 5 * s * Sn(phi + 0.2f) + 6 * f;
    // The sine is remapped to 0..1, so a moving body bobs upward from its rest height and not
    // below it. At full speed without tiredness the peak is 0.08.
    pose.BodyBob = (0.5f * Sn(phi) + 0.5f) * 0.08f * s * (1 + 0.4f * f);
    pose.TailPitch = 32 * Clamp01(s) - 8 + 8 * s * Sn(phi + 0.3f);
    if (state == HorseAnimState::Finishing) pose.TailPitch -= 6;
    pose.TailYaw = 7 * s * Sn(2 * phi + 0.15f);
    return pose;
}

}  // namespace Games::HorseRacing

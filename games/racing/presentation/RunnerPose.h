#pragma once
// One procedural runner pose, horse or dog: body bob (model units, up) and the angles in degrees of
// body, spine (a runner that flexes its back; 0 for one that does not), neck, head and tail, then
// the upper, lower and foot (hoof or paw) angle of each leg.

#include <cstdint>

namespace Games::HorseRacing {

struct RunnerLegPose {
    float Upper = 0;
    float Lower = 0;
    float Foot = 0;
};

struct RunnerPose {
    float BodyBob = 0;
    float BodyPitch = 0;
    float SpineFlex = 0;
    float NeckPitch = 0;
    float HeadPitch = 0;
    float TailPitch = 0;
    float TailYaw = 0;
    RunnerLegPose FrontLeft, FrontRight, HindLeft, HindRight;

    // 0 front left, 1 front right, 2 hind left, anything else hind right.
    RunnerLegPose& Leg(int32_t index) {
        switch (index) {
            case 0:
                return FrontLeft;
            case 1:
                return FrontRight;
            case 2:
                return HindLeft;
            default:
                return HindRight;
        }
    }
    const RunnerLegPose& Leg(int32_t index) const { return const_cast<RunnerPose*>(this)->Leg(index); }
};

}  // namespace Games::HorseRacing

#pragma once
// One procedural dog pose: body bob (model units, up) and the angles in degrees of body, chest,
// neck, head and tail, then the upper, lower and paw angle of each leg.

#include <cstdint>

namespace Games::DogRacing {

struct DogLegPose {
    float Upper = 0;
    float Lower = 0;
    float Paw = 0;
};

struct DogPose {
    float BodyBob = 0;
    float BodyPitch = 0;
    float SpineFlex = 0;
    float NeckPitch = 0;
    float HeadPitch = 0;
    float TailPitch = 0;
    float TailYaw = 0;
    DogLegPose FrontLeft, FrontRight, HindLeft, HindRight;

    // 0 front left, 1 front right, 2 hind left, anything else hind right.
    DogLegPose& Leg(int32_t index) {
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
    const DogLegPose& Leg(int32_t index) const { return const_cast<DogPose*>(this)->Leg(index); }
};

}  // namespace Games::DogRacing

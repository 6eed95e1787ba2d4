#pragma once
// A procedural runner's bone transforms, posed from a runner pose: body bob and pitch, the spine
// where the skeleton has one, neck, head and tail, and the three joints of each leg. The skeleton
// names its bones: Count, Body, Spine (-1: none), Neck, Head, Tail and LegUpper (front left,
// front right, hind left, hind right; lower and foot follow each).

#include <array>
#include <cstdint>

#include "games/racing/presentation/RunnerPose.h"
#include "kit/core/Transform.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

template <class Skeleton>
class RunnerRig {
public:
    using BoneList = std::array<Kit::Transform*, Skeleton::Count>;

    // In skeleton order; the body's local position now is its rest.
    explicit RunnerRig(const BoneList& bones)
        : bones_(bones),
          bodyRest_(bones[Skeleton::Body] ? bones[Skeleton::Body]->LocalPosition() : Kit::Vector3{}) {}

    // Leg angles turn their bones about x with the sign reversed, so a positive angle swings forward.
    void Apply(const RunnerPose& pose) {
        using Kit::Quaternion;
        const auto turn = [&](int32_t bone, float x, float y) {
            if (Kit::Transform* t = bones_[static_cast<size_t>(bone)])
                t->SetLocalRotation(Quaternion::Euler(x, y, 0));
        };
        if (Kit::Transform* body = bones_[Skeleton::Body]) {
            body->SetLocalPosition(bodyRest_ + Kit::Vector3{0, pose.BodyBob, 0});
            body->SetLocalRotation(Quaternion::Euler(pose.BodyPitch, 0, 0));
        }
        if constexpr (Skeleton::Spine >= 0) turn(Skeleton::Spine, pose.SpineFlex, 0);
        turn(Skeleton::Neck, pose.NeckPitch, 0);
        turn(Skeleton::Head, pose.HeadPitch, 0);
        turn(Skeleton::Tail, pose.TailPitch, pose.TailYaw);
        for (int32_t n = 0; n < 4; ++n) {
            const int32_t upper = Skeleton::LegUpper[static_cast<size_t>(n)];
            const RunnerLegPose& leg = pose.Leg(n);
            turn(upper, -leg.Upper, 0);
            turn(upper + 1, -leg.Lower, 0);
            turn(upper + 2, -leg.Foot, 0);
        }
    }

    const BoneList& Bones() const { return bones_; }
    Kit::Vector3 BodyRest() const { return bodyRest_; }

private:
    BoneList bones_;
    Kit::Vector3 bodyRest_;
};

}  // namespace Games::HorseRacing

/*
 * Turns a DogPose into local transforms on the bones. Each Apply writes absolute values, with body
 * height measured from the rest stored at construction, so applying a pose twice gives the same
 * result and nothing drifts. Null bones are skipped.
 */
#include "games/dogracing/presentation/DogRig.h"

#include "kit/math/Quaternion.h"

namespace Games::DogRacing {

// Build the rig before anything moves the body, or the moved place becomes its rest.
DogRig::DogRig(const std::array<Kit::Transform*, DogSkeleton::Count>& bones)
    : bones_(bones),
      bodyRest_(bones[DogSkeleton::Body] ? bones[DogSkeleton::Body]->LocalPosition() : Kit::Vector3{}) {}

void DogRig::Apply(const DogPose& pose) {
    using Kit::Quaternion;
    auto turn = [&](int32_t bone, float x, float y) {
        if (Kit::Transform* t = bones_[static_cast<size_t>(bone)])
            t->SetLocalRotation(Quaternion::Euler(x, y, 0));
    };
    if (Kit::Transform* body = bones_[DogSkeleton::Body]) {
        body->SetLocalPosition(bodyRest_ + Kit::Vector3{0, pose.BodyBob, 0});
        body->SetLocalRotation(Quaternion::Euler(pose.BodyPitch, 0, 0));
    }
    turn(DogSkeleton::Front, pose.SpineFlex, 0);
    turn(DogSkeleton::Neck, pose.NeckPitch, 0);
    turn(DogSkeleton::Head, pose.HeadPitch, 0);
    turn(DogSkeleton::Tail, pose.TailPitch, pose.TailYaw);
    for (int32_t n = 0; n < 4; ++n) {
        // Relies on the enum keeping each leg's three bones together: hind left is 12, 13 and 14.
        const int32_t upper = DogSkeleton::LegUpper[static_cast<size_t>(n)];
        const DogLegPose& leg = pose.Leg(n);
        turn(upper, -leg.Upper, 0);
        turn(upper + 1, -leg.Lower, 0);
        turn(upper + 2, -leg.Paw, 0);
    }
}

}  // namespace Games::DogRacing

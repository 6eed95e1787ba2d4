/*
 * Writes a gait pose into a horse's bone transforms. Each Apply sets local values outright, using
 * the body position stored at construction, so poses do not add up from frame to frame; bones that
 * are null are skipped.
 */
#include "games/racing/presentation/HorseRig.h"

#include "kit/math/Quaternion.h"

namespace Games::HorseRacing {

HorseRig::HorseRig(const std::array<Kit::Transform*, HorseSkeleton::Count>& bones)
    : bones_(bones),
      bodyRest_(bones[HorseSkeleton::Body] ? bones[HorseSkeleton::Body]->LocalPosition() : Kit::Vector3{}) {}

void HorseRig::Apply(const GaitPose& pose) {
    using Kit::Quaternion;
    auto turn = [&](int32_t bone, float x, float y) {
        if (Kit::Transform* t = bones_[static_cast<size_t>(bone)])
            t->SetLocalRotation(Quaternion::Euler(x, y, 0));
    };
    if (Kit::Transform* body = bones_[HorseSkeleton::Body]) {
        // The bob is added to the stored rest position, not the current one, or the body would
        // drift with each call.
        body->SetLocalPosition(bodyRest_ + Kit::Vector3{0, pose.BodyBob, 0});
        body->SetLocalRotation(Quaternion::Euler(pose.BodyPitch, 0, 0));
    }
    turn(HorseSkeleton::Neck, pose.NeckPitch, 0);
    turn(HorseSkeleton::Head, pose.HeadPitch, 0);
    turn(HorseSkeleton::Tail, pose.TailPitch, pose.TailYaw);
    // Pose legs and LegUpper must share one order, front left first. The leg angles are negated
    // because the pose counts them in the opposite sense to the bone's x rotation, unlike the
    // neck, head and tail angles.
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t u = HorseSkeleton::LegUpper[static_cast<size_t>(i)];
        const LegPose& leg = pose.Leg(i);
        turn(u, -leg.Upper, 0);
        turn(u + 1, -leg.Lower, 0);
        turn(u + 2, -leg.Hoof, 0);
    }
}

}  // namespace Games::HorseRacing

/*
 * Poses bones after animation. IkPass stores goals, hints, look-at settings and rotation
 * overrides; Apply writes them to the avatar's bones in a fixed order: overrides, look-at from
 * spine to eyes, then the two arms. The arms go last because turning the spine or chest would
 * carry the hands away from a goal already reached. SolveTwoBone and LookAtBone do the geometry in
 * world space and can be called on their own.
 */
#include "kit/anim/Ik.h"

#include <algorithm>
#include <cmath>

#include "kit/math/Mathf.h"

namespace Kit::Anim {
namespace {

// Rounding can put the cosine of a straight chain slightly past 1, where acos gives NaN.
float SafeAcos(float v) { return std::acos(std::clamp(v, -1.0f, 1.0f)); }

// Rotates a bone in world space by `delta` (applied after its current world rotation).
void RotateWorld(Kit::Transform& bone, const Quaternion& delta) {
    bone.SetRotation((delta * bone.Rotation()).Normalized());
}

}  // namespace

void SolveTwoBone(Kit::Transform& upper, Kit::Transform& lower, Kit::Transform& end, Vector3 target,
                  std::optional<Vector3> hint, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    const Vector3 a = upper.Position(), b = lower.Position(), c = end.Position();
    // The weight moves the target, not the resulting angles: at 0.5 the hand aims for the point
    // halfway between where it is and the goal.
    const Vector3 t = Vector3::LerpUnclamped(c, target, weight);
    const float lab = (b - a).Magnitude(), lcb = (c - b).Magnitude();
    if (lab < 1e-6f || lcb < 1e-6f) return;
    const float eps = 1e-4f * (lab + lcb);
    // The reach stays just inside what the triangle allows, so the cosines below remain defined
    // and the elbow is not quite straight or folded shut. With both bones 1 long, eps is 0.0002
    // and lat stays between 0.0002 and 1.9998.
    const float lat = std::clamp((t - a).Magnitude(), std::fabs(lab - lcb) + eps, lab + lcb - eps);

    // The plane to bend in: through the hint, else the current bend, else any.
    Vector3 bendRef = hint ? *hint - a : b - a;
    Vector3 axis0 = Vector3::Cross(c - a, bendRef).Normalized();
    // A normalized axis has length 1, or 0 when the inputs were parallel, so 0.5 tells the two
    // apart. A second fallback is needed because the chain itself may point straight up.
    if (axis0.SqrMagnitude() < 0.5f) axis0 = Vector3::Cross(c - a, Vector3::Up()).Normalized();
    if (axis0.SqrMagnitude() < 0.5f) axis0 = Vector3::Cross(c - a, Vector3::Right()).Normalized();

    if (hint) {
        // First swing the elbow into the hint's plane about the shoulder-hand line.
        const Vector3 ac = (c - a).Normalized();
        const Vector3 toElbow = Vector3::ProjectOnPlane(b - a, ac);
        const Vector3 toHint = Vector3::ProjectOnPlane(*hint - a, ac);
        if (toElbow.SqrMagnitude() > 1e-10f && toHint.SqrMagnitude() > 1e-10f) {
            const float angle = Vector3::SignedAngle(toElbow, toHint, ac);
            RotateWorld(upper, Quaternion::AngleAxis(angle, ac));
        }
    }
    const Vector3 a1 = upper.Position(), b1 = lower.Position(), c1 = end.Position();
    const float acab0 = SafeAcos(Vector3::Dot((c1 - a1).Normalized(), (b1 - a1).Normalized()));
    const float babc0 = SafeAcos(Vector3::Dot((a1 - b1).Normalized(), (c1 - b1).Normalized()));
    // Law of cosines for the angles that give the wanted reach: with lab, lcb and lat all 1, both
    // come to acos(0.5), 60 degrees.
    const float acab1 = SafeAcos((lcb * lcb - lab * lab - lat * lat) / (-2.0f * lab * lat));
    const float babc1 = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2.0f * lab * lcb));
    Vector3 axis = Vector3::Cross(c1 - a1, b1 - a1).Normalized();
    if (axis.SqrMagnitude() < 0.5f) axis = axis0;  // straight chain: bend in the reference plane

    // Open or close the elbow, then turn the shoulder to move the hand onto the target line.
    RotateWorld(upper, Quaternion::AngleAxis((acab1 - acab0) * Mathf::Rad2Deg, axis));
    RotateWorld(lower, Quaternion::AngleAxis((babc1 - babc0) * Mathf::Rad2Deg, axis));
    const Vector3 a2 = upper.Position(), c2 = end.Position();
    // The bend has set only the distance from shoulder to hand; this turn sets the direction.
    const Quaternion swing = Quaternion::FromToRotation(c2 - a2, t - a2);
    RotateWorld(upper, swing);
}

void LookAtBone(Kit::Transform& bone, Vector3 localForward, Vector3 target, float weight, float maxDegrees) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    const Vector3 forward = bone.Rotation() * localForward;
    const Vector3 want = target - bone.Position();
    if (want.SqrMagnitude() < 1e-10f || forward.SqrMagnitude() < 1e-10f) return;
    Quaternion turn = Quaternion::FromToRotation(forward, want);
    float angle = 0;
    Vector3 axis;
    turn.ToAngleAxis(angle, axis);
    // Takes the shorter way round: 350 becomes -10, which the clamp can then limit on either side.
    if (angle > 180.0f) angle -= 360.0f;
    // The limit applies before the weight: a 120 degree turn limited to 90 at weight 0.5 gives 45.
    angle = std::clamp(angle, -maxDegrees, maxDegrees) * weight;
    RotateWorld(bone, Quaternion::AngleAxis(angle, axis));
}

void IkPass::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    lookWeight_ = Clamp01(weight), bodyWeight_ = Clamp01(body), headWeight_ = Clamp01(head);
    eyesWeight_ = Clamp01(eyes), clamp_ = Clamp01(clamp);
}

void IkPass::SetBoneLocalRotation(HumanBone bone, Quaternion rotation) {
    if (bone != HumanBone::Count) overrides_[static_cast<size_t>(bone)] = rotation;
}

void IkPass::ClearBoneOverrides() { overrides_.fill(std::nullopt); }

void IkPass::Clear() {
    goals_ = {};
    hints_ = {};
    // Zero is enough to switch look-at off, as Apply tests this weight first; the shares, the
    // clamp and the position keep their values.
    lookWeight_ = 0;
    ClearBoneOverrides();
}

void IkPass::Apply(const Avatar& avatar, Vector3 characterForward) {
    for (size_t b = 0; b < overrides_.size(); ++b)
        if (overrides_[b])
            if (Kit::Transform* t = avatar.GetBoneTransform(static_cast<HumanBone>(b)))
                t->SetLocalRotation(*overrides_[b]);

    if (lookWeight_ > 0) {
        const float maxDegrees = (1.0f - clamp_) * 180.0f;
        auto look = [&](HumanBone bone, float share) {
            Kit::Transform* t = avatar.GetBoneTransform(bone);
            if (!t || share <= 0) return;
            const Vector3 localForward = Quaternion::Inverse(t->Rotation()) * characterForward;
            LookAtBone(*t, localForward, lookAt_, lookWeight_ * share, maxDegrees);
        };
        // The body takes its share split over spine and chest, then the head, then the eyes.
        look(HumanBone::Spine, bodyWeight_ * 0.5f);
        look(HumanBone::Chest, bodyWeight_ * 0.5f);
        look(HumanBone::Head, headWeight_);
        look(HumanBone::LeftEye, eyesWeight_);
        look(HumanBone::RightEye, eyesWeight_);
    }

    const HumanBone chains[2][3] = {
        {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
        {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand}};
    for (size_t g = 0; g < 2; ++g) {
        Kit::Transform* upper = avatar.GetBoneTransform(chains[g][0]);
        Kit::Transform* lower = avatar.GetBoneTransform(chains[g][1]);
        Kit::Transform* hand = avatar.GetBoneTransform(chains[g][2]);
        // An arm lacking one of its three bones is skipped whole, its rotation goal included.
        if (!upper || !lower || !hand) continue;
        const GoalState& goal = goals_[g];
        if (goal.positionWeight > 0) {
            std::optional<Vector3> hint;
            if (hints_[g].weight > 0) {
                // A partial hint weight pulls from the current elbow toward the hint.
                hint = Vector3::LerpUnclamped(lower->Position(), hints_[g].position, hints_[g].weight);
            }
            SolveTwoBone(*upper, *lower, *hand, goal.position, hint, goal.positionWeight);
        }
        // Hand rotation comes after the solve, which turns the hand along with the arm and would
        // undo it.
        if (goal.rotationWeight > 0)
            hand->SetRotation(Quaternion::Slerp(hand->Rotation(), goal.rotation, goal.rotationWeight));
    }
}

}  // namespace Kit::Anim

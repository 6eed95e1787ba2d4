#pragma once
// Inverse kinematics after animation: per-bone rotation overrides, hand position and rotation
// goals with weights (two-bone solve of upper arm, forearm and hand) bent toward elbow hints,
// and look-at with body, head and eye weights and a clamp.

#include <array>
#include <optional>

#include "kit/anim/Humanoid.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Kit::Anim {

enum class IkGoal { LeftHand, RightHand };
enum class IkHint { LeftElbow, RightElbow };

// Turns `upper` and `lower` so that `end` reaches `target` (as near as the chain's length allows:
// an unreachable target straightens the chain toward it). The chain bends in the plane of the
// hint when one is given, else in the plane it already bends in. `weight` 0..1 blends from the
// current pose.
void SolveTwoBone(Kit::Transform& upper, Kit::Transform& lower, Kit::Transform& end, Vector3 target,
                  std::optional<Vector3> hint, float weight = 1.0f);

// Turns `bone` so that its axis `localForward` (in its own frame) points at `target`, by at most
// `maxDegrees`, blended by `weight`.
void LookAtBone(Kit::Transform& bone, Vector3 localForward, Vector3 target, float weight, float maxDegrees);

class IkPass {
public:
    void SetGoalPosition(IkGoal goal, Vector3 position) { Goal(goal).position = position; }
    void SetGoalPositionWeight(IkGoal goal, float weight) { Goal(goal).positionWeight = Clamp01(weight); }
    void SetGoalRotation(IkGoal goal, Quaternion rotation) { Goal(goal).rotation = rotation; }
    void SetGoalRotationWeight(IkGoal goal, float weight) { Goal(goal).rotationWeight = Clamp01(weight); }
    void SetHintPosition(IkHint hint, Vector3 position) {
        hints_[static_cast<size_t>(hint)].position = position;
    }
    void SetHintPositionWeight(IkHint hint, float weight) {
        hints_[static_cast<size_t>(hint)].weight = Clamp01(weight);
    }

    // Look-at: overall weight, then the shares of body (spine and chest), head and eyes; clamp 0
    // lets bones turn freely, 1 not at all (0.5 allows 90 degrees).
    void SetLookAtPosition(Vector3 position) { lookAt_ = position; }
    void SetLookAtWeight(float weight, float body = 0.0f, float head = 1.0f, float eyes = 0.0f,
                         float clamp = 0.5f);

    // Replaces a bone's local rotation after animation (before the goals are solved).
    void SetBoneLocalRotation(HumanBone bone, Quaternion rotation);
    void ClearBoneOverrides();

    // Forgets every goal, hint, look-at and override.
    void Clear();

    // Applies overrides, look-at and hand goals to the avatar's bones. `characterForward` is the
    // world direction the character faces (the bones' own forward axes are learned from it).
    void Apply(const Avatar& avatar, Vector3 characterForward);

private:
    struct GoalState {
        Vector3 position;
        float positionWeight = 0;
        Quaternion rotation;
        float rotationWeight = 0;
    };
    struct HintState {
        Vector3 position;
        float weight = 0;
    };
    static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    GoalState& Goal(IkGoal g) { return goals_[static_cast<size_t>(g)]; }

    std::array<GoalState, 2> goals_{};
    std::array<HintState, 2> hints_{};
    Vector3 lookAt_;
    float lookWeight_ = 0, bodyWeight_ = 0, headWeight_ = 1, eyesWeight_ = 0, clamp_ = 0.5f;
    std::array<std::optional<Quaternion>, static_cast<size_t>(HumanBone::Count)> overrides_{};
};

}  // namespace Kit::Anim

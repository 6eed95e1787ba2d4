#pragma once
// Humanoid bones and the avatar that maps them to a rig's bone objects by name. AutoMap finds
// the usual names of common rigs ("Hips", "mixamorig:Hips", "pelvis", "LeftUpperArm",
// "upperarm_l", ...); Map sets one bone by name.

#include <array>
#include <string>
#include <string_view>

#include "kit/core/SceneObject.h"

namespace Kit::Anim {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftEye,
    RightEye,
    Jaw,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

std::string_view HumanBoneName(HumanBone bone);

class Avatar {
public:
    Avatar() = default;
    explicit Avatar(SceneObject& root) : root_(&root) {}

    // Finds every bone it can by common names; returns how many were found.
    int AutoMap();
    // Maps a bone to the first descendant of the root with exactly that name; false when none.
    bool Map(HumanBone bone, std::string_view objectName);
    void Map(HumanBone bone, Kit::Transform* transform);

    // The bone's transform (nullptr when unmapped or gone).
    Kit::Transform* GetBoneTransform(HumanBone bone) const;
    SceneObject* Root() const { return root_.Get(); }

private:
    Weak<SceneObject> root_;
    std::array<Weak<SceneObject>, static_cast<size_t>(HumanBone::Count)> bones_{};
};

}  // namespace Kit::Anim

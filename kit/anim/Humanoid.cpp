/*
 * Maps humanoid bones to a rig's scene objects by name. AutoMap tries a table of known names for
 * each bone, starting at the avatar's root, while the Map overloads set one bone by object name or
 * transform. The results are held as weak references indexed by the enum value, and
 * GetBoneTransform resolves them at each call, so a bone object that is gone reads as unmapped.
 * HumanBone::Count is the array size, not a bone, and the public functions that take a bone turn
 * it away.
 */
#include "kit/anim/Humanoid.h"

#include <vector>

namespace Kit::Anim {
namespace {

// The aliases are tried in the order written, so an earlier spelling wins when a rig contains
// several.
struct Names {
    const char* canonical;
    std::vector<const char*> aliases;
};

const Names& NamesOf(HumanBone bone) {
    // Rows must stand in the order of HumanBone, since the enum value is the index: Neck is 4 and
    // reads the fifth row. A bone added to the enum needs its row at the same place.
    static const std::array<Names, static_cast<size_t>(HumanBone::Count)> table = {{
        {"Hips", {"Hips", "mixamorig:Hips", "pelvis", "Pelvis", "Bip01 Pelvis"}},
        {"Spine", {"Spine", "mixamorig:Spine", "spine_01", "Spine1", "Bip01 Spine"}},
        {"Chest", {"Chest", "mixamorig:Spine1", "spine_02", "Spine2", "Bip01 Spine1"}},
        {"UpperChest", {"UpperChest", "mixamorig:Spine2", "spine_03", "Bip01 Spine2"}},
        {"Neck", {"Neck", "mixamorig:Neck", "neck_01", "Bip01 Neck"}},
        {"Head", {"Head", "mixamorig:Head", "head", "Bip01 Head"}},
        {"LeftEye", {"LeftEye", "mixamorig:LeftEye", "eye_l", "Eye_L"}},
        {"RightEye", {"RightEye", "mixamorig:RightEye", "eye_r", "Eye_R"}},
        {"Jaw", {"Jaw", "jaw"}},
        {"LeftShoulder", {"LeftShoulder", "mixamorig:LeftShoulder", "clavicle_l", "Bip01 L Clavicle"}},
        {"LeftUpperArm", {"LeftUpperArm", "mixamorig:LeftArm", "upperarm_l", "LeftArm", "Bip01 L UpperArm"}},
        {"LeftLowerArm",
         {"LeftLowerArm", "mixamorig:LeftForeArm", "lowerarm_l", "LeftForeArm", "Bip01 L Forearm"}},
        {"LeftHand", {"LeftHand", "mixamorig:LeftHand", "hand_l", "Bip01 L Hand"}},
        {"RightShoulder", {"RightShoulder", "mixamorig:RightShoulder", "clavicle_r", "Bip01 R Clavicle"}},
        {"RightUpperArm",
         {"RightUpperArm", "mixamorig:RightArm", "upperarm_r", "RightArm", "Bip01 R UpperArm"}},
        {"RightLowerArm",
         {"RightLowerArm", "mixamorig:RightForeArm", "lowerarm_r", "RightForeArm", "Bip01 R Forearm"}},
        {"RightHand", {"RightHand", "mixamorig:RightHand", "hand_r", "Bip01 R Hand"}},
        {"LeftUpperLeg", {"LeftUpperLeg", "mixamorig:LeftUpLeg", "thigh_l", "LeftUpLeg", "Bip01 L Thigh"}},
        {"LeftLowerLeg", {"LeftLowerLeg", "mixamorig:LeftLeg", "calf_l", "LeftLeg", "Bip01 L Calf"}},
        {"LeftFoot", {"LeftFoot", "mixamorig:LeftFoot", "foot_l", "Bip01 L Foot"}},
        {"LeftToes", {"LeftToes", "mixamorig:LeftToeBase", "ball_l", "LeftToeBase", "Bip01 L Toe0"}},
        {"RightUpperLeg",
         {"RightUpperLeg", "mixamorig:RightUpLeg", "thigh_r", "RightUpLeg", "Bip01 R Thigh"}},
        {"RightLowerLeg", {"RightLowerLeg", "mixamorig:RightLeg", "calf_r", "RightLeg", "Bip01 R Calf"}},
        {"RightFoot", {"RightFoot", "mixamorig:RightFoot", "foot_r", "Bip01 R Foot"}},
        {"RightToes", {"RightToes", "mixamorig:RightToeBase", "ball_r", "RightToeBase", "Bip01 R Toe0"}},
    }};
    return table[static_cast<size_t>(bone)];
}

}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
    if (bone == HumanBone::Count) return "";
    return NamesOf(bone).canonical;
}

int Avatar::AutoMap() {
    SceneObject* root = root_.Get();
    if (!root) return 0;
    int found = 0;
    // A bone with no matching alias keeps the mapping it had, so calling this again after Map does
    // not erase hand-set bones that the aliases miss.
    for (size_t b = 0; b < static_cast<size_t>(HumanBone::Count); ++b) {
        for (const char* alias : NamesOf(static_cast<HumanBone>(b)).aliases) {
            SceneObject* o = root->Name() == alias ? root : root->FindDescendant(alias);
            if (o) {
                bones_[b] = Weak<SceneObject>(o);
                ++found;
                break;
            }
        }
    }
    return found;
}

bool Avatar::Map(HumanBone bone, std::string_view objectName) {
    SceneObject* root = root_.Get();
    if (!root || bone == HumanBone::Count) return false;
    SceneObject* o = root->Name() == objectName ? root : root->FindDescendant(objectName);
    // Unlike AutoMap, a failed lookup overwrites the slot with an empty reference, so the bone
    // ends up unmapped.
    bones_[static_cast<size_t>(bone)] = Weak<SceneObject>(o);
    return o != nullptr;
}

void Avatar::Map(HumanBone bone, Kit::Transform* transform) {
    if (bone == HumanBone::Count) return;
    // A null transform clears the bone.
    bones_[static_cast<size_t>(bone)] = Weak<SceneObject>(transform ? &transform->Owner() : nullptr);
}

Kit::Transform* Avatar::GetBoneTransform(HumanBone bone) const {
    if (bone == HumanBone::Count) return nullptr;
    SceneObject* o = bones_[static_cast<size_t>(bone)].Get();
    return o ? &o->Transform() : nullptr;
}

}  // namespace Kit::Anim

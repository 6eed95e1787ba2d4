/*
 * Holds the skeleton's name, parent and position tables and derives the bind poses from the
 * positions. The tables run parallel to the Bone enum, so adding or moving a bone means changing
 * all of them together.
 */
#include "games/racing/presentation/HorseSkeleton.h"

namespace Games::HorseRacing {

const std::array<const char*, HorseSkeleton::Count> HorseSkeleton::Names = {
    "Root",     "Body",    "Neck",     "Head",     "Tail",    "FL_Upper", "FL_Lower", "FL_Hoof", "FR_Upper",
    "FR_Lower", "FR_Hoof", "HL_Upper", "HL_Lower", "HL_Hoof", "HR_Upper", "HR_Lower", "HR_Hoof"};

// Each parent comes before its children, so one forward pass can link the bones.
const std::array<int32_t, HorseSkeleton::Count> HorseSkeleton::Parents = {-1, 0, 1, 2,  1,  0, 5,  6, 0,
                                                                          8,  9, 0, 11, 12, 0, 14, 15};

// Measured from the model's origin, not from the parent: the neck's offset from the body is (0,
// 0.15, 0.7).
const std::array<Kit::Vector3, HorseSkeleton::Count> HorseSkeleton::Positions = {{
    {0, 0, 0},
    {0, 1.15f, 0},
    {0, 1.3f, 0.7f},
    {0, 1.95f, 1.1f},
    {0, 1.4f, -0.85f},
    {-0.17f, 1.05f, 0.5f},
    {-0.17f, 0.55f, 0.5f},
    {-0.17f, 0.12f, 0.5f},
    {0.17f, 1.05f, 0.5f},
    {0.17f, 0.55f, 0.5f},
    {0.17f, 0.12f, 0.5f},
    {-0.18f, 1.05f, -0.55f},
    {-0.18f, 0.55f, -0.55f},
    {-0.18f, 0.12f, -0.55f},
    {0.18f, 1.05f, -0.55f},
    {0.18f, 0.55f, -0.55f},
    {0.18f, 0.12f, -0.55f},
}};

std::vector<Kit::Matrix4x4> HorseSkeleton::BindPoses() {
    std::vector<Kit::Matrix4x4> poses;
    poses.reserve(Count);
    // Rest bones have no rotation, so the inverse of a rest pose is a plain translation: the body
    // at height 1.15 gives -1.15.
    for (const Kit::Vector3& p : Positions) poses.push_back(Kit::Matrix4x4::Translate(-p));
    return poses;
}

}  // namespace Games::HorseRacing

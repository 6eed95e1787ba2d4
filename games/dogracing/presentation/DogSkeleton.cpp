/*
 * Holds the skeleton's parallel tables, indexed by Bone, and derives the mesh's bind poses from
 * the positions. A bone added or moved must change in the enum and all three tables alike.
 */
#include "games/dogracing/presentation/DogSkeleton.h"

namespace Games::DogRacing {

const std::array<const char*, DogSkeleton::Count> DogSkeleton::Names = {
    "Root",     "Body",     "Front",  "Neck",     "Head",     "Tail",   "FL_Upper", "FL_Lower", "FL_Paw",
    "FR_Upper", "FR_Lower", "FR_Paw", "HL_Upper", "HL_Lower", "HL_Paw", "HR_Upper", "HR_Lower", "HR_Paw"};

// A parent's index is lower than its child's, so one forward pass can build the hierarchy.
const std::array<int32_t, DogSkeleton::Count> DogSkeleton::Parents = {-1, 0, 1,  2, 3,  1,  2, 6,  7,
                                                                      2,  9, 10, 1, 12, 13, 1, 15, 16};

// Measured from the model's origin, not the parent: the head's offset from the neck is (0, 0.17,
// 0.24).
const std::array<Kit::Vector3, DogSkeleton::Count> DogSkeleton::Positions = {{
    {0, 0, 0},
    {0, 0.62f, -0.02f},
    {0, 0.62f, 0.06f},
    {0, 0.66f, 0.28f},
    {0, 0.83f, 0.52f},
    {0, 0.62f, -0.36f},
    {-0.085f, 0.5f, 0.24f},
    {-0.085f, 0.27f, 0.2f},
    {-0.085f, 0.08f, 0.22f},
    {0.085f, 0.5f, 0.24f},
    {0.085f, 0.27f, 0.2f},
    {0.085f, 0.08f, 0.22f},
    {-0.09f, 0.58f, -0.3f},
    {-0.09f, 0.34f, -0.22f},
    {-0.09f, 0.18f, -0.33f},
    {0.09f, 0.58f, -0.3f},
    {0.09f, 0.34f, -0.22f},
    {0.09f, 0.18f, -0.33f},
}};

// A translation is enough because the table gives the bones no rest rotation.
std::vector<Kit::Matrix4x4> DogSkeleton::BindPoses() {
    std::vector<Kit::Matrix4x4> poses;
    poses.reserve(Count);
    for (const Kit::Vector3& p : Positions) poses.push_back(Kit::Matrix4x4::Translate(-p));
    return poses;
}

}  // namespace Games::DogRacing

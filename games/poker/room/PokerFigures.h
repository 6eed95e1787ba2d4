#pragma once
// Our own low-poly people and chair for the 3D room, built from primitives: a humanoid bone
// tree (hips, spine, chest, upper chest, neck, head, shoulders, arms, hands with a middle
// finger, legs) in a seated rest pose, rigid body parts on the bones, and an Animator that
// plays a breathing idle and runs the hand and look inverse kinematics. Figures face +z.
#include <string_view>
#include <vector>

#include "kit/core/SceneObject.h"

namespace Games::Poker {

class PokerFigures {
public:
    // The outfits a figure can wear; an unknown name wears the first player outfit.
    static const std::vector<std::string_view>& Outfits();
    static Kit::SceneObject& Figure(std::string_view outfit, Kit::SceneObject* parent);
    // A padded club chair, 0.98 tall, front towards +z, seat cushion at about 0.48.
    static Kit::SceneObject& Chair(Kit::SceneObject* parent);
    static void Reset();
};

}  // namespace Games::Poker

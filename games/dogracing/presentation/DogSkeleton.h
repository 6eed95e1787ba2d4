#pragma once
// The procedural greyhound's 18 bones: names, parents and model-space rest positions (x to the
// dog's right, y up, z forward). The front legs hang from the chest, the hind legs from the body.

#include <array>
#include <cstdint>
#include <vector>

#include "kit/math/Matrix4x4.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

class DogSkeleton {
public:
    enum Bone : int32_t {
        Root = 0,
        Body,
        Front,
        Neck,
        Head,
        Tail,
        FlUpper,
        FlLower,
        FlPaw,
        FrUpper,
        FrLower,
        FrPaw,
        HlUpper,
        HlLower,
        HlPaw,
        HrUpper,
        HrLower,
        HrPaw,
        Count
    };
    static const std::array<const char*, Count> Names;
    // -1 for the root.
    static const std::array<int32_t, Count> Parents;
    static const std::array<Kit::Vector3, Count> Positions;
    // Upper bone of front left, front right, hind left, hind right; lower and paw follow it.
    static constexpr int32_t Spine = Front;  // flexes against the body
    static constexpr std::array<int32_t, 4> LegUpper = {FlUpper, FrUpper, HlUpper, HrUpper};

    // One per bone: the translation by minus its rest position.
    static std::vector<Kit::Matrix4x4> BindPoses();
};

}  // namespace Games::DogRacing

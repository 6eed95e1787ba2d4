#pragma once
// The procedural horse's 17 bones: names, parents and model-space rest positions (x right, y up,
// z forward). The legs hang from the root, so the body's motion does not move them.

#include <array>
#include <cstdint>
#include <vector>

#include "kit/math/Matrix4x4.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class HorseSkeleton {
public:
    enum Bone : int32_t {
        Root = 0,
        Body,
        Neck,
        Head,
        Tail,
        FlUpper,
        FlLower,
        FlHoof,
        FrUpper,
        FrLower,
        FrHoof,
        HlUpper,
        HlLower,
        HlHoof,
        HrUpper,
        HrLower,
        HrHoof,
        Count
    };
    static const std::array<const char*, Count> Names;
    // -1 for the root.
    static const std::array<int32_t, Count> Parents;
    static const std::array<Kit::Vector3, Count> Positions;
    // Upper bone of front left, front right, hind left, hind right; lower and hoof follow it.
    static constexpr int32_t Spine = -1;  // the legs hang from the root: no spine to flex
    static constexpr std::array<int32_t, 4> LegUpper = {FlUpper, FrUpper, HlUpper, HrUpper};

    // One per bone: the translation by minus its rest position.
    static std::vector<Kit::Matrix4x4> BindPoses();
};

}  // namespace Games::HorseRacing

#pragma once
// A procedural horse's bone transforms, posed from a gait pose: body bob and pitch, neck, head and
// tail, and the three joints of each leg.

#include <array>

#include "games/racing/presentation/HorseGaitModel.h"
#include "games/racing/presentation/HorseSkeleton.h"
#include "kit/core/Transform.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class HorseRig {
public:
    // In skeleton order; the body's rest position is taken now.
    explicit HorseRig(const std::array<Kit::Transform*, HorseSkeleton::Count>& bones);

    void Apply(const GaitPose& pose);

    const std::array<Kit::Transform*, HorseSkeleton::Count>& Bones() const { return bones_; }
    Kit::Vector3 BodyRest() const { return bodyRest_; }

private:
    std::array<Kit::Transform*, HorseSkeleton::Count> bones_;
    Kit::Vector3 bodyRest_;
};

}  // namespace Games::HorseRacing

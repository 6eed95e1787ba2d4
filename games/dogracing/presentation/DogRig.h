#pragma once
// A procedural dog's bone transforms, posed from a DogPose.

#include <array>

#include "games/dogracing/presentation/DogPose.h"
#include "games/dogracing/presentation/DogSkeleton.h"
#include "kit/core/Transform.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

class DogRig {
public:
    // In skeleton order; the body's local position now is its rest.
    explicit DogRig(const std::array<Kit::Transform*, DogSkeleton::Count>& bones);

    // Leg angles turn their bones about x with the sign reversed, so a positive angle swings forward.
    void Apply(const DogPose& pose);

    const std::array<Kit::Transform*, DogSkeleton::Count>& Bones() const { return bones_; }
    Kit::Vector3 BodyRest() const { return bodyRest_; }

private:
    std::array<Kit::Transform*, DogSkeleton::Count> bones_;
    Kit::Vector3 bodyRest_;
};

}  // namespace Games::DogRacing

#pragma once
// A procedural dog's coat, muzzle, dark details and jacket colours and its slight body
// proportions. The looks come from the runner number alone (an unsigned 32-bit hash), so the same
// dog looks the same on every device; numbers wrap round the ten coats.

#include <array>
#include <cstdint>

#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

struct DogLooks {
    static constexpr float MaxProportionVariation = 0.04f;
    static const std::array<Kit::Color, 10> Coats;

    Kit::Color Coat, Muzzle, Dark, Jacket;
    Kit::Vector3 Proportions{1, 1, 1};

    // Any number, zero and below included, picks a coat: (n - 1) mod 10, taken non-negative.
    static DogLooks For(int32_t dogNumber, Kit::Color jacket);
    // One proportion's offset from 1, within +-MaxProportionVariation.
    static float Variation(int32_t dogNumber, uint32_t salt);
};

}  // namespace Games::DogRacing

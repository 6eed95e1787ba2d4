#pragma once
// A runner's coat, mane, hooves, muzzle and silks colours and its slight body proportions. The
// procedural looks come from the runner number alone (an unsigned 32-bit hash), so the same
// runner looks the same on every device.

#include <array>
#include <cstdint>

#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class HorseLooks {
public:
    static constexpr int CoatCount = 10;
    static constexpr float MaxProportionVariation = 0.05f;
    struct CoatRow {
        Kit::Color coat;
        Kit::Color mane;
    };
    static const std::array<CoatRow, CoatCount> Coats;

    Kit::Color Coat, Mane, Hooves, Muzzle, Silks;
    Kit::Vector3 Proportions{1, 1, 1};

    HorseLooks(Kit::Color coat, Kit::Color mane, Kit::Color hooves, Kit::Color muzzle, Kit::Color silks,
               Kit::Vector3 proportions)
        : Coat(coat), Mane(mane), Hooves(hooves), Muzzle(muzzle), Silks(silks), Proportions(proportions) {}

    // Any number, zero and below included, picks a coat row.
    static HorseLooks For(int32_t horseNumber, Kit::Color silks);
    // One proportion's offset from 1, in [-0.05, 0.05].
    static float Variation(int32_t horseNumber, uint32_t salt);
};

}  // namespace Games::HorseRacing

#pragma once
// The ten runner colours shared by cards, number balls, result rows, the betting board and the
// 3D runners of both racing games.

#include <array>
#include <cstdint>

#include "kit/math/Color.h"

namespace Games::HorseRacing {

class HorseColors {
public:
    static constexpr std::array<Kit::Color, 10> Palette = {
        Kit::Color(0.91f, 0.30f, 0.30f, 1.0f), Kit::Color(0.25f, 0.56f, 0.95f, 1.0f),
        Kit::Color(0.30f, 0.76f, 0.46f, 1.0f), Kit::Color(0.97f, 0.62f, 0.16f, 1.0f),
        Kit::Color(0.63f, 0.42f, 0.90f, 1.0f), Kit::Color(0.20f, 0.74f, 0.80f, 1.0f),
        Kit::Color(0.95f, 0.45f, 0.70f, 1.0f), Kit::Color(0.80f, 0.72f, 0.20f, 1.0f),
        Kit::Color(0.55f, 0.60f, 0.68f, 1.0f), Kit::Color(0.60f, 0.38f, 0.26f, 1.0f),
    };

    // Entry (number - 1) modulo 10; every number below 2 takes the first colour.
    static constexpr Kit::Color For(int32_t horseNumber) {
        const int32_t index = horseNumber < 2 ? 0 : (horseNumber - 1) % 10;
        return Palette[static_cast<size_t>(index)];
    }
};

}  // namespace Games::HorseRacing

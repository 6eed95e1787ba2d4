#pragma once
// The ten breeds that dress the model dogs, by runner number: proportions, head and tail scale,
// and the colours the coat texture is painted in. Numbers outside 1 to 10 clamp to the nearest.

#include <array>
#include <cstdint>
#include <string>

#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::DogRacing {

struct DogCoat {
    std::string Name;
    Kit::Color Dark;   // where the mask's pattern is 0
    Kit::Color Light;  // where it is 1; also the colour the runner's looks report
    Kit::Color Tint;   // white for a breed that keeps the model's own coat, else Light
    bool OwnCoat = false;
    Kit::Vector3 Proportions{1, 1, 1};  // x width, y height, z length
    float Head = 1;
    float Tail = 1;
    float Contrast = 1;  // exponent of the pattern curve
};

class DogVariationSystem {
public:
    static const std::array<DogCoat, 10>& Coats();
    static const DogCoat& For(int32_t dogNumber);
};

}  // namespace Games::DogRacing

#pragma once
// The ten named coats of model horses by runner number: body and mane colours (above 1 brightens
// the model's texture), slight proportions and an optional coat picture.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "kit/math/Color.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

struct HorseCoat {
    std::string Name;
    Kit::Color Coat;
    Kit::Color Mane;
    Kit::Vector3 Proportions;  // width, height, length
    std::optional<std::string> Picture;
};

class HorseVariationSystem {
public:
    static constexpr int Count = 10;
    static const std::array<HorseCoat, Count>& Coats();
    // Runner 1 is "Black"; numbers outside 1..10 take the nearest coat.
    static const HorseCoat& For(int32_t horseNumber);
};

}  // namespace Games::HorseRacing

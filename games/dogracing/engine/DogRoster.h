#pragma once
// The dogs of every race: the operator's ten dog names, else the built-in ten. Unlike the horse
// roster there is no field size: a dog race always runs the whole roster.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"

namespace Games::DogRacing {

class DogRoster {
public:
    static constexpr std::array<std::string_view, 10> DefaultNames = {
        "Labrador", "Golden", "Shepherd",   "Bulldog", "Husky",
        "Beagle",   "Poodle", "Rottweiler", "Collie",  "Pug"};

    // Read anew at every call, so names that arrive later apply to the next field.
    static std::vector<std::string> Names();
    static int32_t Count();

    // The ten dogs numbered 1 to 10 in name order. std::logic_error "The dog roster must have
    // exactly ten dogs." when the names are not ten.
    static std::vector<HorseRacing::HorseDefinition> GetField();
};

}  // namespace Games::DogRacing

#pragma once
// The server's pay table, sent inside live states and outcomes and kept inside saved outcomes.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/json/Json.h"

namespace Games::FruitMachine {

struct FruitPays {
    std::vector<int32_t> slots;  // the Big-tile multiplier of each BetSlot
    int32_t smallTile = 0;       // every Small tile but the Small Bar
    int32_t smallBar = 0;
    int32_t tie = 0;

    // Eight slots and every multiplier above 0.
    bool Valid() const;
    // "120,20,20,20,10,10,10,5|3|50|12" for the reference pays; "" when not valid.
    std::string Key() const;

    bool operator==(const FruitPays&) const = default;
};
KIT_JSON_DECLARE(FruitPays);

}  // namespace Games::FruitMachine

#pragma once
// FruitOutcome: the result of one round, as drawn on the device or sent by the server, and kept in
// saved rounds. Field names are the JSON keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/fruitmachine/rules/FruitPays.h"
#include "games/fruitmachine/rules/FruitTypes.h"
#include "kit/json/Json.h"

namespace Games::FruitMachine {

struct FruitOutcome {
    int32_t stop = 0;                 // the tile where the light stops, 0 to 23
    std::optional<FruitPays> pays;    // when valid, pays this result instead of the table
    std::string lucky = "NotLucky";   // a LuckyKind name
    std::vector<int32_t> bonusTiles;  // the tiles a bonus lights
    std::vector<int32_t> trainStops;  // a Fire Train, tail to front
    int32_t sideNumber = 0;           // 1 to 13; 0 leaves the side to sideBig
    int32_t sideMultiplier = 1;       // 1 to 7
    bool sideBig = false;
    bool sideOdd = false;

    // lucky as a kind; NotLucky when it is no member's name.
    LuckyKind Lucky() const;
    // The winning side bet: 7 is TIE, below 7 SMALL, above BIG; 0 or less follows sideBig.
    SideBet Side() const;

    bool operator==(const FruitOutcome&) const = default;
};
KIT_JSON_DECLARE(FruitOutcome);

}  // namespace Games::FruitMachine

/*
 * Checks the pay table as a whole and turns a valid one into a text key.
 */
#include "games/fruitmachine/rules/FruitPays.h"

#include <algorithm>

namespace Games::FruitMachine {

KIT_JSON_RECORD(FruitPays, slots, smallTile, smallBar, tie)

bool FruitPays::Valid() const {
    return slots.size() == 8 && std::all_of(slots.begin(), slots.end(), [](int32_t m) { return m > 0; }) &&
           smallTile > 0 && smallBar > 0 && tie > 0;
}

// The fields are joined in a fixed order with separators, so two valid tables share a key only
// when all their multipliers are equal.
std::string FruitPays::Key() const {
    if (!Valid()) return "";
    std::string key;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) key += ",";
        key += std::to_string(slots[i]);
    }
    return key + "|" + std::to_string(smallTile) + "|" + std::to_string(smallBar) + "|" + std::to_string(tie);
}

}  // namespace Games::FruitMachine

/*
 * Turns Lucky kinds into text and back through one name list, so both directions agree.
 */
#include "games/fruitmachine/rules/FruitTypes.h"

#include <array>

namespace Games::FruitMachine {

namespace {

// Position equals enum value: FireTrain is 5 and sits at index 5. Both functions rely on this
// order.
constexpr std::array<const char*, 7> LuckyNames = {"NotLucky",  "NoBonus",   "BigThree", "SmallThree",
                                                   "SmallFour", "FireTrain", "AllWin"};

}  // namespace

std::string LuckyKindName(LuckyKind kind) {
    // Values outside the list, negative ones included, come out as plain numbers.
    const auto index = static_cast<size_t>(kind);
    return index < LuckyNames.size() ? LuckyNames[index] : std::to_string(static_cast<int32_t>(kind));
}

std::optional<LuckyKind> ParseLuckyKind(std::string_view name) {
    for (size_t i = 0; i < LuckyNames.size(); ++i)
        if (name == LuckyNames[i]) return static_cast<LuckyKind>(i);
    return std::nullopt;
}

}  // namespace Games::FruitMachine

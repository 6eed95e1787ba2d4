#pragma once
// The runners a field is drawn from: the operator's horse names, else the built-in ten.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"

namespace Games::HorseRacing {

class HorseRoster {
public:
    static constexpr std::array<std::string_view, 10> DefaultNames = {
        "Thunder", "Lightning", "Storm", "Blaze", "Comet", "Shadow", "Rocket", "Flash", "Spirit", "Arrow"};

    // Read anew at every call, so a configuration that arrives later applies to the next field.
    static std::vector<std::string> Names();
    static int32_t MaxHorses();

    // The first `count` names numbered 1 to count. std::out_of_range "A field has 1 to {n} horses."
    static std::vector<HorseDefinition> GetField(int32_t count);
};

class HorseRacingRules {
public:
    static constexpr int32_t HorseCount = 10;
    static constexpr int32_t DefaultFieldSize = 10;
    static constexpr std::array<int32_t, 3> FieldSizes = {5, 8, 10};

    static bool IsValidFieldSize(int32_t count);
    // The stakes of "horse-racing" in the operator's configuration (the built-in ones offline).
    static std::vector<int64_t> StakeOptions();
    static bool IsValidStake(int64_t stake);
    // One of the stakes that the configuration allows for the game.
    static bool IsValidStake(std::string_view gameId, int64_t stake);
};

}  // namespace Games::HorseRacing

#pragma once
// The fixed rules of a dog race: always ten dogs, the operator's "dog-racing" stakes, and the
// names of the game's three scenes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Games::DogRacing {

class DogRacingRules {
public:
    static constexpr int32_t DogCount = 10;

    // The allowed stakes in the operator's order (the built-in ones offline).
    static std::vector<int64_t> StakeOptions();
    static bool IsValidStake(int64_t stake);
};

struct DogRacingScenes {
    static constexpr std::string_view Lobby = "DogRacing_Lobby";
    static constexpr std::string_view Race = "DogRacing_Race";
    static constexpr std::string_view Results = "DogRacing_Results";
};

}  // namespace Games::DogRacing

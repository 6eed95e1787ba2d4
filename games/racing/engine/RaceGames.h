#pragma once
// The two race game ids and their display words.

#include <string>
#include <string_view>

namespace Games::HorseRacing {

class RaceGames {
public:
    static constexpr std::string_view HorseRacing = "horse-racing";
    static constexpr std::string_view DogRacing = "dog-racing";

    // "Dog Racing" for dog racing, else "Horse Racing".
    static std::string DisplayName(std::string_view gameId) {
        return gameId == DogRacing ? "Dog Racing" : "Horse Racing";
    }
    // "dog" for dog racing, else "horse".
    static std::string AnimalWord(std::string_view gameId) { return gameId == DogRacing ? "dog" : "horse"; }
};

}  // namespace Games::HorseRacing

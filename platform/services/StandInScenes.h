#pragma once
// Stand-in scenes: a plain "Home" (the player's name and balance, a button per game, sign-out)
// until the home screen exists, and a placeholder for each game's entry scene that only offers the
// way back home until the game registers its own scene under that name.

#include <memory>

#include "platform/services/GameRegistry.h"

namespace Korvessa::Services {

class StandInScenes {
public:
    // Registers "Home" and the game placeholders, each only when no scene has that name yet.
    static void Register(std::shared_ptr<const GameRegistry> registry);
    // Registers (or replaces) the plain "Home" scene over the registry's games.
    static void RegisterHome(std::shared_ptr<const GameRegistry> registry);
    // Registers a placeholder under each present game's entry scene name not registered yet.
    static void RegisterPlaceholders(const GameRegistry& registry);
    // The object holding a stand-in scene's element document.
    static constexpr const char* HomeObject = "HomeStandIn";
    static constexpr const char* PlaceholderObject = "GamePlaceholder";
};

}  // namespace Korvessa::Services

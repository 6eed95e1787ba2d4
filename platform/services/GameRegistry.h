#pragma once
// GameRegistry: the editor-set list of the games the home lobby shows, read from a JSON asset
// ("Games/GameRegistry") whose "games" lists the definitions' resource paths. An entry that is
// null or names no readable definition counts as missing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/GameDefinition.h"

namespace Korvessa::Services {

using GameDefinitionRef = std::shared_ptr<const GameDefinition>;

struct GameRegistryRecord {
    std::vector<std::optional<std::string>> games;
};
KIT_JSON_DECLARE(GameRegistryRecord);

class GameRegistry {
public:
    static constexpr const char* DefaultPath = "Games/GameRegistry";

    GameRegistry() = default;
    // Entries may be null (missing).
    explicit GameRegistry(std::vector<GameDefinitionRef> games) : games_(std::move(games)) {}

    // Reads a registry asset and its definitions, once per path for the process; an empty
    // registry (and a warning) when the asset is missing or unreadable.
    static std::shared_ptr<const GameRegistry> Load(std::string_view path = DefaultPath);

    // The entries as the registry holds them, missing ones included.
    const std::vector<GameDefinitionRef>& Games() const { return games_; }
    // The present definitions by sort order, then by name ignoring case; ties keep registry order.
    std::vector<GameDefinitionRef> GetGames() const;
    // The first present definition with exactly this id; `game` is null when there is none.
    bool TryGet(std::string_view gameId, GameDefinitionRef& game) const;

    // Forgets the loaded registries.
    static void Reset();

private:
    std::vector<GameDefinitionRef> games_;
};

}  // namespace Korvessa::Services

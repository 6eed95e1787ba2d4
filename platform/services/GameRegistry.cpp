/*
 * Turns a JSON list of resource paths into game definitions and keeps the outcome in a
 * process-wide map keyed by path. Load fills that map, GetGames and TryGet work on the entries of
 * one registry, and Reset empties the map so that the next Load reads the asset again. Registries
 * are handed out as shared pointers to const, so one that a caller still holds outlives a Reset.
 */
#include "platform/services/GameRegistry.h"

#include <algorithm>
#include <map>

#include "kit/core/Log.h"
#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"
#include "kit/text/Utf8.h"

namespace Korvessa::Services {

KIT_JSON_RECORD(GameRegistryRecord, games)

namespace {

std::map<std::string, std::shared_ptr<const GameRegistry>, std::less<>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const GameRegistry>, std::less<>> loaded;
    return loaded;
}

// Ordinal comparison of the upper-cased texts (as an ordinal comparison that ignores case does).
bool NameLess(const std::string& a, const std::string& b) {
    return Kit::Text::ToUpperInvariant(a) < Kit::Text::ToUpperInvariant(b);
}

}  // namespace

std::shared_ptr<const GameRegistry> GameRegistry::Load(std::string_view path) {
    // A registry that could not be read is stored as well, so its warning is logged once and the
    // path is not tried again until Reset.
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second;
    std::vector<GameDefinitionRef> games;
    const std::optional<std::string> text = Kit::Resources::LoadText(path);
    std::optional<GameRegistryRecord> record =
        text ? Kit::Json::Read<GameRegistryRecord>(*text) : std::nullopt;
    if (!record) {
        Kit::Log::Warning("GameRegistry: cannot read the game registry '" + std::string(path) + "'");
    } else {
        // An unset or empty path becomes a null entry, which keeps positions in Games() equal to
        // those in the asset.
        for (const std::optional<std::string>& entry : record->games)
            games.push_back(entry && !entry->empty() ? GameDefinition::Load(*entry) : nullptr);
    }
    auto registry = std::make_shared<const GameRegistry>(std::move(games));
    Loaded().emplace(std::string(path), registry);
    return registry;
}

std::vector<GameDefinitionRef> GameRegistry::GetGames() const {
    std::vector<GameDefinitionRef> games;
    for (const GameDefinitionRef& game : games_)
        if (game) games.push_back(game);
    // Entries (1, "beta"), (1, "Alpha") and (0, "Zed") come out as Zed, Alpha, beta.
    std::stable_sort(games.begin(), games.end(), [](const GameDefinitionRef& a, const GameDefinitionRef& b) {
        if (a->SortOrder() != b->SortOrder()) return a->SortOrder() < b->SortOrder();
        return NameLess(a->DisplayName(), b->DisplayName());
    });
    return games;
}

bool GameRegistry::TryGet(std::string_view gameId, GameDefinitionRef& game) const {
    for (const GameDefinitionRef& candidate : games_)
        if (candidate && candidate->Id() == gameId) {
            game = candidate;
            return true;
        }
    game = nullptr;
    return false;
}

void GameRegistry::Reset() { Loaded().clear(); }

KIT_STATIC_RESET(GameRegistry::Reset);

}  // namespace Korvessa::Services

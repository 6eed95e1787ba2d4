/*
 * Checks a scene or game before starting its load and answers false when no load was started. A
 * game passes a null check and the server's switch, then takes one of three ways in: the loading
 * overlay, an asynchronous load, or GoTo.
 */
#include "platform/services/SceneFlow.h"

#include <string>

#include "kit/core/Log.h"
#include "kit/core/Scenes.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/RemoteConfig.h"

namespace Korvessa::Services {

bool SceneFlow::GoTo(std::string_view sceneName) {
    if (sceneName.empty()) {
        Kit::Log::Error("SceneFlow: scene name is empty.");
        return false;
    }
    if (!Kit::Scenes::Exists(sceneName)) {
        Kit::Log::Error("SceneFlow: scene '" + std::string(sceneName) +
                        "' is not among the scenes built into the app.");
        return false;
    }
    return Kit::Scenes::Load(sceneName);
}

bool SceneFlow::OpensUnderLoader(const GameDefinition& game) {
    return game.Id() == "poker" || game.Id() == "fishing";
}

bool SceneFlow::LaunchGame(const std::shared_ptr<const GameDefinition>& game) {
    if (!game) {
        Kit::Log::Error("SceneFlow: cannot launch a null game.");
        return false;
    }
    // The configuration is asked only when a backend is enabled, so without one no game is refused
    // here.
    if (Backend::Enabled() && !RemoteConfig::IsEnabled(game->Id())) {
        Kit::Log::Info("SceneFlow: " + game->DisplayName() +
                       " is switched off: " + RemoteConfig::BlockedReason(game->Id()));
        return false;
    }
    const std::string entry = game->EntrySceneName().value_or(std::string());
    // Launch stands last because it starts the load; when it returns false, the game falls through
    // to the ways below.
    if (OpensUnderLoader(*game) && !entry.empty() && Kit::Scenes::Exists(entry) && GameLoader::Launch(game))
        return true;
    // A game whose scene prepares itself does so a step a frame while home stays live.
    if (Kit::Scenes::Prepares(entry)) return Kit::Scenes::LoadAsync(entry) != nullptr;
    return GoTo(entry);
}

}  // namespace Korvessa::Services

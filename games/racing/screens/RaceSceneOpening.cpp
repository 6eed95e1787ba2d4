/*
 * Launches through GameLoader when the scene exists and the game is registered; if either check or
 * the launch itself fails, SceneFlow goes to the scene directly.
 */
#include "games/racing/screens/RaceSceneOpening.h"

#include "kit/core/Scenes.h"
#include "platform/services/GameLoader.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/SceneFlow.h"

namespace Games::HorseRacing {

void OpenRaceScene(const std::string& gameId, const std::string& scene) {
    using namespace Korvessa::Services;
    GameDefinitionRef game;
    if (Kit::Scenes::Exists(scene) && GameRegistry::Load()->TryGet(gameId, game) &&
        GameLoader::Launch(game, scene))
        return;
    SceneFlow::GoTo(scene);
}

}  // namespace Games::HorseRacing

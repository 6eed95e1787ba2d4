#pragma once
// SceneFlow: the one way between screens. Every screen is a scene registered by name; games are
// launched from their definitions and return with GoToHome.

#include <string_view>

#include "platform/services/GameDefinition.h"

namespace Korvessa::Services {

class SceneFlow {
public:
    static constexpr const char* Boot = "Boot";
    static constexpr const char* Login = "Login";
    static constexpr const char* Language = "Language";
    static constexpr const char* Home = "Home";

    // Loads the named scene in place of the current one (it runs from the next frame). False,
    // with an error line, for an empty name or one that is not among the app's scenes.
    static bool GoTo(std::string_view sceneName);
    static bool GoToLogin() { return GoTo(Login); }
    static bool GoToLanguage() { return GoTo(Language); }
    static bool GoToHome() { return GoTo(Home); }

    // Starts a game: refused when a server is configured and its configuration switched the game
    // off; "poker" and "fishing" load under the game-loading overlay when it can start, the
    // others (and those two otherwise) load their entry scene directly.
    static bool LaunchGame(const std::shared_ptr<const GameDefinition>& game);
    // True for the games LaunchGame opens under the loading overlay.
    static bool OpensUnderLoader(const GameDefinition& game);
};

}  // namespace Korvessa::Services

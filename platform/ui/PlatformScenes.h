#pragma once
// The platform's own scenes: "Boot", "Language" and "Login", each a camera and a document
// object with the scene's layout document and its screen.

#include <string>

namespace Kit::UI {
class UiDocument;
}

namespace Korvessa::UI {

class PlatformScenes {
public:
    // Registers the three scenes (replacing any registered under those names).
    static void Register();
    // The object that holds a platform scene's document and screen.
    static constexpr const char* ScreenObject = "Screen";
    // The layout document of each scene.
    static constexpr const char* BootDocument = "UI/Boot.uxml";
    static constexpr const char* LanguageDocument = "UI/Language.uxml";
    static constexpr const char* LoginDocument = "UI/Login.uxml";
};

}  // namespace Korvessa::UI

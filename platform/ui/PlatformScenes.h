#pragma once
// The platform's own scenes: "Boot", "Language", "Login" and "Home", each a camera and a document
// object with the scene's layout document and its screen.

#include <memory>
#include <string>

#include "platform/services/GameRegistry.h"

namespace Kit::UI {
class UiDocument;
}

namespace Korvessa::UI {

class PlatformScenes {
public:
    // Registers the three scenes (replacing any registered under those names).
    static void Register();
    // The development gallery of widgets and game cards, as the scene "UIGallery".
    static void RegisterGallery(std::shared_ptr<const Korvessa::Services::GameRegistry> registry);
    static constexpr const char* Gallery = "UIGallery";
    // Registers "Home" (the lobby) over the registry's games.
    static void RegisterHome(std::shared_ptr<const Korvessa::Services::GameRegistry> registry);
    // The object that holds a platform scene's document and screen.
    static constexpr const char* ScreenObject = "Screen";
    // The layout document of each scene.
    static constexpr const char* BootDocument = "UI/Boot.layout";
    static constexpr const char* LanguageDocument = "UI/Language.layout";
    static constexpr const char* LoginDocument = "UI/Login.layout";
    static constexpr const char* GalleryDocument = "UI/Gallery.layout";
    static constexpr const char* HomeDocument = "UI/Home.layout";
};

}  // namespace Korvessa::UI

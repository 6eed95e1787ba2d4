/*
 * Registers a builder for each platform scene; the builders go through Build, which assembles a
 * camera and one screen object. Build depends on its order: the object is made inactive, gets its
 * document, then its screen, then any configuration, and is activated last. The game registry
 * given to the home and gallery scenes travels from the registered closure into the screen at the
 * configuration step.
 */
#include "platform/ui/PlatformScenes.h"

#include <functional>

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/gfx/Camera.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/SceneFlow.h"
#include "platform/ui/BootScreen.h"
#include "platform/ui/Elements.h"
#include "platform/ui/GalleryScreen.h"
#include "platform/ui/HomeScreen.h"
#include "platform/ui/LanguageScreen.h"
#include "platform/ui/LoginScreen.h"

namespace Korvessa::UI {

namespace {

// A scene of one screen T over its layout document; `configure` sets the screen up before it binds.
template <typename T>
void Build(const char* document, const std::function<void(T&)>& configure = nullptr) {
    RegisterElements();
    auto& camera = Kit::SceneObject::Create("Main Camera").AddComponent<Kit::Gfx::Camera>();
    camera.SetClearFlags(Kit::Gfx::ClearMode::SolidColor);
    camera.SetBackgroundColor(Kit::Color(0.03f, 0.05f, 0.086f, 1));
    Kit::SceneObject& object = Kit::SceneObject::Create(PlatformScenes::ScreenObject);
    // While the object is inactive the new screen is not enabled, so it cannot bind before its
    // document is loaded and configure has run.
    object.SetActive(false);
    object.AddComponent<Kit::UI::UiDocument>(Kit::UI::LayoutDocument::Load(document));
    T& screen = object.AddComponent<T>();
    if (configure) configure(screen);
    object.SetActive(true);
}

}  // namespace

void PlatformScenes::Register() {
    using Korvessa::Services::SceneFlow;
    Kit::Scenes::Register(SceneFlow::Boot, [] { Build<BootScreen>(BootDocument); });
    Kit::Scenes::Register(SceneFlow::Language, [] { Build<LanguageScreen>(LanguageDocument); });
    Kit::Scenes::Register(SceneFlow::Login, [] { Build<LoginScreen>(LoginDocument); });
}

void PlatformScenes::RegisterGallery(std::shared_ptr<const Korvessa::Services::GameRegistry> registry) {
    // The closure holds its own shared_ptr, which keeps the registry alive as long as the closure
    // exists. The inner lambda can capture by reference because Build calls it before returning.
    Kit::Scenes::Register(Gallery, [registry] {
        Build<UIGalleryScreen>(GalleryDocument, [&](UIGalleryScreen& s) { s.registry = registry; });
    });
}

void PlatformScenes::RegisterHome(std::shared_ptr<const Korvessa::Services::GameRegistry> registry) {
    Kit::Scenes::Register(Korvessa::Services::SceneFlow::Home, [registry] {
        Build<HomeScreen>(HomeDocument, [&](HomeScreen& home) { home.SetRegistry(registry); });
    });
}

}  // namespace Korvessa::UI

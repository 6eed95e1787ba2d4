#include "app/AppScenes.h"

#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "kit/core/Scenes.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/StandInScenes.h"
#include "platform/ui/PlatformScenes.h"

namespace Korvessa::Program {

void RegisterScenes() {
    // The boot, language and sign-in screens.
    UI::PlatformScenes::Register();
    Games::HorseRacing::HorseRacingScenes::Register();
    // A plain "Home" and a placeholder per game until the home screen and the games register
    // their own scenes under those names.
    Services::StandInScenes::Register(Services::GameRegistry::Load());
}

}  // namespace Korvessa::Program

#include "app/AppScenes.h"

#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/SceneFlow.h"
#include "platform/services/ServerPicker.h"
#include "platform/services/StandInScenes.h"

namespace Korvessa::Program {

void RegisterScenes() {
    // The boot screen comes with the platform UI; until then an empty scene with its camera host
    // that starts the server probe, the first of the boot's server work, and then opens Home.
    Kit::Scenes::Register("Boot", [] {
        Kit::SceneObject::Create("Main Camera");
        Services::ServerPicker::Pick([] { Services::SceneFlow::GoToHome(); });
    });
    Games::HorseRacing::HorseRacingScenes::Register();
    // A plain "Home" and a placeholder per game until the home screen and the games register
    // their own scenes under those names.
    Services::StandInScenes::Register(Services::GameRegistry::Load());
}

}  // namespace Korvessa::Program

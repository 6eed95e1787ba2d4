#include "app/AppScenes.h"

#include "games/dogracing/screens/DogRacingSceneSetup.h"
#include "games/fishing/screen/FishingScreen.h"
#include "games/fruitmachine/screen/FruitMachineScenes.h"
#include "games/poker/table/PokerScenes.h"
#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "kit/core/Scenes.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/StandInScenes.h"
#include "platform/ui/PlatformScenes.h"

namespace Korvessa::Program {

void RegisterScenes() {
    // The boot, language, sign-in and home screens.
    UI::PlatformScenes::Register();
    UI::PlatformScenes::RegisterHome(Services::GameRegistry::Load());
    Games::HorseRacing::HorseRacingScenes::Register();
    Games::Fishing::FishingScreen::Register();
    Games::FruitMachine::FruitMachineScenes::Register();
    Games::DogRacing::DogRacingSceneSetup::Register();
    Games::Poker::PokerScenes::Register();
    // A placeholder per game until each game registers its own scene under that name.
    Services::StandInScenes::Register(Services::GameRegistry::Load());
}

}  // namespace Korvessa::Program

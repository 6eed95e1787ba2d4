/*
 * Turns the shared race lobby into the dog lobby. The constructor hands the base a constant
 * description of the game, and the overrides supply the dog setup, the dog cards and the banner.
 * The base works with general types, and the casts back to dog types rely on those overrides.
 */
#include "games/dogracing/screens/DogRacingLobbyScreen.h"

#include "games/dogracing/engine/DogRacingRules.h"
#include "kit/core/Resources.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/GameArt.h"

namespace Games::DogRacing {

namespace {

// The scene name is passed as a bare character pointer, so the constant behind it must end in a
// null character.
const HorseRacing::RaceLobbyGame DogLobby{
    .gameId = "dog-racing",
    .raceScene = DogRacingScenes::Race.data(),
    .gridName = "dog-grid",
    .pickedName = "sum-dog",
    .pickPrompt = "Pick a dog",
    .dogArt = true,
    .homeTab = "games",
    .stakeOptions = &DogRacingRules::StakeOptions,
    .backgroundColour = &Korvessa::Services::RemoteConfig::DogLobbyBackground,
};

}  // namespace

DogRacingLobbyScreen::DogRacingLobbyScreen() : RaceLobbyScreen(DogLobby) {}

std::vector<DogCard*> DogRacingLobbyScreen::Cards() const {
    std::vector<DogCard*> cards;
    // The cast is unchecked and holds because MakeCard makes nothing but DogCard. An override
    // returning another card type would break it.
    for (HorseRacing::RunnerCard* card : RunnerCards()) cards.push_back(static_cast<DogCard*>(card));
    return cards;
}

std::unique_ptr<HorseRacing::RaceChoice> DogRacingLobbyScreen::MakeSetup() {
    return std::make_unique<DogRaceSetup>(&Korvessa::Services::PlatformServices::Wallet());
}

std::unique_ptr<HorseRacing::RunnerCard> DogRacingLobbyScreen::MakeCard(
    const HorseRacing::HorseDefinition& runner) {
    return std::make_unique<DogCard>(&runner);
}

// A banner that exists but fails to load also falls through to the night picture.
std::shared_ptr<Kit::Gfx::Texture> DogRacingLobbyScreen::Banner() {
    if (Kit::Resources::Exists("UI/card_dog"))
        if (auto banner = Kit::Gfx::Texture::Load("UI/card_dog")) return banner;
    return Korvessa::UI::GameArt::HeroNight();
}

}  // namespace Games::DogRacing

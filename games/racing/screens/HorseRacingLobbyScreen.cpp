/*
 * Supplies the horse-specific parts of the shared race lobby: the constants it is built with, the
 * setup object, the card for a runner and the banner picture. Once the screen is bound, a
 * repeating task makes one jockey's textures per tick, and unbinding pauses it. The cursor of that
 * task is warmed_, the number of the next runner, which ends one past HorseCount.
 */
#include "games/racing/screens/HorseRacingLobbyScreen.h"

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/HorseRoster.h"
#include "games/racing/presentation/JockeyModelSet.h"
#include "kit/core/Resources.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/GameArt.h"

namespace Games::HorseRacing {

namespace {

const RaceLobbyGame HorseLobby{
    .gameId = "horse-racing",
    .raceScene = HorseRacingLobbyScreen::RaceScene,
    .gridName = "horse-grid",
    .pickedName = "sum-horse",
    .pickPrompt = "Pick a horse",
    .dogArt = false,
    .homeTab = nullptr,
    .stakeOptions = &HorseRacingRules::StakeOptions,
    .backgroundColour = &Korvessa::Services::RemoteConfig::HorseLobbyBackground,
};

// Null for a path that is not packaged, which lets Banner move on to its next choice.
std::shared_ptr<Kit::Gfx::Texture> PackagedPicture(const char* path) {
    if (!Kit::Resources::Exists(path)) return nullptr;
    return Kit::Gfx::Texture::Load(path);
}

}  // namespace

HorseRacingLobbyScreen::HorseRacingLobbyScreen() : RaceLobbyScreen(HorseLobby) {}

std::vector<HorseCard*> HorseRacingLobbyScreen::Cards() const {
    std::vector<HorseCard*> cards;
    // The unchecked downcast holds because MakeCard builds its cards as HorseCard.
    for (RunnerCard* card : RunnerCards()) cards.push_back(static_cast<HorseCard*>(card));
    return cards;
}

std::unique_ptr<RaceChoice> HorseRacingLobbyScreen::MakeSetup() {
    return std::make_unique<RaceSetup>(&Korvessa::Services::PlatformServices::Wallet());
}

std::unique_ptr<RunnerCard> HorseRacingLobbyScreen::MakeCard(const HorseDefinition& runner) {
    return std::make_unique<HorseCard>(&runner);
}

std::shared_ptr<Kit::Gfx::Texture> HorseRacingLobbyScreen::Banner() {
    auto banner = PackagedPicture("UI/banner_horse");
    if (!banner) banner = PackagedPicture("UI/card_horse");
    if (!banner) banner = Korvessa::UI::GameArt::HeroRacing();
    return banner;
}

void HorseRacingLobbyScreen::OnBound(Kit::UI::Element* root) {
    // Runner numbers start at 1; a new bind walks through all of them again.
    warmed_ = 1;
    // Jockey textures are made ahead of the race, one runner per tick; with no packaged jockey
    // set there is nothing to make and the ticks only count.
    warm_ = root->Schedule([this] { WarmJockey(); }).StartingIn(0).Every(WarmMs).Until([this] {
        return warmed_ > HorseRacingRules::HorseCount;
    });
}

void HorseRacingLobbyScreen::OnUnbound() {
    if (warm_) warm_.Pause();
}

void HorseRacingLobbyScreen::WarmJockey() {
    // Keeps a tick past the last runner from asking for a number out of range.
    if (warmed_ > HorseRacingRules::HorseCount) return;
    JockeyModelSet::Warm(warmed_, HorseColors::For(warmed_));
    ++warmed_;
}

}  // namespace Games::HorseRacing

#pragma once
// HorseRacingLobbyScreen: the screen of "HorseRacing_Lobby". Offline it is the race picker: ten
// runner cards, the stake options, what the stake leaves and what each place pays, the player's
// record, and START RACE, which stakes the device wallet once and opens the race. With a server
// it hosts the live betting board over the same runner cards.

#include <cstdint>
#include <memory>
#include <vector>

#include "games/racing/engine/RaceSetup.h"
#include "games/racing/screens/HorseCard.h"
#include "games/racing/screens/RaceLobbyScreen.h"
#include "kit/ui/Scheduler.h"

namespace Games::HorseRacing {

class HorseRacingLobbyScreen final : public RaceLobbyScreen {
public:
    static constexpr const char* Scene = "HorseRacing_Lobby";
    static constexpr const char* RaceScene = "HorseRacing_Race";
    static constexpr const char* Document = "UI/HorseRacingLobby";
    static constexpr int64_t WarmMs = 80;

    HorseRacingLobbyScreen();

    // For tests and tools.
    RaceSetup* Setup() const { return static_cast<RaceSetup*>(Choice()); }
    std::vector<HorseCard*> Cards() const;
    // The next runner whose jockey is warmed (11 once all ten are).
    int32_t Warmed() const { return warmed_; }

protected:
    std::unique_ptr<RaceChoice> MakeSetup() override;
    std::unique_ptr<RunnerCard> MakeCard(const HorseDefinition& runner) override;
    std::shared_ptr<Kit::Gfx::Texture> Banner() override;
    void OnBound(Kit::UI::Element* root) override;
    void OnUnbound() override;

private:
    void WarmJockey();

    int32_t warmed_ = 1;
    Kit::UI::ScheduledItem warm_;
};

// Registers "HorseRacing_Lobby" and, until the race screen exists, a stand-in "HorseRacing_Race"
// that runs and settles the held round.
class HorseRacingScenes {
public:
    static void Register();
};

}  // namespace Games::HorseRacing

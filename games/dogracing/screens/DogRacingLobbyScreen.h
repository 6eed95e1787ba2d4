#pragma once
// DogRacingLobbyScreen: the screen of "DogRacing_Lobby". Offline the player picks one of the ten
// dogs and a stake, sees what the stake leaves and what each place pays, and starts a race staked
// once against the device wallet. With a server the lobby shows the ten dogs and hosts the live
// betting board, which takes the bets and enters the race itself.

#include <memory>
#include <vector>

#include "games/dogracing/engine/DogRaceSetup.h"
#include "games/dogracing/screens/DogCard.h"
#include "games/racing/screens/RaceLobbyScreen.h"

namespace Games::DogRacing {

class DogRacingLobbyScreen : public HorseRacing::RaceLobbyScreen {
public:
    static constexpr const char* Document = "UI/DogRacingLobby";

    DogRacingLobbyScreen();

    // For tests and tools.
    DogRaceSetup* Setup() const { return static_cast<DogRaceSetup*>(Choice()); }
    std::vector<DogCard*> Cards() const;

protected:
    std::unique_ptr<HorseRacing::RaceChoice> MakeSetup() override;
    std::unique_ptr<HorseRacing::RunnerCard> MakeCard(const HorseRacing::HorseDefinition& runner) override;
    std::shared_ptr<Kit::Gfx::Texture> Banner() override;
};

}  // namespace Games::DogRacing

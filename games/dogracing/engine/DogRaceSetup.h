#pragma once
// The offline dog lobby's choice of dog and stake for one round (see RaceChoice): the whole
// roster of ten runs every race.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceChoice.h"

namespace Games::DogRacing {

class DogRaceSetup final : public HorseRacing::RaceChoice {
public:
    // std::invalid_argument "wallet" when none; the wallet is not owned.
    explicit DogRaceSetup(Korvessa::Services::IWalletService* wallet);

    int32_t DogCount() const { return static_cast<int32_t>(Runners().size()); }
    const std::vector<HorseRacing::HorseDefinition>& Dogs() const { return Runners(); }
    const std::optional<HorseRacing::HorseDefinition>& SelectedDog() const { return SelectedRunner(); }
    // Refused (false, no event) outside 1..DogCount or once started.
    bool SelectDog(int32_t dogNumber) { return SelectRunner(dogNumber); }

protected:
    // "Dog Racing stake - #n Name".
    std::string StakeDescription(const HorseRacing::HorseDefinition& dog) const override;
};

}  // namespace Games::DogRacing

#pragma once
// The offline horse lobby's choice of horse and stake for one local round (see RaceChoice), in a
// field of 5, 8 or 10 horses.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/racing/engine/RaceChoice.h"

namespace Games::HorseRacing {

class RaceSetup final : public RaceChoice {
public:
    // A field of ten. std::invalid_argument "wallet" when none; the wallet is not owned.
    explicit RaceSetup(Korvessa::Services::IWalletService* wallet);
    // Another allowed field size (5, 8 or 10), else std::out_of_range "fieldSize".
    static std::unique_ptr<RaceSetup> ForFieldSize(Korvessa::Services::IWalletService* wallet,
                                                   int32_t fieldSize);

    int32_t FieldSize() const { return fieldSize_; }
    const std::vector<HorseDefinition>& Horses() const { return Runners(); }
    const std::optional<HorseDefinition>& SelectedHorse() const { return SelectedRunner(); }
    // Refused (false, no event) outside 1..runners or once started.
    bool SelectHorse(int32_t horseNumber) { return SelectRunner(horseNumber); }

protected:
    // "Horse Racing stake".
    std::string StakeDescription(const HorseDefinition& horse) const override;

private:
    RaceSetup(Korvessa::Services::IWalletService* wallet, int32_t fieldSize);

    int32_t fieldSize_;
};

}  // namespace Games::HorseRacing

/*
 * Ties the general choice of runner and stake to the horse game: it takes the field from
 * HorseRoster and supplies the wording of the stake, while RaceChoice does the rest.
 */
#include "games/racing/engine/RaceSetup.h"

#include <stdexcept>

#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/RaceGames.h"

namespace Games::HorseRacing {

using Korvessa::Services::IWalletService;

RaceSetup::RaceSetup(IWalletService* wallet) : RaceSetup(wallet, HorseRacingRules::DefaultFieldSize) {}

RaceSetup::RaceSetup(IWalletService* wallet, int32_t fieldSize)
    : RaceChoice(wallet, std::string(RaceGames::HorseRacing), HorseRoster::GetField(fieldSize)),
      fieldSize_(fieldSize) {}

// Both arguments are checked before construction, because the constructor asks the roster for a
// field of that size straight away.
std::unique_ptr<RaceSetup> RaceSetup::ForFieldSize(IWalletService* wallet, int32_t fieldSize) {
    if (!wallet) throw std::invalid_argument("wallet");
    if (!HorseRacingRules::IsValidFieldSize(fieldSize)) throw std::out_of_range("fieldSize");
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<RaceSetup>(new RaceSetup(wallet, fieldSize));
}

std::string RaceSetup::StakeDescription(const HorseDefinition&) const { return "Horse Racing stake"; }

}  // namespace Games::HorseRacing

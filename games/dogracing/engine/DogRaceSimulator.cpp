/*
 * Checks that a configuration is a full dog race, then runs the shared simulator on a seed derived
 * for dogs.
 */
#include "games/dogracing/engine/DogRaceSimulator.h"

#include <stdexcept>
#include <string>

#include "games/dogracing/engine/DogRacingRules.h"
#include "games/racing/engine/RaceGames.h"

namespace Games::DogRacing {

using namespace HorseRacing;

HorseRaceResult DogRaceSimulator::Simulate(const RaceConfiguration& configuration, RaceSeed roundSeed,
                                           const std::optional<SimulationSettings>& settings) {
    if (configuration.GameId() != RaceGames::DogRacing)
        throw std::invalid_argument("This is not a Dog Racing configuration.");
    if (configuration.HorseCount() != DogRacingRules::DogCount)
        throw std::invalid_argument("A dog race has exactly " + std::to_string(DogRacingRules::DogCount) +
                                    " dogs.");
    // Callers pass the plain round seed; one already put through DogSeed would be derived twice
    // and give another stream. Settings from the caller replace the dog defaults as a whole.
    return HorseRaceSimulator::Simulate(configuration, DogSeed(roundSeed),
                                        settings ? settings : SimulationSettings::For(RaceGames::DogRacing));
}

}  // namespace Games::DogRacing

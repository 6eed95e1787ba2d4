#pragma once
// A dog race: the shared race simulator run on the dog stream of the round's seed, so a dog race
// and a horse race from one round seed differ, and every device derives the same dog race.
// Kept free of the platform so the cross-architecture check can build it alone.

#include <cstdint>
#include <optional>

#include "games/racing/engine/HorseRaceSimulator.h"

namespace Games::DogRacing {

class DogRaceSimulator {
public:
    static constexpr uint64_t DogStream = 0x0000000D06D06D06ull;

    // The seed the dog race runs on.
    static HorseRacing::RaceSeed DogSeed(HorseRacing::RaceSeed roundSeed) {
        return HorseRacing::RaceSeed(roundSeed.Derive(DogStream));
    }

    // Absent settings: the dog track (390 m). Throws std::invalid_argument "This is not a Dog Racing
    // configuration." for another game and "A dog race has exactly 10 dogs." for another field.
    static HorseRacing::HorseRaceResult Simulate(
        const HorseRacing::RaceConfiguration& configuration, HorseRacing::RaceSeed roundSeed,
        const std::optional<HorseRacing::SimulationSettings>& settings = std::nullopt);
};

}  // namespace Games::DogRacing

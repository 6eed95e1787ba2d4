#pragma once
// Fills the grandstand's seats and terraces with seeded people: fuller at the middle of the stand
// than at its ends, everybody facing the track. The same seed gives the same crowd, in the same
// order, on every device.

#include <cstdint>
#include <vector>

#include "games/racing/presentation/PersonLook.h"
#include "games/racing/venue/SeededRandom.h"

namespace Games::HorseRacing {

class CrowdPlanner {
public:
    static constexpr float SeatedOccupancy = 0.72f;
    static constexpr float TerraceOccupancy = 0.85f;
    static constexpr int32_t CrowdSeed = 20261001;

    // The whole crowd, in planning order (tier by tier, along each tier).
    static std::vector<PersonPlacement> Plan(int32_t seed, float seatedOccupancy, float terraceOccupancy);
    static PersonLook RandomPerson(SeededRandom& r);
    // The seat block 0 to 3 at a position along the stand.
    static int32_t BlockOf(float along);
};

}  // namespace Games::HorseRacing

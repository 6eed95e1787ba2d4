// Kept apart from RaceSeed.cpp so that the deterministic core builds without any source of
// randomness.
#include <random>

#include "games/racing/engine/RaceSeed.h"

namespace Games::HorseRacing {

RaceSeed RaceSeed::CreateRandom() {
    std::random_device device;
    const uint64_t high = device();
    const uint64_t low = device();
    return RaceSeed((high << 32) | (low & 0xFFFFFFFFull));
}

}  // namespace Games::HorseRacing

/*
 * Produces a repeatable stream of 64-bit numbers from one seed and cuts it down to the bound asked
 * for.
 */
#include "games/fruitmachine/rules/FruitRandom.h"

#include <stdexcept>

#include "kit/core/Guid.h"
#include "kit/core/Time.h"

namespace Games::FruitMachine {

SeededFruitRandom SeededFruitRandom::Fresh() {
    const Kit::Guid guid = Kit::Guid::New();
    uint64_t seed = 0;
    // Byte 7 goes in first and ends up highest, so the bytes are read as little-endian on any
    // platform.
    for (int i = 7; i >= 0; --i) seed = (seed << 8) | guid.bytes[static_cast<size_t>(i)];
    return SeededFruitRandom(seed ^ static_cast<uint64_t>(Kit::Time::UtcNowTicks()));
}

uint64_t SeededFruitRandom::NextUlong() {
    state_ += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int64_t SeededFruitRandom::Next(int64_t maxExclusive) {
    if (maxExclusive <= 0) throw std::out_of_range("maxExclusive");
    const auto n = static_cast<uint64_t>(maxExclusive);
    // The largest multiple of n that fits; numbers from there up are redrawn, since they would
    // favour low remainders. Scaled down to a maximum of 15 with n = 6, the limit is 12 and 12 to
    // 15 are redrawn.
    const uint64_t limit = n * (UINT64_MAX / n);
    uint64_t z = NextUlong();
    while (z >= limit) z = NextUlong();
    return static_cast<int64_t>(z % n);
}

}  // namespace Games::FruitMachine

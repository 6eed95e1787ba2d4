#pragma once
// xoshiro256** 1.0 seeded through SplitMix64: the generator of every random decision of a race.
// Each draw advances the state by exactly one step (no rejection, no modulo), so the count and
// order of draws, which the users fix, decide the race.

#include <cstdint>

#include "games/racing/engine/RaceSeed.h"

namespace Games::HorseRacing {

class DeterministicRandom {
public:
    // State word K is the K-th output of SplitMix64 started at the seed.
    explicit constexpr DeterministicRandom(uint64_t seed) {
        uint64_t state = seed;
        s0_ = SplitMix64::Next(state);
        s1_ = SplitMix64::Next(state);
        s2_ = SplitMix64::Next(state);
        s3_ = SplitMix64::Next(state);
    }

    constexpr uint64_t NextUInt64() {
        const uint64_t result = Rotl(s1_ * 5, 7) * 9;
        const uint64_t t = s1_ << 17;
        s2_ ^= s0_;
        s3_ ^= s1_;
        s1_ ^= s2_;
        s0_ ^= s3_;
        s2_ ^= t;
        s3_ = Rotl(s3_, 45);
        return result;
    }

    // A multiple of 2^-53 in [0, 1); exact.
    constexpr double NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }

    // The difference first, times the draw, the minimum added last: each operation rounded.
    constexpr double NextRange(double min, double max) {
        const double u = NextDouble();
        const double d = max - min;
        const double p = d * u;
        return p + min;
    }

    // One step whatever the probability.
    constexpr bool Chance(double probability) { return NextDouble() < probability; }

    // Chance(probability) without the conversion: the draw's 53 bits against ChanceLimit(probability).
    constexpr bool NextBelow(uint64_t limit) { return (NextUInt64() >> 11) < limit; }
    // The count of 53-bit draws k with k * 2^-53 below the probability (the scaling is exact).
    static constexpr uint64_t ChanceLimit(double probability) {
        const double scaled = probability * 0x1.0p53;
        if (!(scaled > 0)) return 0;
        if (scaled >= 0x1.0p53) return uint64_t{1} << 53;
        const auto whole = static_cast<uint64_t>(scaled);
        return static_cast<double>(whole) == scaled ? whole : whole + 1;
    }

    static constexpr uint64_t Rotl(uint64_t x, int k) { return (x << (k & 63)) | (x >> (-k & 63)); }

private:
    uint64_t s0_ = 0, s1_ = 0, s2_ = 0, s3_ = 0;
};

}  // namespace Games::HorseRacing

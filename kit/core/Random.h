#pragma once
// Random: the process's non-seeded random source (seeded generators of fixed algorithms live
// with the code that needs reproducible results). Tests may seed it.
// RandomStream: a seeded generator of its own for decorative work that must come out the same on
// every run and every standard library (SplitMix64, our own conversions).

#include <cstdint>

namespace Kit {

class Random {
public:
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int32_t Range(int32_t min, int32_t maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static uint64_t NextUInt64();
    static void Seed(uint64_t seed);
    // A fresh seed from the operating system.
    static void Reset();
};

class RandomStream {
public:
    explicit RandomStream(uint64_t seed) : state_(seed) {}
    uint64_t NextUInt64() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform float in [0, 1): the top 24 bits of one draw.
    float Value() { return static_cast<float>(NextUInt64() >> 40) * (1.0f / 16777216.0f); }

private:
    uint64_t state_;
};

}  // namespace Kit

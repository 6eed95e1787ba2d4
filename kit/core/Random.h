#pragma once
// Random: the process's non-seeded random source (seeded generators of fixed algorithms live
// with the code that needs reproducible results). Tests may seed it.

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

}  // namespace Kit

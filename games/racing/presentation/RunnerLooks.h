#pragma once
// The arithmetic behind every code-built runner's looks, horse or dog: its coat row and its slight
// proportions come from the runner number alone (an unsigned 32-bit hash, which wraps the same way
// everywhere), so the same runner looks the same on every device.

#include <cstddef>
#include <cstdint>

#include "kit/math/Color.h"

namespace Games::HorseRacing::RunnerLooks {

// One proportion's offset from 1, within +-maxVariation.
inline float Variation(int32_t number, uint32_t salt, float maxVariation) {
    uint32_t h = salt * 40503u + static_cast<uint32_t>(number) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return (static_cast<float>(h & 0xFFFFu) / 65535.0f * 2 - 1) * maxVariation;
}

// Any number, zero and below included, picks one of count rows: (n - 1) mod count, non-negative.
inline size_t Row(int32_t number, int64_t count) {
    int64_t row = (static_cast<int64_t>(number) - 1) % count;
    if (row < 0) row += count;
    return static_cast<size_t>(row);
}

// The colour moved the fraction t of the way to another, channel by channel.
inline Kit::Color Toward(Kit::Color from, Kit::Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

}  // namespace Games::HorseRacing::RunnerLooks

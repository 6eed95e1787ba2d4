#pragma once
// The room's painted pictures store each colour channel as a byte the same way.
#include <cstdint>

#include "kit/math/Mathf.h"

namespace Games::Poker {

// lround(Clamp01(v) * 255) without the library call: in double the sum is exact, so the
// truncation is lround's rounding half away from zero.
inline uint8_t PixelByte(float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(Kit::Mathf::Clamp01(v) * 255) + 0.5));
}

}  // namespace Games::Poker

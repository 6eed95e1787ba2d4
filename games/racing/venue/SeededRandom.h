#pragma once
// The seeded generator of everything decorative (textures, scenery, crowd, dust, synthesised
// sounds): Knuth's subtractive generator with a 55-entry table. Never used for the race itself.
// Every operation consumes exactly one step, so a user's seed and the order and count of its draws
// fix what it makes on every run and every device.

#include <array>
#include <cstdint>

namespace Games::HorseRacing {

class SeededRandom {
public:
    explicit SeededRandom(int32_t seed);

    // 0 <= result < 2147483647.
    int32_t Next();
    // One step times the double nearest 1 / 2147483647; 0 <= result < 1.
    double NextDouble();
    // The whole part of NextDouble() * n: 0 <= result < n for n > 0.
    int32_t Next(int32_t n);
    // a + the whole part of NextDouble() * (b - a).
    int32_t Next(int32_t a, int32_t b);

private:
    int32_t Step();

    std::array<int32_t, 56> table_{};
    int32_t inext_ = 0;
    int32_t inextp_ = 21;
};

}  // namespace Games::HorseRacing

/*
 * Folds the positions of 100 generated fish, each sampled at 100 clock times, into one hash and
 * compares it with a stored value. Everything that feeds the hash is order-dependent: the
 * generator's draws, the samples, and x before y.
 */
#include "tests/games/fishing/protocol/KnownFishPaths.h"

#include <cstring>

#include "games/fishing/protocol/FishMath.h"
#include "kit/math/DeterministicMath.h"

namespace Games::Fishing::Testing {

namespace {

// Covers exact float bits, so a change to the path maths, the draws or the sampling needs a new
// value here.
constexpr uint64_t kPositionDigest = 0x21800f6053cd8b8dull;

// A fixed integer generator, so the fish are the same everywhere without any float library call.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32 on every platform.
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // A multiple of 2^-24 in [0, 1): exact.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
};

void Mix(uint64_t& hash, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        // Bytes are taken by shifting, lowest first, so the machine's byte order does not matter.
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
    }
}

std::string Hex(uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 60; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xf];
    return text;
}

}  // namespace

uint64_t PositionDigest() {
    static const char* const kinds[] = {"straight", "zigzag", "curve", "dash",  "stopgo",
                                        "loop",     "wave",   "",      "Zigzag"};
    Lcg random{20260101u};
    uint64_t hash = 1469598103934665603ull;
    for (int f = 0; f < 100; ++f) {
        FishDto fish;
        fish.path = kinds[f % 9];
        fish.t0 = static_cast<int32_t>(random.Next() % 1000000000u);
        fish.x0 = random.Unit() * 1600.0f;
        fish.y0 = random.Unit() * 900.0f;
        const float angle = random.Unit() * FishMath::TwoPi;
        fish.dx = Kit::Deterministic::Cos(angle);
        fish.dy = Kit::Deterministic::Sin(angle);
        fish.speed = 40.0f + random.Unit() * 160.0f;
        fish.amp = random.Unit() * 60.0f;
        // Every seventh fish skips this draw, which shifts the numbers all later fields receive.
        // Drawing unconditionally would change the digest.
        fish.freq = f % 7 == 0 ? 0.0f : random.Unit() * 3.0f;
        fish.phase = random.Unit() * FishMath::TwoPi;
        fish.life = 5000 + static_cast<int32_t>(random.Next() % 60000u);
        fish.ps = 0.5f + random.Unit() * 1.5f;
        // The two freezes overlap from 4000 to 4500 ms after t0; together they cover 6000 ms, not
        // 6500.
        const FreezeDto freezes[] = {{fish.t0 + 3000, fish.t0 + 4500}, {fish.t0 + 4000, fish.t0 + 9000}};
        for (int i = 0; i < 100; ++i) {
            // Runs from 2000 ms before t0 to 70987.75 ms after it; the first three samples fall
            // before t0.
            const double t = static_cast<double>(fish.t0) - 2000.0 + i * 737.25;
            // Every tenth sample ignores the freezes.
            const float s = i % 10 == 0 ? FishMath::SinceStart(fish, static_cast<float>(t))
                                        : FishMath::SwimSeconds(fish, static_cast<float>(t), freezes);
            const SeaVector p = FishMath::Position(fish, s);
            Mix(hash, p.x);
            Mix(hash, p.y);
        }
    }
    return hash;
}

std::vector<std::string> CheckKnownFishPaths() {
    std::vector<std::string> failures;
    const uint64_t digest = PositionDigest();
    if (digest != kPositionDigest)
        failures.push_back("position digest " + Hex(digest) + ", known " + Hex(kPositionDigest));
    return failures;
}

}  // namespace Games::Fishing::Testing

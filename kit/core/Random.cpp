/*
 * Draws every number from one process-wide 64-bit Mersenne Twister, so Seed fixes all later
 * results and an extra draw anywhere shifts the ones after it.
 */
#include "kit/core/Random.h"

#include <limits>
#include <random>

namespace Kit {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

uint64_t Random::NextUInt64() { return Engine()(); }

int32_t Random::Range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first because the difference can exceed int32_t. Range(-3, 7) has span 10, and an
    // accepted draw of 27 gives -3 + 7 = 4.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % span;
    uint64_t draw;
    do draw = NextUInt64();
    while (draw >= limit);
    return static_cast<int32_t>(min + static_cast<int64_t>(draw % span));
}

float Random::Value() {
    // 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
    constexpr double top = static_cast<double>((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(NextUInt64() >> 40) / top);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

void Random::Reset() {
    std::random_device device;
    Engine().seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

}  // namespace Kit

#pragma once
// The 64-bit race seed, its sub-seed streams and the SplitMix64 mixer they are drawn with.
// Pure integer arithmetic, wrapping modulo 2^64: the same on every device.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Games::HorseRacing {

// The published SplitMix64 generator (state increment and output finaliser).
class SplitMix64 {
public:
    static constexpr uint64_t Golden = 0x9E3779B97F4A7C15ull;

    // Adds Golden to the caller's state word and returns Mix of the new state.
    static constexpr uint64_t Next(uint64_t& state) {
        state += Golden;
        return Mix(state);
    }

    // The SplitMix64 output function.
    static constexpr uint64_t Mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// One race's seed; every random decision of the race is drawn from streams derived from it.
class RaceSeed {
public:
    static constexpr uint64_t Golden = SplitMix64::Golden;

    constexpr RaceSeed() = default;
    constexpr explicit RaceSeed(uint64_t value) : value_(value) {}
    static constexpr RaceSeed From(uint64_t value) { return RaceSeed(value); }

    // A fresh seed for an offline round: 64 random bits from a new GUID.
    static RaceSeed CreateRandom();
    // A seed sent as text: decimal digits only, within 64 bits; anything else is no seed.
    static std::optional<RaceSeed> Parse(std::string_view text);

    constexpr uint64_t Value() const { return value_; }

    // The sub-seed of a stream: Mix(Value XOR Mix((streamId + 1) * Golden)), wrapping.
    constexpr uint64_t Derive(uint64_t streamId) const {
        const uint64_t x = (streamId + 1) * Golden;
        const uint64_t y = value_ ^ SplitMix64::Mix(x);
        return SplitMix64::Mix(y);
    }

    constexpr bool Equals(const RaceSeed& other) const { return value_ == other.value_; }
    constexpr bool operator==(const RaceSeed&) const = default;

    // "0x" and 16 upper-case hexadecimal digits.
    std::string ToString() const;

private:
    uint64_t value_ = 0;
};

}  // namespace Games::HorseRacing

template <>
struct std::hash<Games::HorseRacing::RaceSeed> {
    size_t operator()(const Games::HorseRacing::RaceSeed& seed) const noexcept {
        return std::hash<uint64_t>{}(seed.Value());
    }
};

#pragma once
// The random source of a local round. Every draw of the generator goes through Next in a fixed
// order, so a seeded source replays an outcome exactly.

#include <cstdint>

namespace Games::FruitMachine {

class IFruitRandom {
public:
    virtual ~IFruitRandom() = default;
    // Uniform in 0 … maxExclusive − 1.
    virtual int64_t Next(int64_t maxExclusive) = 0;
};

// SplitMix64 with rejection sampling, so every bound is drawn without bias.
class SeededFruitRandom : public IFruitRandom {
public:
    explicit SeededFruitRandom(uint64_t seed) : state_(seed) {}
    // Seeded with 8 bytes of a new GUID XOR the UTC time in ticks.
    static SeededFruitRandom Fresh();

    uint64_t NextUlong();
    // std::out_of_range "maxExclusive" for a bound of 0 or less.
    int64_t Next(int64_t maxExclusive) override;

private:
    uint64_t state_;
};

}  // namespace Games::FruitMachine

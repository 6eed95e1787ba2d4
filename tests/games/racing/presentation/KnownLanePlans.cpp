/*
 * Reduces a lane plan to one 64-bit digest and compares it with recorded digests of seeded races.
 * KnownHorsePlan simulates the race from its seed, lays a track of the simulated length and builds
 * the plan on it; Digest then hashes that plan. CheckKnownLanePlans returns mismatches as text
 * instead of asserting, so it works without a test framework.
 */
#include "tests/games/racing/presentation/KnownLanePlans.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace Games::HorseRacing::Testing {
namespace {

class Fnv {
public:
    void Add(uint64_t v) {
        // Bytes are taken by shifting, lowest first, so the digest does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (i * 8)) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    void Add(double v) {
        uint64_t bits;
        // Hashing the bits makes the comparison exact: a change in the last place, or 0.0 turning
        // into -0.0, alters the digest.
        std::memcpy(&bits, &v, sizeof bits);
        Add(bits);
    }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The cast selects the integer overload; a float therefore also feeds eight bytes, the
        // upper four zero.
        Add(static_cast<uint64_t>(bits));
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string Hex(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIX64, v);
    return text;
}

}  // namespace

uint64_t Digest(const LanePlan& plan) {
    Fnv fnv;
    // The order of the values is part of the digest, so changing these loops invalidates the
    // recorded numbers.
    for (int32_t i = 0; i < plan.SnapshotCount(); ++i) {
        fnv.Add(plan.TimeOf(i));
        for (int32_t r = 0; r < plan.RunnerCount(); ++r) {
            fnv.Add(plan.X(i, r));
            fnv.Add(plan.Vx(i, r));
        }
    }
    return fnv.Value();
}

LanePlan KnownHorsePlan(uint64_t seed, int runners, LanePlan::Style style) {
    const auto field = DefaultField(runners);
    const RaceConfiguration configuration("known", field, field.front(), 0, std::nullopt, "horse-racing");
    const HorseRaceResult result = HorseRaceSimulator::Simulate(configuration, RaceSeed(seed));
    const TrackPath path(runners, result.Settings().TrackLength());
    // The result and the path end with this function, so the returned plan must not refer to them.
    return LanePlan::Build(&result, &path, style);
}

std::vector<std::string> CheckKnownLanePlans() {
    struct Known {
        uint64_t seed;
        int runners;
        // Switches just the planning style: the first and third entries plan the same horse race
        // in two ways.
        bool dogs;
        uint64_t digest;
    };
    static constexpr Known known[] = {
        {20240601, 8, false, 0x9FDBAD7C4BFE7006ull},
        {7, 10, false, 0xEB3B33689FB339F8ull},
        {20240601, 8, true, 0x60B0DA172B9ED644ull},
    };
    std::vector<std::string> failures;
    for (const Known& k : known) {
        const LanePlan plan =
            KnownHorsePlan(k.seed, k.runners, k.dogs ? LanePlan::Style::Dogs() : LanePlan::Style::Horses());
        const uint64_t digest = Digest(plan);
        if (digest != k.digest)
            failures.push_back("lane plan of seed " + std::to_string(k.seed) + " with " +
                               std::to_string(k.runners) + (k.dogs ? " dogs" : " horses") + ": " +
                               Hex(digest) + ", expected " + Hex(k.digest));
    }
    return failures;
}

}  // namespace Games::HorseRacing::Testing

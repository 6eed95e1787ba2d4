/*
 * ResultWith turns a list of finish times, and optionally some events, into a complete race result
 * from which a reaction plan can be built. DigestOf folds a planned crowd into one number by
 * feeding its fields through Fnv in a fixed order, so a test can pin a whole crowd with a single
 * comparison.
 */
#pragma once
// Small hand-made race results and digests for the crowd, show-event and race-sound tests.

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "games/racing/engine/RaceResult.h"
#include "games/racing/presentation/PersonLook.h"

namespace Games::HorseRacing::Testing {

// A result whose runners finish at `finishTimes` (winner first) with these events.
inline HorseRaceResult ResultWith(std::vector<double> finishTimes, std::vector<RaceEvent> events = {}) {
    std::vector<HorseFinish> order;
    for (size_t i = 0; i < finishTimes.size(); ++i)
        order.push_back({HorseDefinition(static_cast<int32_t>(i + 1), "Runner"), static_cast<int32_t>(i + 1),
                         finishTimes[i], HorseAttributes{}});
    // The list must not be empty, since back() needs an element. With times in ascending order the
    // race lasts until the slowest runner is in: {40, 45} gives 45.
    const double duration = finishTimes.back();
    return HorseRaceResult(RaceSeed(1), SimulationSettings(), order,
                           std::vector<HorseAttributes>(finishTimes.size()), duration, {}, std::move(events));
}

inline RaceEvent Event(RaceEventType type, double time) { return {time, type, 1, 0, 0}; }

// FNV-1a over bytes.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the bit pattern and not the value, so the smallest rounding difference, or -0 in
    // place of 0, changes the digest.
    void Float(float v) { Bytes(&v, sizeof v); }
    void Int(int32_t v) { Bytes(&v, sizeof v); }
};

// Both the order of the people and the order of the fields count. Adding, dropping or moving a
// field here changes the digest of an unchanged crowd, and the pinned value has to be renewed with
// it.
inline uint64_t DigestOf(const std::vector<PersonPlacement>& people) {
    Fnv f;
    for (const PersonPlacement& p : people) {
        const PersonLook& s = p.Look;
        f.Int(s.Female);
        f.Float(s.Height);
        f.Float(s.Build);
        // Flags and enums are widened to 32 bits first, so the digest does not depend on their
        // storage size.
        for (int32_t v : {s.Skin, s.Hair, s.Top, s.Bottom, s.Accessory, static_cast<int32_t>(s.Style),
                          static_cast<int32_t>(s.ShortSleeves), static_cast<int32_t>(s.Shorts), s.Seed})
            f.Int(v);
        for (int32_t v : {static_cast<int32_t>(p.Seated), p.Tier, p.Block, static_cast<int32_t>(p.Idle),
                          static_cast<int32_t>(p.Cheer)})
            f.Int(v);
        for (float v : {p.Along, p.LocalOrigin.x, p.LocalOrigin.y, p.LocalOrigin.z, p.Yaw}) f.Float(v);
    }
    return f.h;
}

}  // namespace Games::HorseRacing::Testing

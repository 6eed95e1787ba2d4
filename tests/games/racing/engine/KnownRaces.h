#pragma once
// Known values of the seeded generator and the race simulator, checked by the unit tests and
// by the cross-architecture run (aarch64 under qemu-user at -O0 and -O2), which links only the
// engine's deterministic core and this file.

#include <cstdint>
#include <string>
#include <vector>

#include "games/racing/engine/RaceResult.h"

namespace Games::HorseRacing::Testing {

// Thunder (1) ... Arrow (10), the first `count` of them, in gate order.
std::vector<HorseDefinition> DefaultField(int count);

// FNV-1a over the bits of every value of a result: finish order, snapshots and events.
uint64_t Digest(const HorseRaceResult& result);

// One line per value that does not come out; empty when every known value holds.
std::vector<std::string> CheckKnownValues();

}  // namespace Games::HorseRacing::Testing

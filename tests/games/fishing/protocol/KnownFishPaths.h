#pragma once
// Known fish positions, checked by the unit tests and by the cross-architecture run (aarch64 under
// qemu-user at -O0 and -O2), which links only the path maths, the kit's deterministic trigonometry
// and this file.

#include <cstdint>
#include <string>
#include <vector>

namespace Games::Fishing::Testing {

// FNV-1a over the bits of 10,000 positions: every path kind, waves of frequency 0 and up, freezes,
// the approach before t0, and table clocks up to 10^9 ms.
uint64_t PositionDigest();

// One line per value that does not come out; empty when every known value holds.
std::vector<std::string> CheckKnownFishPaths();

}  // namespace Games::Fishing::Testing

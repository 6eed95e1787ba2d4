#pragma once
// Known lane plans of seeded races, checked by the unit tests and by the cross-architecture run
// (aarch64 under qemu-user), which links only the race engine's core, the track path, the lane
// plan and this file.

#include <cstdint>
#include <string>
#include <vector>

#include "games/racing/presentation/LanePlan.h"

namespace Games::HorseRacing::Testing {

// FNV-1a over the bits of every time, offset and lateral speed of the plan.
uint64_t Digest(const LanePlan& plan);

// The plan of a horse race of `runners` of the default field on the horse track.
LanePlan KnownHorsePlan(uint64_t seed, int runners, LanePlan::Style style = LanePlan::Style::Horses());

// One line per value that does not come out; empty when every known value holds.
std::vector<std::string> CheckKnownLanePlans();

}  // namespace Games::HorseRacing::Testing

#pragma once
// Known dog seeds and dog races, checked by the unit tests and by the cross-architecture run
// (aarch64 under qemu-user), which links only the race engine's core, the dog simulator and this.

#include <string>
#include <vector>

#include "games/racing/engine/HorseDefinition.h"

namespace Games::DogRacing::Testing {

// The built-in ten dogs, numbered 1 to 10.
std::vector<HorseRacing::HorseDefinition> DefaultDogs();

// One line per value that does not come out; empty when every known value holds.
std::vector<std::string> CheckKnownDogValues();

}  // namespace Games::DogRacing::Testing

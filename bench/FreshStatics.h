#pragma once
// The kit's statics started afresh. Put first in a bench's fixture, before its data folder and
// driver: a reset after them would drop the folder and hand the screen the wall clock, on which
// frames a few microseconds apart hardly move anything.

#include "kit/core/StaticResets.h"

namespace Bench {

struct FreshStatics {
    FreshStatics() { Kit::StaticResets::RunAll(); }
};

}  // namespace Bench

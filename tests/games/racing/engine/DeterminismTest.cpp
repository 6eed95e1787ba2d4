#include <gtest/gtest.h>

#include "tests/games/racing/engine/KnownRaces.h"

namespace {

using namespace Games::HorseRacing;

// The same checks run on aarch64 under qemu-user (scripts/cross-determinism.sh).
TEST(DeterminismTest, KnownSeedsGiveKnownGeneratorOutputsAttributesAndRaces) {
    const auto failures = Testing::CheckKnownValues();
    for (const auto& line : failures) ADD_FAILURE() << line;
    EXPECT_TRUE(failures.empty());
}

}  // namespace

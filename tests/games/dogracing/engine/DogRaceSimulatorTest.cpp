/*
 * Checks that a dog race follows entirely from its round seed and its field. Recorded seeds and
 * digests come from a helper shared with the cross-architecture run, while the tests here compare
 * two runs of one round, compare the dog race with the horse race of the same seed, and pin the
 * messages for refused configurations.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "tests/games/dogracing/engine/KnownDogRaces.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace {

using Games::DogRacing::DogRaceSimulator;
using Games::HorseRacing::HorseDefinition;
using Games::HorseRacing::HorseRaceSimulator;
using Games::HorseRacing::RaceConfiguration;
using Games::HorseRacing::RaceSeed;
namespace DogTesting = Games::DogRacing::Testing;
namespace HorseTesting = Games::HorseRacing::Testing;

// Backs the first dog with a stake of 10. The pick is copied out before the list is moved into the
// configuration, as the list may be empty after that.
RaceConfiguration Config(std::vector<HorseDefinition> dogs, std::string gameId = "dog-racing") {
    const HorseDefinition pick = dogs.front();
    return RaceConfiguration(std::string("dogs"), std::move(dogs), pick, 10, std::nullopt, std::move(gameId));
}

// The same checks run on aarch64 under qemu-user (scripts/cross-determinism.sh).
TEST(DogRaceSimulatorTest, KnownRoundSeedsGiveKnownDogSeedsAndRaces) {
    const auto failures = DogTesting::CheckKnownDogValues();
    for (const auto& line : failures) ADD_FAILURE() << line;
    EXPECT_TRUE(failures.empty());
}

TEST(DogRaceSimulatorTest, ARoundRunsTheSameDogRaceTwiceAndAnotherRaceThanAHorseRound) {
    const auto config = Config(DogTesting::DefaultDogs());
    const auto dog = DogRaceSimulator::Simulate(config, RaceSeed(42));
    EXPECT_EQ(HorseTesting::Digest(dog),
              HorseTesting::Digest(DogRaceSimulator::Simulate(config, RaceSeed(42))));
    // The race carries the seed derived for dogs, not the round's own 42; this is why the horse
    // simulator, given the same configuration and seed, runs a different race.
    EXPECT_EQ(dog.Seed(), DogRaceSimulator::DogSeed(RaceSeed(42)));
    EXPECT_DOUBLE_EQ(dog.Settings().TrackLength(), 390);
    const auto horse = HorseRaceSimulator::Simulate(config, RaceSeed(42));
    EXPECT_NE(HorseTesting::Digest(dog), HorseTesting::Digest(horse));
}

TEST(DogRaceSimulatorTest, RefusesAnotherGameAndAFieldOtherThanTen) {
    auto nine = DogTesting::DefaultDogs();
    nine.pop_back();
    auto eleven = DogTesting::DefaultDogs();
    eleven.emplace_back(11, "Extra");
    struct Case {
        RaceConfiguration config;
        const char* message;
    };
    const Case cases[] = {
        {Config(DogTesting::DefaultDogs(), "horse-racing"), "This is not a Dog Racing configuration."},
        {Config(nine), "A dog race has exactly 10 dogs."},
        {Config(eleven), "A dog race has exactly 10 dogs."},
    };
    for (const Case& c : cases) {
        try {
            DogRaceSimulator::Simulate(c.config, RaceSeed(1));
            // Reached only when nothing was thrown, so a configuration that is wrongly accepted
            // fails under the message it should have raised.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace

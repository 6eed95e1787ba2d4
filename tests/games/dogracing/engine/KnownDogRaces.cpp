/*
 * Compares the dog simulator with recorded values and returns the differences as text, so the
 * check also works in a program without the test framework. Seeds derived from a round are checked
 * first, then digests of whole races, so a wrong seed can be told from a wrong race. The values
 * hold only for the default dogs in roster order.
 */
#include "tests/games/dogracing/engine/KnownDogRaces.h"

#include <cinttypes>
#include <cstdio>

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRoster.h"
#include "tests/games/racing/engine/KnownRaces.h"

namespace Games::DogRacing::Testing {

using namespace HorseRacing;

namespace {

// Pads to 16 upper-case digits, so 255 becomes 00000000000000FF and two values line up digit by
// digit.
std::string Hex(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIX64, v);
    return text;
}

void Expect(std::vector<std::string>& failures, const std::string& what, uint64_t actual, uint64_t expected) {
    if (actual != expected) failures.push_back(what + ": " + Hex(actual) + ", expected " + Hex(expected));
}

}  // namespace

std::vector<HorseDefinition> DefaultDogs() {
    std::vector<HorseDefinition> dogs;
    // Numbers start at 1 while the names are indexed from 0, so the name at index 2 belongs to dog
    // 3.
    for (size_t i = 0; i < DogRoster::DefaultNames.size(); ++i)
        dogs.emplace_back(static_cast<int32_t>(i) + 1, std::string(DogRoster::DefaultNames[i]));
    return dogs;
}

std::vector<std::string> CheckKnownDogValues() {
    std::vector<std::string> failures;
    struct Seed {
        uint64_t round, dog;
    };
    for (const Seed& s :
         {Seed{0, 0x56D14A20DC7E3268ull}, Seed{1, 0x7B532AB38495D5E1ull}, Seed{42, 0xBDAF782DC36BCFADull}})
        Expect(failures, "dog seed of round " + std::to_string(s.round),
               DogRaceSimulator::DogSeed(RaceSeed(s.round)).Value(), s.dog);

    // Whole dog races, bit for bit: finish order, every snapshot and event.
    const auto dogs = DefaultDogs();
    // The recorded digests belong to this setup; a change to the names, their order or the
    // simulation can call for new ones.
    const RaceConfiguration configuration(std::string("known-dogs"), dogs, dogs[2], 10, std::nullopt,
                                          std::string("dog-racing"));
    struct Race {
        uint64_t round, digest;
    };
    for (const Race& race : {Race{0, 0xEDCF74EC7C2F6F74ull}, Race{42, 0xE2245F32FB91ED87ull}})
        Expect(failures, "dog race of round " + std::to_string(race.round),
               HorseRacing::Testing::Digest(DogRaceSimulator::Simulate(configuration, RaceSeed(race.round))),
               race.digest);
    return failures;
}

}  // namespace Games::DogRacing::Testing

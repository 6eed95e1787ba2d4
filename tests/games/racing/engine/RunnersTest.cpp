/*
 * Checks the values a race is built from: numbered runners and their names, game words, field
 * sizes, the race configuration and runner colours. The roster tests push operator names through
 * RemoteConfig::Apply and read them back through HorseRoster. Those names are state shared across
 * the process, so the fixture resets them after each test, while the remaining tests work on plain
 * values and need no set-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/HorseRoster.h"
#include "games/racing/engine/RaceConfiguration.h"
#include "games/racing/engine/RaceGames.h"
#include "platform/services/RemoteConfig.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Services::ApiConfig;
using Korvessa::Services::ApiRunnerNames;
using Korvessa::Services::RemoteConfig;

class RosterTest : public testing::Test {
protected:
    static void ApplyHorseNames(std::vector<std::string> names) {
        ApiConfig config;
        config.runnerNames = ApiRunnerNames{std::move(names), {}};
        RemoteConfig::Apply(config);
    }
    // The applied names outlive the test. An empty list is not ten names long, so applying it
    // brings the default names back for whichever test runs next.
    void TearDown() override { ApplyHorseNames({}); }
};

TEST_F(RosterTest, DefaultFieldIsNumberedInNameOrder) {
    const auto field = HorseRoster::GetField(10);
    ASSERT_EQ(field.size(), 10u);
    EXPECT_EQ(field.front(), HorseDefinition(1, "Thunder"));
    EXPECT_EQ(field.back(), HorseDefinition(10, "Arrow"));
    const auto five = HorseRoster::GetField(5);
    EXPECT_EQ(five.size(), 5u);
    EXPECT_EQ(five[4], HorseDefinition(5, "Comet"));
    EXPECT_EQ(HorseRoster::MaxHorses(), 10);
}

TEST_F(RosterTest, FieldSizeOutsideTheRosterIsRefused) {
    for (int32_t count : {0, -1, 11}) {
        try {
            HorseRoster::GetField(count);
            // Reached only if GetField returned. An exception of another type passes the handler
            // and fails the test through the framework.
            ADD_FAILURE() << count;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "A field has 1 to 10 horses.");
        }
    }
}

TEST_F(RosterTest, OperatorNamesReplaceDefaultsOnlyWhenExactlyTen) {
    std::vector<std::string> ten = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    ApplyHorseNames(ten);
    EXPECT_EQ(HorseRoster::GetField(10)[9], HorseDefinition(10, "J"));
    EXPECT_EQ(HorseRoster::GetField(3)[0].Name(), "A");

    ApiConfig withoutNames;
    RemoteConfig::Apply(withoutNames);  // no runnerNames: the names stay
    EXPECT_EQ(HorseRoster::Names(), ten);

    // One short of ten and one over. On the first pass the operator's names are still in force, so
    // reading Thunder shows that a list of the wrong length restores the defaults instead of
    // keeping the previous names.
    for (size_t size : {9u, 11u}) {
        ApplyHorseNames(std::vector<std::string>(size, "X"));
        EXPECT_EQ(HorseRoster::GetField(1)[0].Name(), "Thunder") << size;
    }
}

TEST(RunnersTest, LabelsGameWordsAndFieldSizes) {
    EXPECT_EQ(HorseDefinition(3, "Storm").Label(), "#3 Storm");
    EXPECT_EQ(HorseDefinition(3, "Storm").ToString(), "#3 Storm");
    EXPECT_EQ(RaceGames::DisplayName("dog-racing"), "Dog Racing");
    EXPECT_EQ(RaceGames::DisplayName(""), "Horse Racing");
    EXPECT_EQ(RaceGames::AnimalWord("dog-racing"), "dog");
    EXPECT_EQ(RaceGames::AnimalWord("horse-racing"), "horse");
    for (int32_t n = -1; n <= 12; ++n) {
        EXPECT_EQ(HorseRacingRules::IsValidFieldSize(n), n == 5 || n == 8 || n == 10) << n;
    }
}

TEST(RunnersTest, ConfigurationRefusesMissingPartsInOrderAndDefaultsTheGame) {
    const std::vector<HorseDefinition> field = {{1, "a"}, {2, "b"}};
    const HorseDefinition pick(2, "b");
    auto errorOf = [](auto make) -> std::string {
        try {
            make();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "(none)";
    };
    // Each call supplies one more part than the last, so the message names the first part still
    // missing and thereby fixes the order of the checks.
    EXPECT_EQ(errorOf([&] { RaceConfiguration(std::nullopt, std::nullopt, std::nullopt, 0, {}, {}); }),
              "raceId");
    EXPECT_EQ(errorOf([&] { RaceConfiguration(std::string("r"), std::nullopt, std::nullopt, 0, {}, {}); }),
              "horses");
    EXPECT_EQ(errorOf([&] { RaceConfiguration(std::string("r"), field, std::nullopt, 0, {}, {}); }),
              "selectedHorse");

    for (const auto& [given, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {std::nullopt, "horse-racing"}, {"", "horse-racing"}, {"dog-racing", "dog-racing"}}) {
        const RaceConfiguration config(std::string("r"), field, pick, 25, 1000, given);
        EXPECT_EQ(config.GameId(), expected);
        EXPECT_EQ(config.HorseCount(), 2);
        EXPECT_EQ(config.SelectedHorse(), pick);
        EXPECT_EQ(config.Stake(), 25);
        EXPECT_EQ(config.StartingBalance(), 1000);
    }
}

TEST(RunnersTest, ColoursByNumberWrapAndMatchTheirEightBitValues) {
    const uint32_t rgb[10] = {0xE84D4D, 0x408FF2, 0x4DC275, 0xF79E29, 0xA16BE5,
                              0x33BDCC, 0xF273B2, 0xCCB833, 0x8C99AD, 0x996142};
    // The table's 8-bit values are the floats widened to double, times 255, rounded.
    auto byte = [](float v) { return static_cast<uint32_t>(std::nearbyint(static_cast<double>(v) * 255.0)); };
    for (int32_t n = 1; n <= 10; ++n) {
        const Kit::Color c = HorseColors::For(n);
        // Packs the channels as 0xRRGGBB: runner 1 has red 232, green 77 and blue 77, which gives
        // 0xE84D4D at index 0.
        EXPECT_EQ((byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b), rgb[n - 1]) << n;
        EXPECT_EQ(c.a, 1.0f);
    }
    // Below 1 the number is held at 1, not wrapped: a plain modulo of ten would take -5 to runner
    // 5's colour. Above ten it wraps, so 11 gives colour 1 and 12 gives colour 2.
    EXPECT_EQ(HorseColors::For(0), HorseColors::For(1));
    EXPECT_EQ(HorseColors::For(-5), HorseColors::For(1));
    EXPECT_EQ(HorseColors::For(11), HorseColors::For(1));
    EXPECT_EQ(HorseColors::For(12), HorseColors::For(2));
}

}  // namespace

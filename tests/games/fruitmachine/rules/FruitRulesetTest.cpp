/*
 * Checks the fruit machine's pay table and the names and codes built on it. The parameterised
 * suite starts from the sound reference track and stop weights, lets each row change them, and
 * compares the constructor's error text. The later tests read the shared reference table, derive
 * tables with other pays from it and check that equal pays give the same object back. The last two
 * turn outcomes and enum values into the four digits and words a player sees.
 */
#include <gtest/gtest.h>

#include <functional>

#include "games/fruitmachine/rules/FruitNames.h"
#include "games/fruitmachine/rules/FruitRuleset.h"
#include "tests/support/ErrorOf.h"

namespace Games::FruitMachine {
namespace {

using TestSupport::ErrorOf;

// One row of the parameterised test. The change gets the track, the stop weights, the smallest and
// largest Fire Train light counts and the bet limit, in that order and by reference, so a row
// edits just the value it is about.
struct TableChange {
    const char* name;
    std::function<void(std::vector<FruitTile>&, std::vector<int32_t>&, int32_t&, int32_t&, int32_t&)> change;
    const char* problem;  // "" when the table stays sound
};

class RulesetCheckTest : public ::testing::TestWithParam<TableChange> {};

// The starting values must be sound by themselves (the Reference row proves it), otherwise a row
// could report a problem that is not its own.
TEST_P(RulesetCheckTest, NamesTheFirstProblem) {
    auto track = FruitRuleset::ReferenceTrack();
    std::vector<int32_t> stops = FruitRuleset::ReferenceDemo().StopWeights();
    int32_t min = 3, max = 8, limit = 1000;
    GetParam().change(track, stops, min, max, limit);
    // Construction happens inside the lambda because the constructor is what throws; ErrorOf turns
    // the result into text that can be compared.
    const std::string error = ErrorOf([&] {
        FruitRuleset("t", track, {120, 20, 20, 20, 10, 10, 10, 5}, stops, {}, min, max, 3, {1}, limit);
    });
    // The prefix quotes the id passed to the constructor, here 't', so a row lists just the part
    // after it. An empty problem becomes the text that stands for no exception.
    const std::string expected = *GetParam().problem
                                     ? std::string("Fruit machine rules 't': ") + GetParam().problem
                                     : std::string("(no error)");
    EXPECT_EQ(error, expected);
}

// Limits are tested on both sides: 22 lights pass and 23 fail, a stop weight of 0 passes and -1
// fails. The last argument makes each row's name part of the test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, RulesetCheckTest,
    ::testing::Values(
        TableChange{"Reference", [](auto&, auto&, auto&, auto&, auto&) {}, ""},
        TableChange{"ShortTrack", [](auto& t, auto&, auto&, auto&, auto&) { t.pop_back(); },
                    "the track needs 24 tiles"},
        TableChange{"WrongIndex", [](auto& t, auto&, auto&, auto&, auto&) { t[4].Index = 5; },
                    "tile 4 has the wrong index"},
        TableChange{"LuckyPays", [](auto& t, auto&, auto&, auto&, auto&) { t[9].Multiplier = 1; },
                    "a Lucky tile cannot pay"},
        TableChange{"TileFiveFree", [](auto& t, auto&, auto&, auto&, auto&) { t[5].Multiplier = 0; },
                    "tile 5 pays nothing"},
        TableChange{"ZeroStopWeight", [](auto&, auto& s, auto&, auto&, auto&) { s[3] = 0; }, ""},
        TableChange{"NegativeStopWeight", [](auto&, auto& s, auto&, auto&, auto&) { s[3] = -1; },
                    "a stop weight is negative"},
        TableChange{"ShortStopWeights", [](auto&, auto& s, auto&, auto&, auto&) { s.pop_back(); },
                    "a stop weight per tile is needed"},
        TableChange{"TrainOf22", [](auto&, auto&, auto&, auto& max, auto&) { max = 22; }, ""},
        TableChange{"TrainOf23", [](auto&, auto&, auto&, auto& max, auto&) { max = 23; },
                    "the Fire Train light count is out of range"},
        TableChange{"TrainFromZero", [](auto&, auto&, auto& min, auto&, auto&) { min = 0; },
                    "the Fire Train light count is out of range"},
        TableChange{"NoBetLimit", [](auto&, auto&, auto&, auto&, auto& limit) { limit = 0; },
                    "the bet limit must be at least 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FruitRulesetTest, TheReferenceTablePaysByItsRule) {
    const FruitRuleset& rules = FruitRuleset::ReferenceDemo();
    EXPECT_EQ(rules.Id(), "reference-demo-1");
    // Listed by tile index. Big Apple tiles 4, 10, 16 and 22 pay 5, small tiles such as 5 and 8
    // pay 3, and the Lucky tiles 9 and 21 pay 0.
    const std::vector<int32_t> multipliers = {10, 10, 50, 120, 5, 3, 10, 20, 3,  0, 5, 3,
                                              10, 10, 3,  20,  5, 3, 10, 3,  20, 0, 5, 3};
    for (int32_t k = 0; k < 24; ++k)
        EXPECT_EQ(rules.Track()[static_cast<size_t>(k)].Multiplier, multipliers[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(rules.BigTilesOf(FruitSymbol::Apple), (std::vector<int32_t>{4, 10, 16, 22}));
    EXPECT_EQ(rules.BigTilesOf(FruitSymbol::Lucky), std::vector<int32_t>{});
    EXPECT_TRUE(rules.IsLuckyTile(9));
    EXPECT_TRUE(rules.IsLuckyTile(21));
    // The track ends at 23, so 24 and -1 lie just outside it. Such an index has to answer false,
    // not throw.
    EXPECT_FALSE(rules.IsLuckyTile(24));
    EXPECT_FALSE(rules.IsLuckyTile(-1));
    EXPECT_EQ(rules.Tie(), 12);
}

// Slot 0 is Bar and slot 7 is Apple. Index 8, one past the last slot, still gives Apple, while
// asking for the slot of Lucky throws because nobody can bet on it.
TEST(FruitRulesetTest, SlotsRunOppositeToSymbols) {
    EXPECT_EQ(FruitRuleset::SymbolOf(0), FruitSymbol::Bar);
    EXPECT_EQ(FruitRuleset::SymbolOf(7), FruitSymbol::Apple);
    EXPECT_EQ(FruitRuleset::SymbolOf(8), FruitSymbol::Apple);
    EXPECT_EQ(FruitRuleset::SlotOf(FruitSymbol::Seven), 1);
    EXPECT_EQ(ErrorOf([] { FruitRuleset::SlotOf(FruitSymbol::Lucky); }), "Lucky has no bet button.");
}

// The arguments after the slot list are the small-tile pay, the Small Bar pay and the tie pay, the
// same order as in the key.
FruitPays Pays(std::vector<int32_t> slots, int32_t small, int32_t bar, int32_t tie) {
    return FruitPays{std::move(slots), small, bar, tie};
}

// WithPays returns a reference, so the test compares addresses to tell a shared table from a new
// one, not just equal values.
TEST(FruitRulesetTest, ServerPaysMakeOneCachedCopy) {
    const FruitRuleset& rules = FruitRuleset::ReferenceDemo();
    const FruitPays reference = Pays({120, 20, 20, 20, 10, 10, 10, 5}, 3, 50, 12);
    // The key joins the slot pays with commas, then adds small, bar and tie after upright bars, so
    // a difference in any one pay gives a different key.
    EXPECT_EQ(reference.Key(), "120,20,20,20,10,10,10,5|3|50|12");

    const FruitPays richer = Pays({200, 40, 30, 25, 15, 12, 11, 6}, 4, 60, 15);
    // Pays that differ from the reference need a table of their own. A second call with the same
    // pays must find that table again, not build another.
    const FruitRuleset& paid = rules.WithPays(richer);
    EXPECT_NE(&paid, &rules);
    EXPECT_EQ(&rules.WithPays(richer), &paid);
    // Slot pay 0 (200) lands on tile 3 and slot pay 7 (6) on tile 22, while the separate bar and
    // small pays reach tiles 2 and 5.
    EXPECT_EQ(paid.Track()[3].Multiplier, 200);  // Big Bar
    EXPECT_EQ(paid.Track()[2].Multiplier, 60);   // Small Bar
    EXPECT_EQ(paid.Track()[5].Multiplier, 4);    // Small Apple
    EXPECT_EQ(paid.Track()[22].Multiplier, 6);   // Big Apple
    EXPECT_EQ(paid.Track()[9].Multiplier, 0);    // Lucky
    EXPECT_EQ(paid.Tie(), 15);
    EXPECT_EQ(paid.SlotMultipliers(), richer.slots);
    // New pays change what a tile is worth, not how often the light stops there.
    EXPECT_EQ(paid.StopWeights(), rules.StopWeights());

    // Only values are compared here, so it stays open whether the reference pays return the
    // original table or an equal one.
    const FruitRuleset& other = rules.WithPays(reference);
    EXPECT_EQ(other.Tie(), 12);
    EXPECT_EQ(other.Track()[3].Multiplier, 120);

    // Three ways to be invalid: a tie pay of 0, seven slot pays where eight are needed, and a 0
    // among the slot pays. Each gives an empty key, and WithPays then answers with the very table
    // it was called on.
    for (const FruitPays& invalid :
         {Pays({120, 20, 20, 20, 10, 10, 10, 5}, 3, 50, 0), Pays({120, 20, 20, 20, 10, 10, 10}, 3, 50, 12),
          Pays({120, 20, 20, 20, 0, 10, 10, 5}, 3, 50, 12)}) {
        EXPECT_EQ(invalid.Key(), "");
        EXPECT_EQ(&rules.WithPays(invalid), &rules);
    }
    EXPECT_EQ(&rules.WithPays(std::nullopt), &rules);
}

// Builds just the fields the display code tests vary; the rest keep their defaults.
FruitOutcome Outcome(int32_t stop, int32_t number, int32_t multiplier, const char* lucky = "NotLucky") {
    FruitOutcome o;
    o.stop = stop;
    o.sideNumber = number;
    o.sideMultiplier = multiplier;
    o.lucky = lucky;
    return o;
}

// Bonus outcomes show codes of their own, such as 5000 for AllWin. An ordinary round that would
// come out as 5000 is moved to 5001, so the two cannot be confused. A null outcome shows 0000.
TEST(FruitNamesTest, DisplayCodesNeverLookLikeABonus) {
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(0, 1, 1)), "0439");
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(9, 7, 1, "NoBonus")), "8279");
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(11, 8, 4)), "5001");  // 5000 is the jackpot's
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(21, 3, 1, "FireTrain")), "9999");
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(9, 3, 1, "AllWin")), "5000");
    EXPECT_EQ(FruitNames::DisplayCode(nullptr), "0000");
    // Numbers a server might send still give four digits.
    EXPECT_EQ(FruitNames::DisplayCode(Outcome(-1000000, 0, 0)).size(), 4u);
}

// The absence of a bonus looks different in the two calls: Bonus gives an empty text for NotLucky,
// while BonusCode gives nullopt for NoBonus.
TEST(FruitNamesTest, NamesOfSymbolsSidesAndBonuses) {
    EXPECT_EQ(FruitNames::Symbol(FruitSymbol::Seven), "77");
    EXPECT_EQ(FruitNames::Symbol(FruitSymbol::Lucky), "LUCKY");
    EXPECT_EQ(FruitNames::Side(SideBet::Tie), "TIE");
    EXPECT_EQ(FruitNames::Bonus(LuckyKind::SmallFour), "SMALL FOUR BLESSING");
    EXPECT_EQ(FruitNames::Bonus(LuckyKind::NotLucky), "");
    EXPECT_EQ(FruitNames::BonusCode(LuckyKind::NoBonus), std::nullopt);
    EXPECT_EQ(FruitNames::BonusCode(LuckyKind::SmallFour), "2222");
}

}  // namespace
}  // namespace Games::FruitMachine

/*
 * Checks how a 24-stop fruit machine draws, validates and pays its outcomes, how bets are kept
 * within their limit, and how an outcome survives JSON. Small builders make the inputs and the
 * expected win lines, all against one reference ruleset. Two tables drive the parameterised tests:
 * one pairs an outcome with the reason Validate gives, the other pairs an outcome and bets with
 * the lines Evaluate pays. The generator tests replay fixed seeds, so their expected values hold
 * only while the order and number of random draws stay the same.
 */
#include <gtest/gtest.h>

#include <map>

#include "games/fruitmachine/rules/FruitOutcomeGenerator.h"
#include "games/fruitmachine/rules/FruitRules.h"
#include "tests/support/ErrorOf.h"

namespace Games::FruitMachine {
namespace {

using TestSupport::ErrorOf;

const FruitRuleset& Reference() { return FruitRuleset::ReferenceDemo(); }

// The defaults describe a plain, valid outcome, so a case spells out only what it is about. The
// big and odd flags are derived from the number: 3 gives small and odd, 12 gives big and even, and
// 7 is not big. A case that needs a flag to disagree with its number must change it afterwards
// through With.
FruitOutcome Outcome(int32_t stop, const char* lucky = "NotLucky", std::vector<int32_t> bonus = {},
                     std::vector<int32_t> train = {}, int32_t number = 3, int32_t multiplier = 1) {
    FruitOutcome o;
    o.stop = stop;
    o.lucky = lucky;
    o.bonusTiles = std::move(bonus);
    o.trainStops = std::move(train);
    o.sideNumber = number;
    o.sideMultiplier = multiplier;
    o.sideBig = number > 7;
    o.sideOdd = number % 2 == 1;
    return o;
}

// Bets go through Add and AddSide, so the limit of the reference rules applies here too. The
// amounts those calls return are dropped, which means a case asking for more than the limit would
// quietly get less.
FruitBets BetOn(std::initializer_list<std::pair<BetSlot, int32_t>> slots,
                std::initializer_list<std::pair<SideBet, int32_t>> sides = {}) {
    FruitBets bets;
    for (const auto& [slot, amount] : slots) bets.Add(slot, amount, Reference());
    for (const auto& [side, amount] : sides) bets.AddSide(side, amount, Reference());
    return bets;
}

// Pins the generator to the published SplitMix64 sequence for seed 0, because every seeded
// expectation elsewhere rests on these raw values.
TEST(SeededFruitRandomTest, ReplaysSplitMix64) {
    SeededFruitRandom random(0);
    EXPECT_EQ(random.NextUlong(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(random.NextUlong(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(random.NextUlong(), 0x06C45D188009454FULL);
    // The bound is exclusive, so a bound of 1 leaves 0 as the only result and a bound of 0 leaves
    // none, which is an error.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Next(1), 0);
    EXPECT_EQ(ErrorOf([&] { random.Next(0); }), "maxExclusive");
}

// These seeds freeze the whole drawing procedure: adding, dropping or reordering a draw in
// Generate shifts the later values and fails here even if the odds are unchanged.
TEST(FruitOutcomeGeneratorTest, KnownSeedsGiveKnownOutcomes) {
    SeededFruitRandom zero(0);
    const FruitOutcome first = FruitOutcomeGenerator::Generate(Reference(), zero);
    EXPECT_EQ(first.stop, 23);
    EXPECT_EQ(first.lucky, "NotLucky");
    EXPECT_EQ(first.sideNumber, 1);
    EXPECT_EQ(first.sideMultiplier, 3);
    EXPECT_FALSE(first.sideBig);
    EXPECT_TRUE(first.sideOdd);
    // A drawn outcome carries no pays of its own, so it is paid from the ruleset's table.
    EXPECT_FALSE(first.pays.has_value());

    SeededFruitRandom jackpot(829);
    const FruitOutcome all = FruitOutcomeGenerator::Generate(Reference(), jackpot);
    EXPECT_EQ(all.lucky, "AllWin");
    // The vector comparison is ordered: the tiles must come in bet button order, from the Bar's
    // tile 3 to the Apple's tile 22.
    EXPECT_EQ(all.bonusTiles, (std::vector<int32_t>{3, 15, 20, 7, 1, 18, 12, 22}));
}

TEST(FruitOutcomeGeneratorTest, EveryDrawnOutcomeIsValid) {
    SeededFruitRandom random(7);
    std::map<LuckyKind, int> kinds;
    for (int i = 0; i < 20000; ++i) {
        const FruitOutcome o = FruitOutcomeGenerator::Generate(Reference(), random);
        // ASSERT stops at the first bad outcome and prints it as JSON, rather than repeating the
        // failure for thousands of rounds.
        ASSERT_EQ(FruitRules::Validate(Reference(), o), std::nullopt) << Kit::Json::Write(o);
        ++kinds[o.Lucky()];
    }
    // The seven include NotLucky, which comes from plain stops, so the run has to land on both
    // sorts of tile.
    EXPECT_EQ(kinds.size(), 7u);  // every Lucky result came up
}

TEST(FruitOutcomeGeneratorTest, WeightedDrawsFollowTheWeights) {
    // Returns a chosen number whatever the bound, which lets the test place a draw exactly on the
    // edge between two weights.
    struct Fixed : IFruitRandom {
        int64_t value;
        explicit Fixed(int64_t v) : value(v) {}
        int64_t Next(int64_t) override { return value; }
    };
    // Weights 0, 5 and 1 add up to 6. Draws 0 to 4 fall to index 1 and draw 5 to index 2, so 0, 4
    // and 5 cover both ends of the first range and the start of the next. Index 0 has no weight
    // and must not be picked even by a draw of 0.
    Fixed r0(0), r4(4), r5(5);
    EXPECT_EQ(FruitOutcomeGenerator::Weighted({0, 5, 1}, r0), 1);
    EXPECT_EQ(FruitOutcomeGenerator::Weighted({0, 5, 1}, r4), 1);
    EXPECT_EQ(FruitOutcomeGenerator::Weighted({0, 5, 1}, r5), 2);
    EXPECT_EQ(ErrorOf([&] { FruitOutcomeGenerator::Weighted({0, 0}, r0); }), "Every weight is zero.");
}

// The front is the tile where the run ends going round the track, not the largest number: 21, 22,
// 23, 0 wraps past the last tile and has its front at 0. A gap or a repeated tile gives -1, and so
// does the full ring of 24, where no tile is the end.
TEST(FruitOutcomeGeneratorTest, TrainFrontNeedsOneUnbrokenRun) {
    EXPECT_EQ(FruitOutcomeGenerator::TrainFront({21, 22, 23, 0}), 0);
    EXPECT_EQ(FruitOutcomeGenerator::TrainFront({3, 5, 6}), -1);
    EXPECT_EQ(FruitOutcomeGenerator::TrainFront({4, 5, 5, 6}), -1);
    std::vector<int32_t> ring;
    for (int32_t t = 0; t < 24; ++t) ring.push_back(t);
    EXPECT_EQ(FruitOutcomeGenerator::TrainFront(ring), -1);
}

struct ValidateCase {
    const char* name;
    FruitOutcome outcome;
    const char* problem;  // "" when valid
};

class ValidateTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateTest, GivesTheFirstReason) {
    // Validate returns an empty optional for a valid outcome; value_or turns that into the empty
    // string used in the table.
    EXPECT_EQ(FruitRules::Validate(Reference(), GetParam().outcome).value_or(""), GetParam().problem);
}

// Works on its own copy and returns it, so a change fits inside a table entry. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
FruitOutcome With(FruitOutcome o, void (*change)(FruitOutcome&)) {
    change(o);
    return o;
}

// Bonus tiles may come in any order, as SmallFour shows with 22, 4, 16, 10, but a repeated tile is
// refused with the same words as a foreign one. In TrainOnLucky the run 7, 8, 9 is unbroken and
// fails only because its front is the Lucky tile 9. AllWinTwoApples swaps tile 12 for 4, giving
// the Apple both 4 and 22. GoogleTest builds test names from the name field, so each must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ValidateTest,
    ::testing::Values(
        ValidateCase{"PlainStop", Outcome(5), ""},
        ValidateCase{"OffTrack", Outcome(24), "the stop is off the track"},
        ValidateCase{"UnknownKind", Outcome(9, "Jackpot"), "unknown Lucky result 'Jackpot'"},
        ValidateCase{"LuckyStopNotLucky", Outcome(9), "a Lucky stop needs a Lucky result"},
        ValidateCase{"PlainStopLucky", Outcome(5, "NoBonus"), "only a Lucky tile gives a Lucky result"},
        ValidateCase{"MultiplierZero", Outcome(5, "NotLucky", {}, {}, 3, 0),
                     "the side multiplier is out of range"},
        ValidateCase{"MultiplierEight", Outcome(5, "NotLucky", {}, {}, 3, 8),
                     "the side multiplier is out of range"},
        ValidateCase{"NumberFourteen", Outcome(5, "NotLucky", {}, {}, 14), "the side number is out of range"},
        ValidateCase{"NumberZero", Outcome(5, "NotLucky", {}, {}, 0), ""},
        ValidateCase{"TrainWithoutTrain", Outcome(9, "NoBonus", {}, {1, 2, 3}),
                     "only the Fire Train has train stops"},
        ValidateCase{"BonusOnNoBonus", Outcome(9, "NoBonus", {4}), "this result lights no bonus tiles"},
        ValidateCase{"BigThree", Outcome(21, "BigThree", {20, 7, 15}), ""},
        ValidateCase{"BigThreeShort", Outcome(21, "BigThree", {20, 7}), "this bonus lights 3 tiles"},
        ValidateCase{"BigThreeSmallTile", Outcome(21, "BigThree", {20, 8, 15}),
                     "tile 8 is not part of this bonus"},
        ValidateCase{"BigThreeTwice", Outcome(21, "BigThree", {20, 20, 15}),
                     "tile 20 is not part of this bonus"},
        ValidateCase{"BigThreeOff", Outcome(21, "BigThree", {20, 99, 15}), "a bonus tile is off the track"},
        ValidateCase{"SmallFour", Outcome(9, "SmallFour", {22, 4, 16, 10}), ""},
        ValidateCase{"SmallFourShort", Outcome(9, "SmallFour", {4, 10, 16}),
                     "Small Four lights every big apple"},
        ValidateCase{"Train", Outcome(9, "FireTrain", {}, {21, 22, 23, 0}), ""},
        ValidateCase{"TrainTooShort", Outcome(9, "FireTrain", {}, {22, 23}),
                     "the Fire Train has 3 to 8 lights"},
        ValidateCase{"TrainBroken", Outcome(9, "FireTrain", {}, {3, 5, 6}),
                     "the Fire Train is one run of different tiles"},
        ValidateCase{"TrainOnLucky", Outcome(9, "FireTrain", {}, {7, 8, 9}),
                     "the Fire Train cannot stop with its front car on Lucky"},
        ValidateCase{"TrainOffTrack", Outcome(9, "FireTrain", {}, {23, 24, 25}),
                     "a train tile is off the track"},
        ValidateCase{"AllWin", Outcome(9, "AllWin", {3, 15, 20, 7, 1, 18, 12, 22}), ""},
        ValidateCase{"AllWinSeven", Outcome(9, "AllWin", {3, 15, 20, 7, 1, 18, 12}),
                     "everything-wins lights one big tile per bet button"},
        ValidateCase{"AllWinSmall", Outcome(9, "AllWin", {2, 15, 20, 7, 1, 18, 12, 22}),
                     "everything-wins lights big tiles only"},
        ValidateCase{"AllWinTwoApples", Outcome(9, "AllWin", {3, 15, 20, 7, 1, 18, 4, 22}),
                     "everything-wins lights every bet button once"}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines are the full expected award in order; an empty list means that the bets win nothing.
struct AwardCase {
    const char* name;
    FruitOutcome outcome;
    FruitBets bets;
    std::vector<FruitWinLine> lines;
};

class EvaluateTest : public ::testing::TestWithParam<AwardCase> {};

TEST_P(EvaluateTest, PaysTheLines) {
    const FruitAward award = FruitRules::Evaluate(Reference(), GetParam().bets, GetParam().outcome);
    EXPECT_EQ(award.Lines(), GetParam().lines);
    // The total is summed from the expected lines, so it checks Total separately from the lines
    // the award holds.
    int64_t total = 0;
    for (const auto& line : GetParam().lines) total += line.Amount;
    EXPECT_EQ(award.Total(), total);
}

// The bet is 64-bit, so the product is computed in 64 bits as well. The empty side marks this as a
// line for a tile.
FruitWinLine Tile(int32_t tile, BetSlot slot, int64_t bet, int32_t multiplier) {
    return {tile, static_cast<int32_t>(slot), std::nullopt, bet, multiplier, bet * multiplier};
}
// A side line has no tile or slot: it carries -1 and 0. Since 0 is also a real slot, readers must
// look at the side before the slot.
FruitWinLine SideLine(SideBet side, int64_t bet, int32_t multiplier) {
    return {-1, 0, side, bet, multiplier, bet * multiplier};
}

// A tile pays bet times multiplier: 10 on the Apple gives 30 on small tile 5 and 50 on big tile 4.
// TrainOverLucky shows that a train car over Lucky tile 21 adds no line. Big and Small pay the
// drawn side multiplier, whereas Tie has its own rate, so 2 points give 24 even with a multiplier
// of 5. Number 7 belongs to Tie alone, and Big loses on it. With number 0 the sideBig flag
// decides.
INSTANTIATE_TEST_SUITE_P(
    Awards, EvaluateTest,
    ::testing::Values(
        AwardCase{"SmallApple", Outcome(5), BetOn({{BetSlot::Apple, 10}}), {Tile(5, BetSlot::Apple, 10, 3)}},
        AwardCase{"BigApple", Outcome(4), BetOn({{BetSlot::Apple, 10}}), {Tile(4, BetSlot::Apple, 10, 5)}},
        AwardCase{"OtherSymbol", Outcome(4), BetOn({{BetSlot::Orange, 10}}), {}},
        AwardCase{"LuckyPaysOnlyTheSide",
                  Outcome(9, "NoBonus", {}, {}, 3, 2),
                  BetOn({{BetSlot::Apple, 10}}, {{SideBet::Small, 4}}),
                  {SideLine(SideBet::Small, 4, 2)}},
        AwardCase{"SmallFour",
                  Outcome(9, "SmallFour", {4, 10, 16, 22}),
                  BetOn({{BetSlot::Apple, 1}}),
                  {Tile(4, BetSlot::Apple, 1, 5), Tile(10, BetSlot::Apple, 1, 5),
                   Tile(16, BetSlot::Apple, 1, 5), Tile(22, BetSlot::Apple, 1, 5)}},
        AwardCase{"TrainOverLucky",
                  Outcome(9, "FireTrain", {}, {21, 22, 23, 0}),
                  BetOn({{BetSlot::Apple, 1}, {BetSlot::Orange, 1}}),
                  {Tile(22, BetSlot::Apple, 1, 5), Tile(0, BetSlot::Orange, 1, 10)}},
        AwardCase{"AllWinPaysBigMultipliers",
                  Outcome(9, "AllWin", {3, 15, 20, 7, 1, 18, 12, 22}),
                  BetOn({{BetSlot::Bar, 2}, {BetSlot::Apple, 1}}),
                  {Tile(3, BetSlot::Bar, 2, 120), Tile(22, BetSlot::Apple, 1, 5)}},
        AwardCase{"TieIgnoresTheMultiplier",
                  Outcome(5, "NotLucky", {}, {}, 7, 5),
                  BetOn({}, {{SideBet::Tie, 2}}),
                  {SideLine(SideBet::Tie, 2, 12)}},
        AwardCase{"TieBeatsBig", Outcome(5, "NotLucky", {}, {}, 7, 5), BetOn({}, {{SideBet::Big, 2}}), {}},
        AwardCase{"BigPaysTheMultiplier",
                  Outcome(5, "NotLucky", {}, {}, 12, 4),
                  BetOn({}, {{SideBet::Big, 3}}),
                  {SideLine(SideBet::Big, 3, 4)}},
        AwardCase{"NumberZeroFollowsSideBig",
                  With(Outcome(5, "NotLucky", {}, {}, 0, 2), [](FruitOutcome& o) { o.sideBig = true; }),
                  BetOn({}, {{SideBet::Big, 1}, {SideBet::Tie, 1}}),
                  {SideLine(SideBet::Big, 1, 2)}},
        AwardCase{"InvalidPaysUseTheTable",
                  With(Outcome(4),
                       [](FruitOutcome& o) {
                           // The last slot is the Apple's, and its 0 makes these pays invalid, so
                           // the Apple still pays the table's 5.
                           o.pays = FruitPays{{120, 20, 20, 20, 10, 10, 10, 0}, 3, 50, 12};
                       }),
                  BetOn({{BetSlot::Apple, 10}}),
                  {Tile(4, BetSlot::Apple, 10, 5)}},
        AwardCase{"ServerPaysApply",
                  With(Outcome(4, "NotLucky", {}, {}, 7),
                       [](FruitOutcome& o) {
                           // Valid pays carried by the outcome replace the table: the Apple pays 8
                           // instead of 5 and Tie pays 20 instead of 12, for 80 + 20 = 100.
                           o.pays = FruitPays{{120, 20, 20, 20, 10, 10, 10, 8}, 3, 50, 20};
                       }),
                  BetOn({{BetSlot::Apple, 10}}, {{SideBet::Tie, 1}}),
                  {Tile(4, BetSlot::Apple, 10, 8), SideLine(SideBet::Tie, 1, 20)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Evaluate validates before it pays, so it throws even when there are no bets, with the reason
// from Validate after a fixed prefix.
TEST(FruitRulesTest, AnImpossibleOutcomeThrows) {
    EXPECT_EQ(ErrorOf([] { FruitRules::Evaluate(Reference(), FruitBets{}, Outcome(9)); }),
              "Impossible fruit machine outcome: a Lucky stop needs a Lucky result");
}

TEST(FruitBetsTest, AmountsStayWithinTheLimit) {
    FruitBets bets;
    // Add returns the amount it really took: after 999,999,990 only 10 of the next 20 fit, and
    // then nothing does. A negative amount takes 0.
    EXPECT_EQ(bets.Add(BetSlot::Bar, 999'999'990, Reference()), 999'999'990);
    EXPECT_EQ(bets.Add(BetSlot::Bar, 20, Reference()), 10);
    EXPECT_EQ(bets.Add(BetSlot::Bar, 20, Reference()), 0);
    EXPECT_EQ(bets[BetSlot::Bar], 1'000'000'000);
    EXPECT_EQ(bets.Add(BetSlot::Apple, -5, Reference()), 0);
    EXPECT_EQ(bets.AddSide(SideBet::Tie, 7, Reference()), 7);
    // The limit holds for each bet and not for the sum, so the total may pass it.
    EXPECT_EQ(bets.Total(), 1'000'000'007);

    // Removing stops at zero: taking 100 from a Tie bet of 7 leaves 0, not a negative bet.
    FruitBets more = BetOn({{BetSlot::Bar, 5}}, {{SideBet::Tie, 100}});
    bets.Remove(more);
    EXPECT_EQ(bets[BetSlot::Bar], 999'999'995);
    EXPECT_EQ(bets.Side(SideBet::Tie), 0);
    bets.Remove(nullptr);
    EXPECT_EQ(bets.Clone(), bets);

    // The negative check works without a ruleset, but the limit comes from the ruleset and needs
    // one passed in.
    EXPECT_EQ(ErrorOf([] { FruitBets::From({1, -1}, {}, nullptr); }), "A bet cannot be negative.");
    EXPECT_EQ(ErrorOf([] { FruitBets::From({}, {1'000'000'001}, &Reference()); }),
              "A bet is above the limit of 1000000000.");
    // Lists shorter than the number of slots or sides are accepted, and only the given amounts
    // count.
    EXPECT_EQ(FruitBets::From({1, 2}, {3}, nullptr).Total(), 6);
}

TEST(FruitOutcomeTest, ReadsAndWritesItsJson) {
    // The bonusTiles key is left out on purpose, to show that an absent list reads as empty.
    const auto read = Kit::Json::Read<FruitOutcome>(
        R"({"stop":21,"lucky":"FireTrain","trainStops":[21,22,23,0],"sideNumber":9,"sideMultiplier":2,)"
        R"("sideBig":true,"pays":{"slots":[1,2,3,4,5,6,7,8],"smallTile":3,"smallBar":50,"tie":12}})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Lucky(), LuckyKind::FireTrain);
    EXPECT_TRUE(read->bonusTiles.empty());
    EXPECT_EQ(read->Side(), SideBet::Big);
    EXPECT_EQ(Kit::Json::Read<FruitOutcome>(Kit::Json::Write(*read)), read);
    // An unknown Lucky name still reads and counts as NotLucky, while a value of the wrong type
    // makes the whole read fail.
    EXPECT_EQ(Kit::Json::Read<FruitOutcome>(R"({"lucky":"Nope"})")->Lucky(), LuckyKind::NotLucky);
    EXPECT_FALSE(Kit::Json::Read<FruitOutcome>(R"({"stop":"x"})"));
}

}  // namespace
}  // namespace Games::FruitMachine

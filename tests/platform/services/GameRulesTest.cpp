/*
 * Builds small payout tables and checks what the rules object makes of them: which entries survive
 * construction, what a stake pays at a position, and how multipliers and positions read as text.
 * An entry is a position followed by a numerator and a denominator. Paying out works in whole
 * numbers, while the description goes through the ordinal and trimming helpers, which have tests
 * of their own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/GameRules.h"

using Korvessa::Services::GameRules;

namespace {

GameRules Rules(std::vector<GameRules::PayoutEntry> payouts) {
    return GameRules("g", "Game", true, "", {10, 25}, payouts);
}

}  // namespace

TEST(GameRulesTest, KeepsOnlyFractionsWithPositiveTerms) {
    // Position 1 is listed twice: the zero numerator is dropped and must not hide the later 2/1.
    const GameRules rules = Rules({{1, 0, 1}, {2, 3, 0}, {3, -1, 2}, {1, 2, 1}});
    ASSERT_EQ(rules.Payouts().size(), 1u);
    EXPECT_EQ(rules.MultiplierFor(1), GameRules::Fraction(2, 1));
    EXPECT_EQ(rules.MultiplierFor(2), GameRules::Fraction(0, 1));
    EXPECT_EQ(rules.Payout(100, 2), 0);
}

TEST(GameRulesTest, PayoutRoundsDownAndPaysNothingWithoutAnEntry) {
    const GameRules rules = Rules({{1, 2, 1}, {2, 3, 2}, {3, 5, 4}});
    struct Case {
        int64_t stake;
        int32_t position;
        int64_t paid;
    };
    // Fractions are cut, not rounded: 25 * 3 / 2 = 37.5 pays 37, and 25 * 5 / 4 = 31.25 pays 31.
    for (const Case& c : {Case{25, 1, 50}, Case{25, 2, 37}, Case{25, 3, 31}, Case{25, 4, 0}, Case{0, 1, 0}})
        EXPECT_EQ(rules.Payout(c.stake, c.position), c.paid) << c.stake << " at " << c.position;
}

TEST(GameRulesTest, PayoutThrowsWhenTheProductPassesSixtyFourBits) {
    // Half the maximum, rounded down, is 2^62 - 1. Doubled it gives 2^63 - 2, which still fits;
    // tripled it does not.
    const GameRules rules = Rules({{1, std::numeric_limits<int64_t>::max() / 2, 1}});
    EXPECT_EQ(rules.Payout(2, 1), std::numeric_limits<int64_t>::max() - 1);
    EXPECT_THROW(rules.Payout(3, 1), std::overflow_error);
}

TEST(GameRulesTest, DescribeOrdersByPositionWithTrimmedMultipliers) {
    const GameRules rules = Rules({{13, 1, 16}, {2, 3, 2}, {1, 2, 1}, {3, 7, 3}, {12, 2, 3}});
    const std::vector<std::pair<std::string, std::string>> expected{
        {"1st", "x2"}, {"2nd", "x1.5"}, {"3rd", "x2.333"}, {"12th", "x0.667"}, {"13th", "x0.062"}};
    EXPECT_EQ(rules.Describe(), expected);
    EXPECT_TRUE(Rules({}).Describe().empty());
}

TEST(GameRulesTest, OrdinalSuffixes) {
    // 11 to 13 take "th" in spite of their last digit, and so does 111, while 101 goes back to
    // "st".
    const std::pair<int32_t, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"}, {13, "13th"},
        {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {101, "101st"}, {111, "111th"}, {0, "0th"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(GameRules::Ordinal(n), text);
}

TEST(GameRulesTest, TrimRoundsHalvesToEven) {
    // 0.0625 is exact in binary, so it is a true tie at three decimals and goes to the even 0.062.
    const std::pair<double, const char*> cases[] = {{2, "2"},          {3, "3"},           {1.5, "1.5"},
                                                    {0.0625, "0.062"}, {2.0 / 3, "0.667"}, {7.0 / 3, "2.333"},
                                                    {1.25, "1.25"}};
    for (const auto& [v, text] : cases) EXPECT_EQ(GameRules::Trim(v), text) << v;
}

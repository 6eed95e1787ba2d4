/*
 * Pins the payout arithmetic, the inputs it refuses, and the exact text of multipliers, request
 * ids and payout reasons. The calls share no state, so the tests can run in any order. Refusals
 * are matched by message as well as by type, so rewording one breaks a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "games/racing/engine/LocalRaceSettlementService.h"
#include "games/racing/engine/PayoutRules.h"

namespace {

using namespace Games::HorseRacing;
using M = PayoutRules::Multiplier;

TEST(PayoutRulesTest, PaysTheFractionRoundedDown) {
    const struct {
        int64_t stake;
        M multiplier;
        int64_t pays;
    } cases[] = {
        {25, {2, 1}, 50},
        {25, {3, 2}, 37},
        {25, {5, 4}, 31},
        {10, {3, 2}, 15},
        {25, {0, 1}, 0},
        {1, {1, 3}, 0},
        {INT64_MAX, {1, 1}, INT64_MAX},
    };
    // The fraction is cut, not rounded to nearest: 25 at 3/2 is 37.5 and pays 37, and 1 at 1/3
    // pays 0.
    for (const auto& c : cases) EXPECT_EQ(PayoutRules::Calculate(c.stake, c.multiplier), c.pays) << c.stake;
}

TEST(PayoutRulesTest, RefusesBadStakesAndOverflowingPayouts) {
    for (int64_t stake : {0, -5}) {
        try {
            PayoutRules::Calculate(stake, {2, 1});
            // Reached only when nothing was thrown; without it a stake wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE();
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "A stake must be a positive number of points.");
        }
    }
    try {
        // This is 2^62, the smallest stake whose double, 2^63, no longer fits in int64_t.
        PayoutRules::Calculate(INT64_MAX / 2 + 1, {2, 1});
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "The stake is too large to settle.");
    }
}

TEST(PayoutRulesTest, MultiplierTextRequestIdsAndReasons) {
    EXPECT_EQ(M{}.ToString(), "0x");
    EXPECT_FALSE(M{}.IsPaid());
    EXPECT_EQ((M{2, 1}).ToString(), "2/1x");
    EXPECT_EQ((M{3, 2}).ToString(), "3/2x");
    EXPECT_EQ(LocalRaceSettlementService::StakeRequestId("abc"), "horse-racing:abc:stake");
    EXPECT_EQ(LocalRaceSettlementService::StakeRequestId("dog-racing", "abc"), "dog-racing:abc:stake");
    EXPECT_EQ(LocalRaceSettlementService::PayoutRequestId("abc"), "horse-racing:abc:payout");
    // Unlike the stake and payout ids, a refund id carries no game id.
    EXPECT_EQ(LocalRaceSettlementService::RefundRequestId("abc"), "refund:abc");
    EXPECT_EQ(LocalRaceSettlementService::PayoutReason("horse-racing", 1, "#3 Storm"),
              "Horse Racing payout (1st)");
    EXPECT_EQ(LocalRaceSettlementService::PayoutReason("dog-racing", 2, "#4 Dash"),
              "Dog Racing payout (2nd) - #4 Dash");
}

}  // namespace

// The table's rules of display: names, hashes, banners, the ring's colour and the raise amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "games/poker/table/PokerScreen.h"
#include "kit/json/Json.h"

namespace {

using namespace Games::Poker;

// A text that fails to parse is recorded as a failure together with the JSON, and an empty state
// comes back so the test can go on. Callers dereference `result` straight afterwards, so each text
// passed in has to carry one.
StateDto Read(const std::string& json) {
    auto s = Kit::Json::Read<StateDto>(json);
    EXPECT_TRUE(s) << json;
    return s.value_or(StateDto{});
}

TEST(PokerTableRulesTest, NamesAndWords) {
    EXPECT_EQ(PokerScreen::Hash(""), 17);
    // The hash starts at 17, and each character multiplies it by 31 and adds its code, so "a"
    // gives 17 * 31 + 97 = 624.
    EXPECT_EQ(PokerScreen::Hash("a"), 17 * 31 + 97);
    // A long name overflows the 32-bit range many times over; whatever is left must still not be
    // negative.
    EXPECT_GE(PokerScreen::Hash("a long name that wraps the hash around many times"), 0);
    EXPECT_EQ(PokerScreen::ActionWord("sb"), "SMALL BLIND");
    EXPECT_EQ(PokerScreen::ActionWord("allin"), "ALL IN");
    EXPECT_EQ(PokerScreen::ActionWord("raise"), "RAISE");
    TableInfoDto t;
    t.no = 3;
    // With only `no` set, the number is padded to two digits and the room falls back to 1.
    EXPECT_EQ(PokerScreen::TableName(t), "ROOM 1 · TABLE 03");
    // Once set, `number` wins over `no` (12, not 3), the room's own name replaces the 1, and the
    // look's label replaces the word ROOM.
    t.number = 12, t.room = "VIP";
    t.look = LookDto{};
    t.look->set = true, t.look->roomLabel = "Salon";
    EXPECT_EQ(PokerScreen::TableName(t), "Salon VIP · TABLE 12");
}

TEST(PokerTableRulesTest, TheWinnerLineSumsEveryPotOfTheMainWinner) {
    const StateDto s =
        Read(R"({"seats":[{"seat":0,"name":"Mia"},{"seat":1,"name":"ann","me":true}],)"
             R"("result":{"id":4,"contested":true,"pots":[{"winners":[{"seat":1,"amount":1200}]},)"
             R"({"winners":[{"seat":1,"amount":300}]}],"shown":[{"seat":1,"name":"Flush"}]}})");
    // Seat 1 takes 1200 from the first pot and 300 from the second, so the line shows 1,500. The
    // `me` flag turns the name into "You", and the hand name comes from the entry in `shown` for
    // the same seat.
    EXPECT_EQ(PokerScreen::WinnerText(*s.result, s).value_or(""), "You win 1,500  ·  Flush");
    const StateDto split =
        Read(R"({"seats":[{"seat":0,"name":"Mia"},{"seat":1,"name":"ann"}],)"
             R"("result":{"id":4,"pots":[{"winners":[{"seat":1,"amount":5},{"seat":0,"amount":5}]}]}})");
    // Two different seats share one pot, so neither is named and no amount is given.
    EXPECT_EQ(PokerScreen::WinnerText(*split.result, split).value_or(""), "Split pot");
    const StateDto other = Read(
        R"({"seats":[{"seat":0,"name":"Mia"}],"result":{"id":4,"pots":[{"winners":[{"seat":0,"amount":80}]}]}})");
    // Without an entry in `shown` the line ends at the amount, with no separator left hanging.
    EXPECT_EQ(PokerScreen::WinnerText(*other.result, other).value_or(""), "Mia wins 80");
    // A winner seat outside the seats gives no line rather than reading past the list.
    const StateDto outside =
        Read(R"({"seats":[],"result":{"id":4,"pots":[{"winners":[{"seat":7,"amount":80}]}]}})");
    EXPECT_FALSE(PokerScreen::WinnerText(*outside.result, outside));
    EXPECT_TRUE(PokerScreen::IsWinner(s, 1));
    EXPECT_FALSE(PokerScreen::IsWinner(s, 0));
}

TEST(PokerTableRulesTest, TheRingRunsFromGreenThroughAmberToRed) {
    // Only red, green and blue are compared, within 1e-5 because the blended floats need not match
    // exactly; alpha is ignored.
    auto near = [](ColorF a, ColorF b) {
        return std::abs(a.r - b.r) < 1e-5 && std::abs(a.g - b.g) < 1e-5 && std::abs(a.b - b.b) < 1e-5;
    };
    EXPECT_TRUE(near(PokerScreen::RingColour(1), ColorF{0.3f, 0.95f, 0.45f, 1}));
    EXPECT_TRUE(near(PokerScreen::RingColour(0.5f), ColorF{1, 0.82f, 0.2f, 1}));
    EXPECT_TRUE(near(PokerScreen::RingColour(0), ColorF{0.95f, 0.22f, 0.18f, 1}));
    // Fractions below zero are held at zero, so an overrun stays red instead of blending on past
    // it.
    EXPECT_TRUE(near(PokerScreen::RingColour(-3), PokerScreen::RingColour(0)));
}

TEST(PokerTableRulesTest, RaiseAmountsFollowTheSliderAndThePot) {
    OptionsDto o;
    o.raise = true, o.minTo = 200, o.maxTo = 1000;
    // The amounts fit a slider that is squared before scaling, giving finer control over small
    // raises. At 0.5 that is 200 + 800 * 0.25 = 400; at 0.7 it is 592, cut down to 500 by the step
    // of 100.
    EXPECT_EQ(PokerScreen::SlideAmount(o, 100, 0.5f), 400);
    EXPECT_EQ(PokerScreen::SlideAmount(o, 100, 0.7f), 500);
    // The curve gives about 992 here, which the step alone would cut to 900. Close to the end the
    // slider has to jump to `maxTo`, or the full amount would be hard to reach.
    EXPECT_EQ(PokerScreen::SlideAmount(o, 100, 0.995f), 1000);
    // A step of zero must not be divided by; the start of the slider still gives `minTo`.
    EXPECT_EQ(PokerScreen::SlideAmount(o, 0, 0.0f), 200);
    // The knob undoes the curve: (400 - 200) / 800 = 0.25, whose square root is 0.5, hence 50
    // percent.
    EXPECT_NEAR(PokerScreen::KnobPercent(o, 400), 50.0f, 1e-4);
    OptionsDto wide;
    // The distance between these limits is 2^64 - 2, which does not fit in int64_t, so subtracting
    // them as integers would overflow.
    wide.minTo = std::numeric_limits<int64_t>::min() + 1, wide.maxTo = std::numeric_limits<int64_t>::max();
    EXPECT_NEAR(PokerScreen::KnobPercent(wide, wide.maxTo), 100.0f, 1e-4);
    EXPECT_NEAR(PokerScreen::KnobPercent(wide, wide.minTo), 0.0f, 1e-4);
    // Limits one apart at the top of the range are one value in double.
    OptionsDto top;
    top.minTo = std::numeric_limits<int64_t>::max() - 1, top.maxTo = std::numeric_limits<int64_t>::max();
    // Taken in double the span is zero and the ratio would be 0 / 0, so the ends are decided
    // without it: the maximum is 100, the minimum and everything below it 0.
    EXPECT_EQ(PokerScreen::KnobPercent(top, top.maxTo), 100.0f);
    EXPECT_EQ(PokerScreen::KnobPercent(top, top.minTo), 0.0f);
    EXPECT_EQ(PokerScreen::KnobPercent(top, std::numeric_limits<int64_t>::min()), 0.0f);
    o.pot = 300, o.call = 100, o.currentBet = 100;
    // Facing a bet, the part is taken of the pot after calling and added to the bet: 100 + 0.5 *
    // (300 + 100) = 300.
    EXPECT_EQ(PokerScreen::PotRaiseOf(o, 0.5f), 300);
    OptionsDto open;
    open.minTo = 100, open.pot = 150;
    // Half of 150 is 75, below the smallest allowed bet, so the result is lifted to `minTo`.
    EXPECT_EQ(PokerScreen::PotRaiseOf(open, 0.5f), 100);
    // A minimum of 1 keeps that lift out of the way, so the rounding of halves shows.
    open.minTo = 1, open.pot = 25;
    EXPECT_EQ(PokerScreen::PotRaiseOf(open, 0.5f), 12);  // 12.5 to even
    open.pot = 27;
    EXPECT_EQ(PokerScreen::PotRaiseOf(open, 0.5f), 14);  // 13.5 to even
}

TEST(PokerTableRulesTest, PotKeysAndCountsSaturateOnAmountsAtTheEndsOfTheRange) {
    constexpr int64_t Max = INT64_MAX, Min = INT64_MIN;
    struct Case {
        int64_t pot, call, currentBet, minTo;
        float part;
        int64_t raise;
    };
    // The sum of pot and call saturates before it is scaled: in the third case Max + Max stays
    // Max, and three quarters of that plus the bet of 100 is still in range. Adding the bet
    // saturates as well. The fourth and sixth cases show that `minTo` only lifts an opening bet:
    // with a current bet of 100 the result is Min + 100 despite a minimum of 1, while without one
    // it becomes 5.
    const Case cases[] = {
        {Max - 100, 0, 100, 1, 1.0f, Max},
        {Max - 100, 0, 100, 1, 0.5f,
         100 + static_cast<int64_t>(std::nearbyint(static_cast<float>(Max) * 0.5f))},
        {Max, Max, 100, 1, 0.75f,
         100 + static_cast<int64_t>(std::nearbyint(static_cast<float>(Max) * 0.75f))},
        {Min, 0, 100, 1, 1.0f, Min + 100},
        {Max, 0, 0, 1, 1.0f, Max},
        {Min, 0, 0, 5, 1.0f, 5},
    };
    for (const Case& c : cases) {
        OptionsDto o;
        o.pot = c.pot, o.call = c.call, o.currentBet = c.currentBet, o.minTo = c.minTo;
        EXPECT_EQ(PokerScreen::PotRaiseOf(o, c.part), c.raise) << c.pot << " x " << c.part;
    }
    // A factor above 1 would carry these amounts out of the int64_t range, where converting back
    // from floating point is undefined; the result must stay at the end it started from.
    EXPECT_EQ(PokerScreen::CountUp(Max, 1.2999f), Max);
    EXPECT_EQ(PokerScreen::CountUp(Min, 1.2999f), Min);
    EXPECT_EQ(PokerScreen::InsurancePayout(-(Max / 2), 1000.0f), Min);
}

TEST(PokerTableRulesTest, InsurancePaysThePremiumBackWithTheOddsRoundedDown) {
    // The payout is the premium plus premium times odds: 500 + 1250 = 1750.
    EXPECT_EQ(PokerScreen::InsurancePayout(500, 2.5f), 1750);
    EXPECT_EQ(PokerScreen::InsurancePayout(1000, 2.5f), 3500);
    // 3 * 1.1 is 3.3, of which 3 is kept, so the payout is 6.
    EXPECT_EQ(PokerScreen::InsurancePayout(3, 1.1f), 6);
    EXPECT_EQ(PokerScreen::InsurancePayout(INT64_MAX / 2, 1000.0f), INT64_MAX);
    // Past 2^53 a double drops the premium's last digits; the payout keeps them.
    EXPECT_EQ(PokerScreen::InsurancePayout(9'200'000'000'000'000'001, 0.0f), 9'200'000'000'000'000'001);
    // Half of 2^53 + 1 is 2^52 + 0.5; the half is dropped, while the premium's own last 1
    // survives.
    EXPECT_EQ(PokerScreen::InsurancePayout((int64_t{1} << 53) + 1, 0.5f),
              (int64_t{1} << 53) + 1 + (int64_t{1} << 52));
    EXPECT_FALSE(PokerScreen::ValidOdds(-1));
    // NaN compares false with everything, so a plain `odds < 0` test would let it through.
    EXPECT_FALSE(PokerScreen::ValidOdds(std::nanf("")));
    EXPECT_TRUE(PokerScreen::ValidOdds(0));
}

}  // namespace

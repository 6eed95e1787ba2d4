// The table's arithmetic: the stage fit, slot angles and seat points, the short coin format, the
// 2D chip stack and the buy-in values.
#include <gtest/gtest.h>

#include <cmath>

#include "games/poker/table/PokerLayout.h"
#include "games/poker/table/PokerScreen.h"

namespace {

using namespace Games::Poker;

// The stage measures 1672 by 941 units and a strip of 47.3 is kept free of the height. At 2400 x
// 1080 the height decides: the scale is 1.0975, the stage 1835 wide, and half of the remaining 565
// is the left margin of 282.5.
TEST(PokerGeometryTest, TheStageFitsTheFrameLessItsStrip) {
    const auto wide = PokerScreen::FitStage(2400, 1080);
    EXPECT_NEAR(wide.scale, (1080 - 47.3) / 941, 1e-4);
    EXPECT_NEAR(wide.left, 282.5, 0.2);
    EXPECT_FLOAT_EQ(wide.top, 0);
    // Here the width decides. The stage is 720.4 high, and half of 800 - 47.3 - 720.4 gives the
    // top of 16.2.
    const auto tall = PokerScreen::FitStage(1280, 800);
    EXPECT_NEAR(tall.scale, 1280.0 / 1672, 1e-4);
    EXPECT_FLOAT_EQ(tall.left, 0);
    EXPECT_NEAR(tall.top, 16.2, 0.1);
}

TEST(PokerGeometryTest, SlotAnglesFollowTheTableSize) {
    struct Case {
        int slot, seats;
        float angle;
    };
    // With 6 seats the step is 310 / 6 = 51.67 and slot 0 sits half a step off the bottom; slot 3
    // is two steps back from slot 5, -25.83 - 103.33 = -129.17. With 9 seats the step is 33.33,
    // and slots wrap: 12 becomes 3 and -1 becomes 8. Twelve seats count as 10, and none as 2.
    for (const Case& c :
         {Case{0, 2, 77.5f}, Case{1, 2, -77.5f}, Case{1, 3, 100}, Case{0, 6, 25.8333f},
          Case{3, 6, -129.1667f}, Case{5, 6, -25.8333f}, Case{4, 9, 133.3333f}, Case{12, 9, 100},
          Case{-1, 9, -33.3333f}, Case{3, 8, 135.625f}, Case{10, 12, 15.5f}, Case{0, 0, 77.5f}})
        EXPECT_NEAR(PokerLayout::AngleOf(c.slot, c.seats), c.angle, 1e-3) << c.slot << "/" << c.seats;
}

TEST(PokerGeometryTest, SeatPointsAreOnTheEllipseAndThoseAtTheTopArePulledIn) {
    const Vec2 bottom = PokerLayout::SeatPoint(0);
    EXPECT_NEAR(bottom.x, 838, 1e-3);
    EXPECT_NEAR(bottom.y, 818, 1e-3);
    // Beyond 120 degrees the sideways reach shrinks to nine tenths: 838 - 0.9 x 672 x sin(133.33)
    // = 398.1, where the plain ellipse would give 349.2.
    const Vec2 top4 = PokerLayout::SeatPoint(PokerLayout::AngleOf(4, 9));
    EXPECT_NEAR(top4.x, 398.1, 0.1);
    EXPECT_NEAR(top4.y, 271.2, 0.1);
    // Exactly 120 degrees is not pulled in; a hair beyond it is.
    const Vec2 at120 = PokerLayout::SeatPoint(120), beyond = PokerLayout::SeatPoint(120.01f);
    EXPECT_NEAR(at120.x, 838 - 672 * std::sin(120 * 3.14159265 / 180), 1e-2);
    EXPECT_GT(beyond.x, at120.x + 40);
    EXPECT_NEAR(PokerLayout::SeatPoint(-120).x, 838 + 672 * std::sin(120 * 3.14159265 / 180), 1e-2);
    EXPECT_FLOAT_EQ(PokerLayout::Depth(100), 0.8f);
    EXPECT_FLOAT_EQ(PokerLayout::Depth(900), 1.1f);
    const Vec2 c = PokerLayout::OnFelt(PokerLayout::Center, 440, 146);
    EXPECT_FLOAT_EQ(c.x, 838);
}

TEST(PokerGeometryTest, CoinsShortensLargeAmounts) {
    struct Case {
        int64_t v;
        const char* text;
    };
    // The unit is picked before rounding, so 9,999,999 is still counted in thousands and rounds up
    // to 10000K. A decimal of zero is dropped.
    for (const Case& c : {Case{0, "0"}, Case{-5, "-5"}, Case{99'999, "99,999"}, Case{100'000, "100K"},
                          Case{250'000, "250K"}, Case{1'234'567, "1234.6K"}, Case{9'999'999, "10000K"},
                          Case{10'000'000, "10M"}, Case{12'345'678, "12.3M"}})
        EXPECT_EQ(PokerScreen::Coins(c.v), c.text) << c.v;
}

TEST(PokerGeometryTest, ChipStacksTakeTheLargestChipsFirst) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PokerScreen::ChipsFor(250, 10, 10), V{"purple"});
    // 1234 is one gold of 1000, two blacks of 100 and three reds of 10; the last 4, less than a
    // red, become one white. The list runs from the smallest chip to the largest.
    EXPECT_EQ(PokerScreen::ChipsFor(1234, 10, 10),
              (V{"white", "red", "red", "red", "black", "black", "gold"}));
    EXPECT_EQ(PokerScreen::ChipsFor(7, 10, 10), V{"white"});
    EXPECT_TRUE(PokerScreen::ChipsFor(0, 10, 10).empty());
    // The last argument limits the height: thousands of golds would be due, and five are kept.
    EXPECT_EQ(PokerScreen::ChipsFor(1'000'000, 1, 5), V(5, "gold"));
    // A big blind that would overflow the chip values still stacks something.
    EXPECT_EQ(PokerScreen::ChipsFor(INT64_MAX, INT64_MAX / 2, 3), V{"gold"});
    // A big blind below 1 counts as 1, which makes a purple worth 25.
    EXPECT_EQ(PokerScreen::ChipsFor(50, -5, 10), (V{"purple", "purple"}));
}

TEST(PokerGeometryTest, TheBuyInOpensAtAHundredBigBlindsWithinTheLimits) {
    StakeDto stake;
    stake.sb = 10, stake.bb = 20, stake.minBuyIn = 400, stake.maxBuyIn = 4000;
    EXPECT_EQ(PokerScreen::OpeningBuyIn(stake, 3000), 2000);
    EXPECT_EQ(PokerScreen::OpeningBuyIn(stake, 1500), 1500);
    // A hundred times this big blind does not fit in 64 bits. The result must be the balance and
    // not a wrapped number.
    stake.bb = INT64_MAX / 10;
    EXPECT_EQ(PokerScreen::OpeningBuyIn(stake, 3000), 3000);
    stake.bb = 0;
    EXPECT_EQ(PokerScreen::OpeningBuyIn(stake, 3000), 400);
}

TEST(PokerGeometryTest, TheSliderMovesInWholeBigBlinds) {
    StakeDto stake;
    stake.bb = 20, stake.minBuyIn = 150, stake.maxBuyIn = 4000;
    EXPECT_EQ(PokerScreen::SliderValue(0.0, stake, 3000), 140);  // the sheet then clamps it to 150
    EXPECT_EQ(PokerScreen::SliderValue(0.5, stake, 3000), 1560);
    // Rounding down alone would give 2,980; close to the end the full balance counts.
    EXPECT_EQ(PokerScreen::SliderValue(0.995, stake, 3000), 3000);
    EXPECT_EQ(PokerScreen::SliderValue(2.0, stake, 3000), 3000);
    // With no big blind there is no step to round to, so the minimum is returned.
    stake.bb = 0;
    EXPECT_EQ(PokerScreen::SliderValue(0.6, stake, 3000), 150);
}

}  // namespace

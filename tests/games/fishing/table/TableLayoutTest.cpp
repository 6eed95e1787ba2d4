/*
 * Pins the geometry of the fishing table: where the sea, its frame and the seats' tags land for
 * given screen sizes. Fit turns a screen, insets and world size into a TableFit, and TagRect then
 * takes that fit to place a tag near a seat, so the tag tests build a fit first. The expected
 * figures are worked out by hand, and a change to a margin or step in the layout shows up here.
 */
#include <gtest/gtest.h>

#include "games/fishing/table/TableLayout.h"

namespace {

using Games::Fishing::TableFit;
using Games::Fishing::TableInsets;
using Games::Fishing::TableLayout;

TEST(TableLayoutTest, TheSeaKeepsItsProportionsInsideTheFrame) {
    // The height decides: 900 less 24 above and below leaves 852, and 852 * 1600 / 900 is 1514.67
    // wide. The width left over is halved, (2000 - 1514.67) / 2 = 242.67.
    const TableFit f = TableLayout::Fit(2000, 900, {}, {1600, 900}, 1, false);
    EXPECT_FALSE(f.rotated);
    EXPECT_FLOAT_EQ(f.frame, 22);
    EXPECT_NEAR(f.fw, 1514.67, 0.01);
    EXPECT_NEAR(f.fh, 852, 0.01);
    EXPECT_NEAR(f.fx, 242.67, 0.01);
    EXPECT_NEAR(f.fy, 24, 0.01);
}

// A key's word is sized by its longest piece; Chinese characters are wider than capitals.
TEST(TableLayoutTest, AWordsLongestPieceCountsLettersNotBytes) {
    struct Case {
        const char* word;
        float letters;
    };
    // Spaces split a word, so "FISH GUIDE" counts the 5 of GUIDE. Four Chinese characters at 1.25
    // make 5, and the last case is a minus sign outside ASCII, which also counts 1.25.
    for (const Case c : {Case{"FISH GUIDE", 5}, Case{"SAME TYPE", 4}, Case{"+100", 4}, Case{"", 0},
                         Case{"同类炸弹", 5}, Case{"锁定", 2.5f}, Case{"−", 1.25f}}) {
        EXPECT_FLOAT_EQ(TableLayout::LongestPiece(c.word), c.letters) << c.word;
    }
}

TEST(TableLayoutTest, ATallScreenTurnsTheStage) {
    struct Case {
        float w, h;
        bool rotated;
    };
    // The stage turns once the height passes 1.05 times the width; at exactly 1050 it stays.
    // Turned, its width sw is the screen's height.
    for (const Case c : {Case{1000, 1050, false}, Case{1000, 1051, true}}) {
        const TableFit f = TableLayout::Fit(c.w, c.h, {}, {1600, 900}, 1, false);
        EXPECT_EQ(f.rotated, c.rotated) << c.h;
        EXPECT_FLOAT_EQ(f.sw, c.rotated ? c.h : c.w);
    }
}

TEST(TableLayoutTest, FrameThicknessFollowsItsWidthAndStyle) {
    EXPECT_FLOAT_EQ(TableLayout::Fit(2000, 900, {}, {1600, 900}, 3, true).frame, 6);
    EXPECT_FLOAT_EQ(TableLayout::Fit(2000, 900, {}, {1600, 900}, 3, false).frame, 66);
    EXPECT_FLOAT_EQ(TableLayout::Fit(2000, 200, {}, {1600, 900}, 1, false).frame, 10);
}

TEST(TableLayoutTest, InsetsBeyondAFifthOrNotNumbersAreIgnored) {
    // Left and right are measured against the width, top and bottom against the height: 210 of
    // 1000 is over a fifth and drops to 0, while 400 of 2000 is exactly a fifth and stays.
    const TableInsets s = TableLayout::Sane({-1, 0.21f * 1000, 0.2f * 2000, NAN}, 2000, 1000);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, 0);
    EXPECT_FLOAT_EQ(s.right, 400);
    EXPECT_EQ(s.bottom, 0);
    EXPECT_FLOAT_EQ(TableLayout::Sane({0, 200, 0, 0}, 2000, 1000).top, 200);
}

TEST(TableLayoutTest, ATurnedStageTakesTheInsetsInItsOwnAxes) {
    const TableFit f =
        TableLayout::Fit(900, 2000, {.left = 5, .top = 40, .right = 7, .bottom = 30}, {1600, 900}, 1, false);
    ASSERT_TRUE(f.rotated);
    // The turned stage's x runs down the screen and its y from right to left, so top and bottom
    // become the x insets, right and left the y insets.
    EXPECT_FLOAT_EQ(f.lo.x, 40);
    EXPECT_FLOAT_EQ(f.lo.y, 7);
    EXPECT_FLOAT_EQ(f.hi.x, 30);
    EXPECT_FLOAT_EQ(f.hi.y, 5);
}

TEST(TableLayoutTest, ATagTriesAlongTheEdgeTowardsTheNearerEnd) {
    const TableFit fit = TableLayout::Fit(1600 + 48, 900 + 48, {}, {1600, 900}, 1, false);
    const auto centreX = [](const Kit::Rect& r) { return r.x + r.width / 2; };
    // Blocks at 300 and 280 push a seat at 300 to 320, the third candidate.
    const Kit::Rect probe = TableLayout::TagRect({{300, 860}, 0}, fit, {}, {}, {});
    EXPECT_FLOAT_EQ(centreX(probe), 300);
    std::vector<Kit::Rect> controls = {{190, probe.y, 12, probe.height}};  // covers x 190..202
    EXPECT_FLOAT_EQ(centreX(TableLayout::TagRect({{300, 860}, 0}, fit, {}, controls, {})), 320);
    // A seat at 1300 goes 1300, 1320, 1280: blocking 1300 alone gives 1320.
    controls = {{1300 - 107 - 5, probe.y, 10, probe.height}};
    EXPECT_FLOAT_EQ(centreX(TableLayout::TagRect({{1300, 860}, 0}, fit, {}, controls, {})), 1320);
}

TEST(TableLayoutTest, TagsStayInsideTheirEdgeAndClearOfCannons) {
    const TableFit fit = TableLayout::Fit(1648, 948, {}, {1600, 900}, 1, false);
    const Kit::Rect corner = TableLayout::TagRect({{0, 860}, 0}, fit, {}, {}, {});
    // The centre stops 119 from either end: 1600 - 119 = 1481 at the far one.
    EXPECT_FLOAT_EQ(corner.x + corner.width / 2, 119);
    const Kit::Rect far = TableLayout::TagRect({{1600, 860}, 0}, fit, {}, {}, {});
    EXPECT_FLOAT_EQ(far.x + far.width / 2, 1481);
    const Kit::Rect side = TableLayout::TagRect({{40, 0}, 90}, fit, {}, {}, {});
    EXPECT_FLOAT_EQ(side.y + side.height / 2, 40);
    // The player's cannon 100 units away: the tag keeps 230 from it.
    const Kit::Rect away = TableLayout::TagRect({{800, 860}, 0}, fit, {}, {}, {{{900, 860}, true}});
    // Clamping the cannon's position into the tag gives the tag's nearest point, so the distance
    // is measured to its edge and not its centre.
    const float nx = std::clamp(900.0f, away.x, away.x + away.width);
    const float ny = std::clamp(860.0f, away.y, away.y + away.height);
    EXPECT_GE(std::hypot(nx - 900, ny - 860), 230);
}

}  // namespace

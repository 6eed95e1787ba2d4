#include <gtest/gtest.h>

#include <algorithm>

#include "games/fishing/table/KeyShapes.h"

namespace {

using Games::Fishing::KeyShapes;
using Vec2 = Kit::Vector2;

float Radius(const std::vector<Vec2>& pts) {
    // The first corner arc starts at (w - r, 0): its x gives r.
    return 100 - pts[0].x;
}

TEST(KeyShapesTest, RoundedShapesTakeTheirCornerRadius) {
    EXPECT_NEAR(Radius(KeyShapes::Points("pill", 100, 64)), 32, 1e-4);
    EXPECT_NEAR(Radius(KeyShapes::Points("rounded", 100, 64)), 14.08, 1e-4);
    EXPECT_EQ(KeyShapes::Points("pill", 100, 64).size(), 36u);
    // Below half a unit the corners are square: four points.
    EXPECT_EQ(KeyShapes::Points("square", 6, 6).size(), 4u);
    EXPECT_EQ(KeyShapes::Points("anything", 10, 10).size(), 4u);
    EXPECT_EQ(KeyShapes::Points("circle", 10, 10).size(), 48u);
}

TEST(KeyShapesTest, TheTabsLeanByTheirSlant) {
    // a = min(0.3 w, 0.375 h) = 24 for 100 x 64.
    const auto tab = KeyShapes::Points("tab", 100, 64);
    EXPECT_FLOAT_EQ(tab[1].x, 76);
    EXPECT_FLOAT_EQ(tab[3].x, 24);
    EXPECT_FLOAT_EQ(KeyShapes::Points("tabL", 100, 64)[2].x, 76);
    EXPECT_FLOAT_EQ(KeyShapes::Points("tabR", 100, 64)[3].x, 24);
}

TEST(KeyShapesTest, AboveKeepsTheUpperPartWithItsCrossings) {
    const auto top = KeyShapes::Above(KeyShapes::Points("diamond", 100, 60), 30);
    // (50, 0), (100, 30) on the line, then the left corner (0, 30): crossings at the line itself.
    ASSERT_GE(top.size(), 3u);
    for (const Vec2 p : top) EXPECT_LE(p.y, 30.0001f);
    const auto half = KeyShapes::Above(KeyShapes::Points("square", 6, 6), 3);
    // The rectangle cut in half: its two top corners and the two crossings.
    ASSERT_EQ(half.size(), 4u);
    EXPECT_FLOAT_EQ(half[2].y, 3);
    EXPECT_FLOAT_EQ(half[2].x, 6);
    EXPECT_FLOAT_EQ(half[3].x, 0);
}

}  // namespace

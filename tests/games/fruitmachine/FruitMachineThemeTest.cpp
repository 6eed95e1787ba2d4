/*
 * Checks how a theme record is turned into pictures, which picture each symbol and tile gets, and
 * that preparing the pictures step by step gives the same result as reading the record in one go.
 * Current holds a theme shared by the whole process, so the last test resets it before running the
 * preparation steps. Pictures are compared either by handle, which shows sharing, or pixel by
 * pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Texture.h"

namespace {

using namespace Games::FruitMachine;

TEST(FruitMachineThemeTest, TheRecordNamesPaintedArtOrPackagedPictures) {
    EXPECT_FALSE(FruitMachineTheme::FromJson("not json"));
    EXPECT_FALSE(FruitMachineTheme::FromJson(R"({"pictures": [1, 2]})"));
    // One bad entry does not spoil the record. A missing resource, unknown painted art or an
    // absent key leaves just that picture empty, and a key that names no picture is ignored.
    const auto theme =
        FruitMachineTheme::FromJson(R"({"pictures": {"apple": "painted:apple", "bell": "Nowhere/bell",
                                                      "seven": "painted:no-such-art", "sizeless": "x"}})");
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->apple);
    EXPECT_EQ(theme->apple->Width(), 128);
    EXPECT_FALSE(theme->bell);
    EXPECT_FALSE(theme->seven);
    EXPECT_FALSE(theme->orange);
}

TEST(FruitMachineThemeTest, ThePackagedThemeHasEveryPictureButTheBarTile) {
    const auto& theme = FruitMachineTheme::Current();
    ASSERT_TRUE(theme);
    EXPECT_FALSE(theme->barTile);
    for (const auto* tex : {&theme->apple, &theme->luckyLeft, &theme->cabinetBackground, &theme->goldFrame,
                            &theme->sunburst, &theme->goldButton, &theme->continueButton, &theme->arrowRight})
        EXPECT_TRUE(*tex);
    // The same painting is shared, not painted again.
    EXPECT_EQ(theme->tile, FruitMachineTheme::Painted().tile);
}

TEST(FruitMachineThemeTest, LookupsPickTheSymbolsAndLuckySides) {
    const FruitMachineTheme theme = FruitMachineTheme::Painted();
    EXPECT_EQ(theme.Symbol(FruitSymbol::Bar, 3), theme.bar);
    EXPECT_EQ(theme.TileSymbol(FruitSymbol::Bar, 3), theme.bar);
    // The Lucky picture depends on the tile: 11 gets the right one and 12 the left one. A symbol
    // value outside the enum, further down, is treated like Lucky.
    EXPECT_EQ(theme.Symbol(FruitSymbol::Lucky, 11), theme.luckyRight);
    EXPECT_EQ(theme.Symbol(FruitSymbol::Lucky, 12), theme.luckyLeft);
    EXPECT_EQ(theme.Symbol(static_cast<FruitSymbol>(40), 2), theme.luckyRight);
    FruitMachineTheme withBarTile = theme;
    withBarTile.barTile = theme.plate;
    // A theme's bar tile replaces the bar picture on tiles only. Without one, as above, TileSymbol
    // falls back to the plain bar.
    EXPECT_EQ(withBarTile.TileSymbol(FruitSymbol::Bar, 2), theme.plate);
    EXPECT_EQ(withBarTile.TileSymbol(FruitSymbol::Apple, 2), theme.apple);
    EXPECT_EQ(FruitMachineTheme::TileTint(FruitSymbol::Watermelon), (Kit::Color{0.66f, 0.96f, 0.62f, 1}));
    EXPECT_EQ(FruitMachineTheme::TileTint(FruitSymbol::Lucky), Kit::Color::White());
}

TEST(FruitMachineThemeTest, PicturesMadeAheadAreThePicturesMadeAtOnce) {
    // Without this, a theme cached by an earlier test would be compared and the steps would prove
    // nothing.
    FruitMachineTheme::Reset();  // not yet read in this process
    for (const auto& step : FruitMachineTheme::PreparationSteps()) step();
    const auto& ahead = FruitMachineTheme::Current();
    const auto text = Kit::Resources::LoadText(FruitMachineTheme::ResourcePath);
    ASSERT_TRUE(ahead && text);
    const auto atOnce = FruitMachineTheme::FromJson(*text);
    ASSERT_TRUE(atOnce);
    const auto same = [](const FruitMachineTheme::Tex& a, const FruitMachineTheme::Tex& b) {
        // Two missing pictures count as equal, and the check also keeps the lines below from
        // following a null handle.
        if (!a || !b) return !a && !b;
        // The sizes are compared as well because two pictures of different shape can have the same
        // number of pixels.
        return a->Width() == b->Width() && a->Height() == b->Height() &&
               std::equal(a->Pixels().begin(), a->Pixels().end(), b->Pixels().begin(), b->Pixels().end());
    };
// The list macro applies this to each texture it names, so a picture added to the list is compared
// without a change here. The name is printed on failure.
#define FRUIT_THEME_SAME(name) EXPECT_TRUE(same(ahead->name, atOnce->name)) << #name;
    FRUIT_THEME_TEXTURES(FRUIT_THEME_SAME)
#undef FRUIT_THEME_SAME
    EXPECT_NE(ahead->apple, nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "kit/gfx/Texture.h"

namespace {

using namespace Games::FruitMachine;

TEST(FruitMachineThemeTest, TheRecordNamesPaintedArtOrPackagedPictures) {
    EXPECT_FALSE(FruitMachineTheme::FromJson("not json"));
    EXPECT_FALSE(FruitMachineTheme::FromJson(R"({"pictures": [1, 2]})"));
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
    EXPECT_EQ(theme.Symbol(FruitSymbol::Lucky, 11), theme.luckyRight);
    EXPECT_EQ(theme.Symbol(FruitSymbol::Lucky, 12), theme.luckyLeft);
    EXPECT_EQ(theme.Symbol(static_cast<FruitSymbol>(40), 2), theme.luckyRight);
    FruitMachineTheme withBarTile = theme;
    withBarTile.barTile = theme.plate;
    EXPECT_EQ(withBarTile.TileSymbol(FruitSymbol::Bar, 2), theme.plate);
    EXPECT_EQ(withBarTile.TileSymbol(FruitSymbol::Apple, 2), theme.apple);
    EXPECT_EQ(FruitMachineTheme::TileTint(FruitSymbol::Watermelon), (Kit::Color{0.66f, 0.96f, 0.62f, 1}));
    EXPECT_EQ(FruitMachineTheme::TileTint(FruitSymbol::Lucky), Kit::Color::White());
}

}  // namespace

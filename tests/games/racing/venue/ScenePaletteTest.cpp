/*
 * Checks two small colour tables kept as textures, 32 x 2 texels for the scene and 32 x 5 for the
 * crowd. The tests read bytes back from the built images and compare them with literal colours,
 * then check the coordinates and colours looked up by index. The tables treat an index past their
 * end differently: the scene palette clamps it, while the crowd palette wraps it within its row.
 */
#include <gtest/gtest.h>

#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/ScenePalette.h"

namespace {

using namespace Games::HorseRacing;

// Widens the red, green, blue and alpha bytes to int so they compare directly with the int
// literals in the tables below.
std::array<int, 4> Texel(const Kit::Image& image, int x, int y) {
    const uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(ScenePaletteTest, TexelsHoldTheNamedColours) {
    const Kit::Image texels = ScenePalette::Build();
    ASSERT_EQ(texels.width, 32);
    ASSERT_EQ(texels.height, 2);
    const struct {
        int index;
        std::array<int, 4> rgba;
    } cases[] = {
        {ScenePalette::RailWhite, {232, 232, 226, 255}},   {ScenePalette::Bark, {78, 58, 42, 255}},
        {ScenePalette::Leaf0 + 7, {46, 72, 38, 255}},      {ScenePalette::Bush0 + 3, {78, 108, 56, 255}},
        {ScenePalette::FlowerPurple, {138, 98, 170, 255}}, {ScenePalette::PaddingGreen, {30, 66, 48, 255}},
        {ScenePalette::TarmacGrey, {70, 72, 76, 255}},     {ScenePalette::Warning, {230, 190, 30, 255}},
    };
    for (const auto& c : cases) {
        // Indices fill the first row of 32 before the second, so index 39 would be read at x 7, y
        // 1.
        EXPECT_EQ(Texel(texels, c.index % 32, c.index / 32), c.rgba) << c.index;
        const Kit::Color colour = ScenePalette::ColourAt(c.index);
        EXPECT_FLOAT_EQ(colour.r, c.rgba[0] / 255.0f);
    }
    // No texel is left magenta: every one of the 64 has its colour.
    for (int i = 0; i < 64; ++i)
        EXPECT_NE(Texel(texels, i % 32, i / 32), (std::array<int, 4>{255, 0, 255, 255}));
}

TEST(ScenePaletteTest, CoordinatesAreTexelCentresWithClampedIndices) {
    // Half a texel is added before dividing by the size: 0.5 / 32 = 0.015625 and 0.5 / 2 = 0.25.
    // Index 63 is x 31, y 1, giving 31.5 / 32 = 0.984375 and 1.5 / 2 = 0.75.
    EXPECT_EQ(ScenePalette::Uv(0), (Kit::Vector2{0.015625f, 0.25f}));
    EXPECT_EQ(ScenePalette::Uv(63), (Kit::Vector2{0.984375f, 0.75f}));
    EXPECT_EQ(ScenePalette::Uv(-5), ScenePalette::Uv(0));
    EXPECT_EQ(ScenePalette::Uv(100), ScenePalette::Uv(63));
    EXPECT_EQ(ScenePalette::ColourAt(99), ScenePalette::ColourAt(63));
}

// Neighbouring texels hold unrelated colours, so blending them, or averaging them into mipmaps,
// would show colours that are not in the palette.
TEST(ScenePaletteTest, TheTextureIsPointFilteredAndMadeOnce) {
    const auto& texture = ScenePalette::Texture();
    EXPECT_EQ(texture->Name(), "ScenePalette");
    EXPECT_EQ(texture->Filter(), Kit::Gfx::FilterMode::Point);
    EXPECT_EQ(texture->Wrap(), Kit::Gfx::WrapMode::Clamp);
    EXPECT_FALSE(texture->HasMipmaps());
    EXPECT_EQ(texture->GetPixel(9, 0), (std::array<uint8_t, 4>{140, 38, 36, 255}));
    EXPECT_EQ(ScenePalette::Texture().get(), texture.get());
}

TEST(CrowdPaletteTest, RowsRepeatTheirColoursAcrossTheTexture) {
    const Kit::Image texels = CrowdPalette::Build();
    ASSERT_EQ(texels.width, 32);
    ASSERT_EQ(texels.height, 5);
    EXPECT_EQ(Texel(texels, 0, 0), (std::array<int, 4>{247, 219, 196, 255}));
    EXPECT_EQ(Texel(texels, 8, 0), Texel(texels, 0, 0));                      // skin repeats after 8
    EXPECT_EQ(Texel(texels, 13, 1), (std::array<int, 4>{112, 78, 46, 255}));  // hair 13 is hair 3
    // Column 23 is the last of this row's 24 colours, and column 24 starts again at colour 0.
    EXPECT_EQ(Texel(texels, 23, 2), (std::array<int, 4>{128, 28, 36, 255}));
    EXPECT_EQ(Texel(texels, 24, 2), Texel(texels, 0, 2));
    EXPECT_EQ(Texel(texels, 11, 3), (std::array<int, 4>{120, 60, 54, 255}));
    EXPECT_EQ(Texel(texels, 31, 4), (std::array<int, 4>{100, 100, 104, 255}));
    EXPECT_EQ(CrowdPalette::Texture()->Filter(), Kit::Gfx::FilterMode::Point);
}

TEST(CrowdPaletteTest, CountsAndCoordinates) {
    const int counts[] = {8, 10, 24, 12, 8};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(CrowdPalette::Count(static_cast<PaletteRow>(r)), counts[r]);
    // A row number past the last still yields a count instead of reading beyond the five rows.
    EXPECT_EQ(CrowdPalette::Count(static_cast<PaletteRow>(9)), 8);
    EXPECT_EQ(CrowdPalette::Uv(PaletteRow::Hair, 13), CrowdPalette::Uv(PaletteRow::Hair, 3));
    // Hair is row 1 of 5, so colour 3 sits at 3.5 / 32 = 0.109375 across and 1.5 / 5 = 0.3 down
    // the coordinate range.
    EXPECT_FLOAT_EQ(CrowdPalette::Uv(PaletteRow::Hair, 3).x, 0.109375f);
    EXPECT_FLOAT_EQ(CrowdPalette::Uv(PaletteRow::Hair, 3).y, 0.3f);
    EXPECT_EQ(CrowdPalette::Uv(static_cast<PaletteRow>(-1), 2), CrowdPalette::Uv(PaletteRow::Accessory, 2));
    EXPECT_EQ(CrowdPalette::ColourAt(PaletteRow::Top, 25), CrowdPalette::ColourAt(PaletteRow::Top, 1));
}

}  // namespace

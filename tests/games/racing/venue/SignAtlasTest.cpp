/*
 * Checks an atlas of painted signs, 1024 x 640 pixels split into two columns and ten rows of 512 x
 * 64 cells. A sign's place in the list decides its cell, and its exact text is the key that finds
 * that place. The pixel tests go through CellPixel, which turns a cell index and a position inside
 * the cell into an atlas position, so they can speak of frame, background and letters in cell
 * coordinates.
 */
#include <gtest/gtest.h>

#include <set>

#include "games/racing/venue/GeneratedTexture.h"
#include "games/racing/venue/SignAtlas.h"

namespace {

using namespace Games::HorseRacing;

// Even indices lie in the left column and odd ones in the right: cell 11 starts at x 512, y 64 * 5
// = 320.
std::array<int, 4> CellPixel(const Kit::Image& atlas, int index, int x, int y) {
    const uint8_t* p = atlas.Pixel(512 * (index % 2) + x, 64 * (index / 2) + y);
    return {p[0], p[1], p[2], p[3]};
}

std::array<int, 4> Bytes(Kit::Color c) {
    return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
}

// The first and last cell columns holding the foreground colour (-1 when none).
std::pair<int, int> InkColumns(const Kit::Image& atlas, int index, Kit::Color foreground) {
    int first = -1, last = -1;
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 64; ++y)
            if (CellPixel(atlas, index, x, y) == Bytes(foreground)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(SignAtlasTest, SignsAreFoundByTheirExactText) {
    EXPECT_EQ(SignAtlas::IndexOf("FINISH"), 6);
    EXPECT_EQ(SignAtlas::IndexOf("finish"), -1);
    EXPECT_EQ(SignAtlas::IndexOf("GRANDSTAND"), 8);
    EXPECT_EQ(SignAtlas::IndexOf("RUN THE NIGHT"), 19);
    EXPECT_EQ(SignAtlas::IndexOf(""), -1);
    const Kit::Rect cell = SignAtlas::CellFor(19);
    // Cell 19 is column 1 of 2 and row 9 of 10, so its normalised corner is 1 / 2 and 9 / 10.
    EXPECT_FLOAT_EQ(cell.x, 0.5f);
    EXPECT_FLOAT_EQ(cell.y, 0.9f);
    EXPECT_FLOAT_EQ(cell.width, 0.5f);
    EXPECT_FLOAT_EQ(cell.height, 0.1f);
}

TEST(SignAtlasTest, SponsorNamesFitACellAndAreUnique) {
    std::set<std::string> names;
    for (int i = 0; i < SignAtlas::SponsorCount; ++i) {
        const std::string& text = SignAtlas::Signs()[static_cast<size_t>(i)].Text;
        EXPECT_GE(text.size(), 10u) << text;
        EXPECT_LE(text.size(), 14u) << text;
        // A space has no glyph and GlyphRows returns null for it, so it is allowed separately;
        // another character without a glyph fails here.
        for (char c : text) EXPECT_TRUE(c == ' ' || SignAtlas::GlyphRows(c)) << text;
        // Two sponsors with the same text would fail here as well, since one text can give back
        // one index only.
        EXPECT_EQ(SignAtlas::IndexOf(text), i) << text;
        names.insert(text);
    }
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(SignAtlas::GlyphRows(' '), nullptr);
    EXPECT_EQ(SignAtlas::GlyphRows('a'), nullptr);
    // A glyph row is a bit pattern five columns wide: 31 is binary 11111, a full bar in row 3.
    EXPECT_EQ((*SignAtlas::GlyphRows('-'))[3], 31);
}

TEST(SignAtlasTest, TextIsCentredInTheFramedCell) {
    const Kit::Image atlas = SignAtlas::Build();
    ASSERT_EQ(atlas.width, 1024);
    ASSERT_EQ(atlas.height, 640);
    const auto& signs = SignAtlas::Signs();
    const auto& winners = signs[10];
    // The ink leaves 7 columns free on the left and 511 - 504 = 7 on the right, which is what
    // centred means here.
    EXPECT_EQ(InkColumns(atlas, 10, winners.Foreground), (std::pair{7, 504}));
    EXPECT_EQ(InkColumns(atlas, 11, signs[11].Foreground).first, 187);
    // Frame: the blend of the two colours round the edge, the background inside.
    const Kit::Color border = winners.Background + (winners.Foreground - winners.Background) * 0.55f;
    EXPECT_EQ(CellPixel(atlas, 10, 0, 0), Bytes(border));
    EXPECT_EQ(CellPixel(atlas, 10, 511, 63), Bytes(border));
    // The frame is four pixels thick: column 3 still belongs to it and column 4 is background.
    EXPECT_EQ(CellPixel(atlas, 10, 3, 30), Bytes(border));
    EXPECT_EQ(CellPixel(atlas, 10, 4, 30), Bytes(winners.Background));
    EXPECT_EQ(CellPixel(atlas, 10, 300, 59), Bytes(winners.Background));
    // "W" of WINNERS: glyph row 0 (17 = columns 0 and 4) fills cell rows 47..52.
    EXPECT_EQ(CellPixel(atlas, 10, 7, 52), Bytes(winners.Foreground));
    EXPECT_EQ(CellPixel(atlas, 10, 7, 47), Bytes(winners.Foreground));
    EXPECT_EQ(CellPixel(atlas, 10, 7, 53), Bytes(winners.Background));
    // Each glyph column is six pixels wide, so column 0 covers x 7..12, x 13 falls in the empty
    // column 1, and column 4 starts at 7 + 4 * 6 = 31.
    EXPECT_EQ(CellPixel(atlas, 10, 13, 50), Bytes(winners.Background));
    EXPECT_EQ(CellPixel(atlas, 10, 31, 50), Bytes(winners.Foreground));
    // The glyphs' lowest row sits at cell rows 11..16.
    EXPECT_EQ(CellPixel(atlas, 10, 7, 11), Bytes(winners.Foreground));
    EXPECT_EQ(CellPixel(atlas, 10, 13, 11), Bytes(winners.Background));
    EXPECT_EQ(CellPixel(atlas, 10, 7, 10), Bytes(winners.Background));
}

TEST(SignAtlasTest, BlankAndOverlongTextsStayInTheirCell) {
    Kit::Image atlas = SignAtlas::Build();
    const SignAtlas::Sign blank{"      ", SignAtlas::C(0.2f, 0.3f, 0.4f), SignAtlas::C(1, 1, 1)};
    // Cell 4 already carries a sign from Build, so this also shows that drawing repaints the
    // background over the old letters.
    SignAtlas::DrawCell(atlas, 4, blank);
    for (int x = 4; x < 508; x += 3)
        for (int y = 4; y < 60; y += 3) ASSERT_EQ(CellPixel(atlas, 4, x, y), Bytes(blank.Background));

    const Kit::Image untouched = SignAtlas::Build();
    const SignAtlas::Sign longText{"MMMMMMMMMMMMMMMMMM", SignAtlas::C(0, 0, 0), SignAtlas::C(1, 0, 0)};
    SignAtlas::DrawCell(atlas, 2, longText);
    // At six pixels a column and six columns a letter, 18 letters need (18 * 6 - 1) * 6 = 642
    // pixels, more than the 512 of the cell. The ink must be cut at both edges.
    EXPECT_EQ(InkColumns(atlas, 2, longText.Foreground), (std::pair{0, 511}));
    // Cell 3 is the right-hand neighbour of cell 2, so letters running over would show first in
    // its column 0.
    for (int y = 0; y < 64; ++y) ASSERT_EQ(CellPixel(atlas, 3, 0, y), CellPixel(untouched, 3, 0, y));
}

TEST(SignAtlasTest, TheAtlasTextureIsMadeOnce) {
    const auto& atlas = SignAtlas::Atlas();
    EXPECT_EQ(atlas->Name(), "SignAtlas");
    EXPECT_EQ(atlas->Width(), 1024);
    EXPECT_EQ(atlas->Height(), 640);
    EXPECT_TRUE(atlas->HasMipmaps());
    EXPECT_EQ(atlas->Wrap(), Kit::Gfx::WrapMode::Clamp);
    EXPECT_EQ(atlas->AnisoLevel(), 4);
    EXPECT_EQ(SignAtlas::Atlas().get(), atlas.get());
}

}  // namespace

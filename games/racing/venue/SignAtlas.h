#pragma once
// The sign atlas: one 1024 x 640 texture drawn in code holding every sign text of the venues in
// a built-in 5 x 7 pixel font, two columns by ten rows of 512 x 64 cells (row 0 at v = 0). The first
// six signs are sponsor boards; sign panels show one cell each.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Rect.h"

namespace Games::HorseRacing {

class SignAtlas {
public:
    static constexpr int CellWidth = 512;
    static constexpr int CellHeight = 64;
    static constexpr int Columns = 2;
    static constexpr int Rows = 10;
    static constexpr int SponsorCount = 6;

    struct Sign {
        std::string Text;
        Kit::Color Background;
        Kit::Color Foreground;
    };

    static const std::array<Sign, Columns * Rows>& Signs();
    // The seven rows of a character's glyph, top first, bit 4 the leftmost column; nullptr when
    // the character has none (the space included).
    static const std::array<uint8_t, 7>* GlyphRows(char c);

    static const std::shared_ptr<Kit::Gfx::Texture>& Atlas();
    // The atlas's pixels.
    static Kit::Image Build();
    // Draws one sign into its cell of an atlas-sized image: frame, background and centred text
    // (left-aligned and cut off at the cell's edge when longer than 14 characters).
    static void DrawCell(Kit::Image& atlas, int index, const Sign& sign);
    // The first sign with exactly this text (case-sensitive), else -1.
    static int IndexOf(std::string_view text);
    // The sign's cell in texture coordinates.
    static Kit::Rect CellFor(int index);
    static constexpr Kit::Color C(float r, float g, float b) { return {r, g, b, 1}; }

    static void Reset();
};

}  // namespace Games::HorseRacing

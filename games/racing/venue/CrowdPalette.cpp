/*
 * Colour tables for people in the venue, baked into a small texture that is addressed by row and
 * index. RowColours picks the table, and ColourAt and Uv wrap an index in the same way. Build
 * writes ColourAt into each column, so the texel at Uv(row, i) holds ColourAt(row, i). Texture
 * bakes on demand into g_texture, and Reset empties that slot so that the next call bakes again.
 */
#include "games/racing/venue/CrowdPalette.h"

#include <array>
#include <span>

#include "games/racing/venue/GeneratedTexture.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A table may hold at most 32 colours, the texture's column count: Uv points at the column of the
// wrapped index, so a later colour would have no texel.
constexpr Rgb kSkin[] = {{247, 219, 196}, {240, 200, 168}, {226, 175, 138}, {205, 150, 112},
                         {172, 118, 84},  {139, 94, 66},   {104, 70, 50},   {78, 52, 38}};
constexpr Rgb kHair[] = {{24, 20, 18},   {48, 34, 24},    {78, 54, 34},    {112, 78, 46},   {150, 108, 62},
                         {196, 158, 96}, {214, 190, 140}, {130, 130, 128}, {190, 190, 188}, {120, 52, 32}};
constexpr Rgb kTop[] = {{232, 232, 228}, {60, 64, 72},    {34, 36, 42},    {48, 82, 128},   {86, 120, 160},
                        {150, 40, 44},   {184, 80, 70},   {54, 100, 70},   {110, 140, 100}, {214, 182, 76},
                        {196, 140, 70},  {120, 86, 120},  {160, 130, 150}, {176, 160, 130}, {110, 100, 90},
                        {40, 56, 90},    {210, 120, 130}, {70, 130, 140},  {240, 220, 190}, {90, 60, 40},
                        {180, 190, 200}, {100, 110, 120}, {220, 200, 60},  {128, 28, 36}};
constexpr Rgb kBottom[] = {{46, 52, 70},    {34, 36, 40}, {80, 84, 92},    {118, 100, 78},
                           {150, 130, 100}, {60, 70, 96}, {26, 28, 32},    {96, 76, 58},
                           {176, 168, 150}, {70, 82, 70}, {100, 100, 106}, {120, 60, 54}};
constexpr Rgb kAccessory[] = {{30, 30, 32},  {70, 54, 40},    {210, 210, 206}, {150, 40, 44},
                              {48, 82, 128}, {184, 160, 110}, {40, 70, 52},    {100, 100, 104}};

std::shared_ptr<Kit::Gfx::Texture> g_texture;

// Used for both the colour and the v coordinate, so a stray value such as 7 gives row 4 in both
// and v stays at 0.9.
int RowIndex(PaletteRow row) {
    const int r = static_cast<int>(row);
    return r >= 0 && r <= 3 ? r : 4;
}

std::span<const Rgb> RowColours(PaletteRow row) {
    switch (RowIndex(row)) {
        case 0:
            return kSkin;
        case 1:
            return kHair;
        case 2:
            return kTop;
        case 3:
            return kBottom;
        default:
            return kAccessory;
    }
}

// The remainder in C++ takes the sign of the dividend: -1 % 8 is -1, which becomes 7 here and is a
// valid array index.
int Wrapped(int index, int count) {
    const int m = index % count;
    return m < 0 ? m + count : m;
}

}  // namespace

int CrowdPalette::Count(PaletteRow row) { return static_cast<int>(RowColours(row).size()); }

Kit::Color CrowdPalette::ColourAt(PaletteRow row, int index) {
    const auto colours = RowColours(row);
    const Rgb c = colours[static_cast<size_t>(Wrapped(index, static_cast<int>(colours.size())))];
    return C(c.r, c.g, c.b);
}

Kit::Vector2 CrowdPalette::Uv(PaletteRow row, int index) {
    // 0.03125 is 1 / 32 and must follow Columns. Hair has 10 colours, so index 12 wraps to 2 and
    // gives u = 2.5 / 32 = 0.078 and v = 1.5 / 5 = 0.3.
    return {(static_cast<float>(Wrapped(index, Count(row))) + 0.5f) * 0.03125f,
            (static_cast<float>(RowIndex(row)) + 0.5f) / Rows};
}

Kit::Image CrowdPalette::Build() {
    Kit::Image image = BlankImage(Columns, Rows);
    for (int r = 0; r < Rows; ++r)
        for (int i = 0; i < Columns; ++i) PutPixel(image, i, r, ColourAt(static_cast<PaletteRow>(r), i));
    return image;
}

const std::shared_ptr<Kit::Gfx::Texture>& CrowdPalette::Texture() {
    return CachedTexture(g_texture, [] {
        // Point filtering keeps neighbouring colours, which are unrelated, from blending.
        return Kit::Gfx::Texture::FromImage(Build(), {.filter = Kit::Gfx::FilterMode::Point,
                                                      .wrap = Kit::Gfx::WrapMode::Clamp,
                                                      .name = "CrowdPalette"});
    });
}

void CrowdPalette::Reset() { g_texture.reset(); }

KIT_STATIC_RESET(CrowdPalette::Reset)

}  // namespace Games::HorseRacing

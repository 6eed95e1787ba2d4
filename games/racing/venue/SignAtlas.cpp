/*
 * Draws the sign texts into one image, pixel by pixel, from bit-pattern glyphs. Build walks the
 * table from Signs and has DrawCell paint each entry into the cell of the same index, and Atlas
 * turns that image into the shared texture. Users go the other way: IndexOf finds a text's index,
 * and CellFor turns an index into texture coordinates. A sign's place in the table therefore
 * decides its place in the texture.
 */
#include "games/racing/venue/SignAtlas.h"

#include "games/racing/venue/GeneratedTexture.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

using Glyph = std::array<uint8_t, 7>;

std::shared_ptr<Kit::Gfx::Texture> g_atlas;

constexpr int kAdvance = 36;  // a 5-column glyph at 6 pixels a glyph pixel, then a 6-pixel gap
constexpr int kGlyphPixel = 6;
// The 512-pixel cell plus the empty 6-pixel gap behind the last glyph, which may hang over the
// edge. Counting that gap puts the visible text exactly in the middle.
constexpr int kTextSpan = 518;

// d must be 0 to 9. The table is static, so the returned pointer stays valid.
const Glyph* DigitGlyph(int d) {
    static constexpr Glyph kDigits[10] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},  {14, 17, 1, 2, 4, 8, 31},
        {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14},
        {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},   {14, 17, 17, 14, 17, 17, 14},
        {14, 17, 17, 15, 1, 2, 12},
    };
    return &kDigits[d];
}

const Glyph* LetterGlyph(int l) {
    static constexpr Glyph kLetters[26] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 27, 17}, {17, 17, 10, 4, 10, 17, 17},
        {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31},
    };
    return &kLetters[l];
}

}  // namespace

void SignAtlas::DrawCell(Kit::Image& image, int index, const Sign& sign) {
    const int x0 = SignAtlas::CellWidth * (index % SignAtlas::Columns);
    const int y0 = SignAtlas::CellHeight * (index / SignAtlas::Columns);
    // The frame colour lies 55% of the way from background to text: 0.95 and 0.1 give 0.4825.
    const Kit::Color border = sign.Background + (sign.Foreground - sign.Background) * 0.55f;
    for (int y = 0; y < SignAtlas::CellHeight; ++y)
        for (int x = 0; x < SignAtlas::CellWidth; ++x) {
            // The frame is 4 pixels wide, so the inside runs from 4 to 507 across and from 4 to 59
            // up. Every pixel of the cell is written, so drawing again replaces the former sign
            // completely.
            const bool inner =
                x >= 4 && x <= SignAtlas::CellWidth - 5 && y >= 4 && y <= SignAtlas::CellHeight - 5;
            PutPixel(image, x0 + x, y0 + y, inner ? sign.Background : border);
        }
    const int n = static_cast<int>(sign.Text.size());
    // FINISH has 6 characters, 216 pixels with gaps, so it starts at (518 - 216) / 2 = 151 and its
    // last glyph ends 151 pixels before the right edge. Fourteen characters take 504 and start at
    // 7; fifteen would take 540 and start at 0.
    const int start = kAdvance * n <= kTextSpan ? (kTextSpan - kAdvance * n) / 2 : 0;
    for (int i = 0; i < n; ++i) {
        const Glyph* glyph = SignAtlas::GlyphRows(sign.Text[static_cast<size_t>(i)]);
        // A character without a glyph draws nothing but still takes its 36 pixels, because i goes
        // on counting.
        if (!glyph) continue;
        const int left = start + i * kAdvance;
        for (int r = 0; r < 7; ++r)
            for (int j = 0; j < 5; ++j) {
                // The shift binds tighter than the &, so column j tests bit 4 - j.
                if (((*glyph)[static_cast<size_t>(r)] >> (4 - j) & 1) == 0) continue;
                // Higher y is higher on the sign, so glyph row 0 covers 47 to 52 and row 6 covers
                // 11 to 16, leaving 11 pixels free above and below. The px test stops a long text
                // at the cell's edge, where it would otherwise run into the next cell.
                for (int py = 47 - kGlyphPixel * r; py <= 52 - kGlyphPixel * r; ++py)
                    for (int px = left + kGlyphPixel * j; px < left + kGlyphPixel * (j + 1); ++px)
                        if (px >= 0 && px < SignAtlas::CellWidth)
                            PutPixel(image, x0 + px, y0 + py, sign.Foreground);
            }
    }
}

// The index here is the cell number, so inserting or moving an entry shifts cells, and the first
// SponsorCount entries must stay the sponsors.
const std::array<SignAtlas::Sign, SignAtlas::Columns * SignAtlas::Rows>& SignAtlas::Signs() {
    // The first six are the venue's (invented) sponsors, each name unique.
    static const std::array<Sign, Columns* Rows> kSigns = {{
        {"ORVALE MEADOWS", C(0.1f, 0.22f, 0.45f), C(0.95f, 0.95f, 0.95f)},
        {"TALLOWBY OATS", C(0.92f, 0.93f, 0.9f), C(0.12f, 0.35f, 0.55f)},
        {"MERROWIND TEA", C(0.22f, 0.4f, 0.2f), C(0.96f, 0.92f, 0.7f)},
        {"QUILLON SADDLE", C(0.12f, 0.12f, 0.14f), C(0.85f, 0.15f, 0.15f)},
        {"VARNHOLT ALES", C(0.45f, 0.12f, 0.14f), C(0.95f, 0.9f, 0.78f)},
        {"ELDERWICK HAY", C(0.88f, 0.9f, 0.93f), C(0.1f, 0.2f, 0.45f)},
        {"FINISH", C(0.95f, 0.95f, 0.95f), C(0.1f, 0.1f, 0.12f)},
        {"START", C(0.95f, 0.95f, 0.95f), C(0.1f, 0.1f, 0.12f)},
        {"GRANDSTAND", C(0.12f, 0.25f, 0.2f), C(0.95f, 0.95f, 0.92f)},
        {"PADDOCK", C(0.12f, 0.25f, 0.2f), C(0.95f, 0.95f, 0.92f)},
        {"WINNERS CIRCLE", C(0.15f, 0.15f, 0.3f), C(0.96f, 0.8f, 0.3f)},
        {"TOTE", C(0.05f, 0.05f, 0.07f), C(0.95f, 0.75f, 0.15f)},
        {"FIRST AID", C(0.9f, 0.92f, 0.9f), C(0.75f, 0.12f, 0.12f)},
        {"RACE DAY", C(0.05f, 0.05f, 0.07f), C(0.3f, 0.85f, 0.35f)},
        {"TICKETS", C(0.2f, 0.2f, 0.24f), C(0.95f, 0.95f, 0.95f)},
        {"TURF CLUB", C(0.1f, 0.3f, 0.22f), C(0.92f, 0.85f, 0.55f)},
        {"DOG TRACK", C(0.05f, 0.09f, 0.16f), C(0.31f, 0.78f, 1)},
        {"NIGHT RACE", C(0.06f, 0.06f, 0.09f), C(0.96f, 0.72f, 0.24f)},
        {"GREYHOUNDS", C(0.1f, 0.16f, 0.26f), C(0.94f, 0.95f, 0.97f)},
        {"RUN THE NIGHT", C(0.45f, 0.1f, 0.12f), C(0.96f, 0.92f, 0.85f)},
    }};
    return kSigns;
}

const std::array<uint8_t, 7>* SignAtlas::GlyphRows(char c) {
    if (c >= '0' && c <= '9') return DigitGlyph(c - '0');
    if (c >= 'A' && c <= 'Z') return LetterGlyph(c - 'A');
    if (c == '-') {
        static constexpr Glyph kHyphen = {0, 0, 0, 31, 0, 0, 0};
        return &kHyphen;
    }
    // Lower-case letters end up here too, so DrawCell leaves a blank for them.
    return nullptr;
}

Kit::Image SignAtlas::Build() {
    Kit::Image image = BlankImage(CellWidth * Columns, CellHeight * Rows);
    const auto& signs = Signs();
    for (int i = 0; i < Columns * Rows; ++i) DrawCell(image, i, signs[static_cast<size_t>(i)]);
    return image;
}

const std::shared_ptr<Kit::Gfx::Texture>& SignAtlas::Atlas() {
    return CachedTexture(g_atlas, [] {
        // Mipmaps and anisotropic filtering keep the lettering steady on boards seen small or at a
        // slant.
        return Kit::Gfx::Texture::FromImage(Build(), {.mipmaps = true,
                                                      .filter = Kit::Gfx::FilterMode::Bilinear,
                                                      .wrap = Kit::Gfx::WrapMode::Clamp,
                                                      .anisoLevel = 4,
                                                      .name = "SignAtlas"});
    });
}

int SignAtlas::IndexOf(std::string_view text) {
    const auto& signs = Signs();
    for (size_t i = 0; i < signs.size(); ++i)
        if (signs[i].Text == text) return static_cast<int>(i);
    return -1;
}

Kit::Rect SignAtlas::CellFor(int index) {
    // Index 15 gives the cell at (0.5, 0.7). The factors are also written out in
    // SceneMeshes::AddSignPanel, so both places must change with Columns or Rows.
    return {static_cast<float>(index % Columns) * 0.5f, static_cast<float>(index / Columns) / 10.0f, 0.5f,
            0.1f};
}

void SignAtlas::Reset() { g_atlas.reset(); }

KIT_STATIC_RESET(SignAtlas::Reset)

}  // namespace Games::HorseRacing

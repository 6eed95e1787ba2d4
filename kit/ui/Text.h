#pragma once
// Text: fonts found through fontconfig (a Latin UI font, a Simplified Chinese font and, per
// character, any installed font that has the character), shaping by HarfBuzz, line breaking
// (at spaces and between CJK characters), measuring, and the glyph atlas the renderer samples.
//
//   TextLayoutResult r = TextEngine::Layout("Hello 你好", style, 200);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Style.h"

namespace Kit::Gfx {
class Texture;
}

namespace Kit::UI {

struct TextStyle {
    std::string family;  // empty: the UI font
    float size = 14;
    FontStyle style = FontStyle::Normal;
    float letterSpacing = 0;
    bool wrap = true;
    bool ellipsis = false;
    bool operator==(const TextStyle&) const = default;
    static TextStyle From(const ComputedStyle& s);
};

// One positioned glyph: the face, its glyph id, and its pen position (baseline) in the text box.
struct PlacedGlyph {
    uint16_t face;
    uint32_t glyph;
    float x, y;
    uint32_t cluster;  // byte offset of its source character in the text
    float advance;     // pen advance after it (letter spacing included)
};

struct TextLine {
    size_t firstGlyph = 0, glyphCount = 0;
    float width = 0;
    float baseline = 0;  // y of the baseline from the top of the text box
    uint32_t byteBegin = 0, byteEnd = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0, height = 0;
    float lineHeight = 0;
    float pixelSize = 14;
    bool truncated = false;  // an ellipsis replaced the end
    Vec2 Size() const { return {width, height}; }
    // x of the caret before the character at byte offset `index` on its line (end: after the last).
    float CaretX(uint32_t byteIndex, size_t* lineOut = nullptr) const;
    // Byte offset of the caret nearest a point in the text box.
    uint32_t HitTest(Vec2 p, const std::string& text) const;
};

// A glyph's picture in the atlas, in atlas pixels, and its placement against the pen position.
struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the atlas (top-left origin)
    float left = 0, top = 0;         // bitmap offset from the pen: right and up
    bool valid = false;
};

class TextEngine {
public:
    // Lays out a text inside maxWidth (NaN or <= 0 with wrap off: one line per paragraph).
    static TextLayoutResult Layout(std::string_view text, const TextStyle& style, float maxWidth);
    // The same into `out`, whose lists keep their room: a text that changes every frame lays out
    // without allocating once they have grown.
    static void LayoutInto(std::string_view text, const TextStyle& style, float maxWidth,
                           TextLayoutResult& out);
    static Vec2 Measure(std::string_view text, const TextStyle& style, float maxWidth = -1);
    // Width of a text on one line.
    static float MeasureWidth(std::string_view text, const TextStyle& style);
    // The narrowest the text can wrap to: its widest word (its whole line when it does not wrap).
    static float WidestWord(std::string_view text, const TextStyle& style);
    static float LineHeight(const TextStyle& style);

    // The atlas entry of a glyph at a pixel size (rasterised on first use).
    static AtlasGlyph Glyph(uint16_t face, uint32_t glyph, float pixelSize);
    // The atlas as a single-channel picture; its version grows whenever glyphs are added.
    static const std::vector<uint8_t>& AtlasPixels();
    static int AtlasSize();
    static uint64_t AtlasVersion();
    // Grows whenever glyphs already placed may have moved: the atlas started over or its texture went.
    static uint64_t AtlasEpoch();
    static std::shared_ptr<Kit::Gfx::Texture> AtlasTexture();

    // True when some installed face has the character.
    static bool HasGlyph(char32_t c);
    // File path of the face index (for diagnostics and tests).
    static std::string FacePath(uint16_t face);
    static uint16_t FaceFor(char32_t c, const TextStyle& style);

    static void Reset();
};

// UTF-8 helpers used by the text code.
char32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, char32_t c);
size_t CountCodePoints(std::string_view s);
// Byte offset of the n-th code point (the end when n is past it).
size_t OffsetOfCodePoint(std::string_view s, size_t n);

}  // namespace Kit::UI

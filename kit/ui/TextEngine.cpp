/*
 * Turns UTF-8 text into positioned glyphs, and glyphs into pixels of one shared alpha atlas. Text
 * is cut at break opportunities, each segment is split into stretches that one face draws, each
 * stretch is shaped in font units and scaled to pixels, and LayoutInto packs the segments into
 * lines. Drawing asks Glyph for atlas places, which rasterises on first use, then AtlasTexture
 * uploads the changed rows. Caches and working lists are shared statics without locks, so calls
 * must not overlap. FreeType is set up on the way through Primary, so that has to run before a
 * face is opened.
 */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

// Index: faces (fontconfig lookup, per-character fallback); shaping (HarfBuzz, cached per
// segment); line breaking; layout; caret helpers; the glyph atlas (FreeType rasterising).

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Texture.h"
#include "kit/ui/Text.h"
#include "kit/ui/TextKeyedCache.h"

namespace Kit::UI {
namespace {

// Side of the square atlas in texels. At one byte a texel the copy in memory takes 2048 x 2048 =
// 4,194,304 bytes.
constexpr int kAtlasSize = 2048;

// One font file opened twice: HarfBuzz gives coverage, metrics and shaping, FreeType gives
// bitmaps. It owns its handles and frees them, hence no copying. With a null ftFace the text still
// measures and lays out, but Glyph yields no bitmap.
struct Face {
    std::string path;
    int index = 0;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    FT_Face ftFace = nullptr;
    // Font units per em: units * size / upem gives pixels, so at upem 1000 and size 20 an advance
    // of 550 becomes 11 pixels.
    float upem = 1000;
    float ascender = 0, descender = 0;  // font units, descender negative
    std::unordered_map<char32_t, bool> has;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (ftFace) FT_Done_Face(ftFace);
    }
    // Glyph 0 is the font's missing-glyph box, so a character mapped to it counts as absent. Both
    // answers are remembered, which keeps the per-character face choice cheap.
    bool Has(char32_t c) {
        auto it = has.find(c);
        if (it != has.end()) return it->second;
        hb_codepoint_t g = 0;
        const bool yes = hb_font_get_nominal_glyph(hbFont, c, &g) && g != 0;
        has.emplace(c, yes);
        return yes;
    }
};

// Holds no pixel size, so one cached run serves every size of its face.
struct ShapedGlyph {
    uint16_t face;
    uint32_t glyph;
    float advance;  // font units of its face, scaled later
    float xOffset, yOffset;
    uint32_t cluster;  // byte offset in the segment
};

// Sizes are rounded before they become a key: 15.6 and 16.4 both use the bitmap made at 16.
struct AtlasKey {
    uint16_t face;
    uint32_t glyph;
    uint16_t px;
    bool operator==(const AtlasKey&) const = default;
};
// Face, size and glyph land in separate bits (48 up, 32 to 47, 0 to 31), so with a 64-bit size_t
// different keys give different hashes.
struct AtlasKeyHash {
    size_t operator()(const AtlasKey& k) const {
        return (static_cast<size_t>(k.face) << 48) ^ (static_cast<size_t>(k.px) << 32) ^ k.glyph;
    }
};

struct Engine {
    bool initialised = false;
    bool fontconfigReady = false;
    FT_Library ft = nullptr;
    // A face id is an index into this list. Faces are not removed while the engine lives, so ids
    // in cached runs and layouts stay valid; UINT16_MAX stands for no face.
    std::vector<std::unique_ptr<Face>> faces;
    // (file, index within the file) -> face, so a file picked for several families or characters
    // is opened once.
    std::map<std::pair<std::string, int>, uint16_t> faceByFile;
    std::map<std::pair<std::string, int>, uint16_t> primaryByFamily;  // (family, style) -> face
    // Keyed by bold or not (1 or 0) rather than by FontStyle; italic shares the upright face.
    std::map<int, uint16_t> cjkByStyle;
    std::unordered_map<char32_t, int> fallbackByChar;  // -1: no face has it
    // Shaped runs by face and text; a run of a word or a figure (13 glyphs for 1,000,000,000) is
    // rarely over 16 glyphs.
    TextKeyedCache<std::vector<ShapedGlyph>> shapeCache{
        4096, [](std::vector<ShapedGlyph>& glyphs) { glyphs.reserve(16); }};
    hb_buffer_t* shaping = nullptr;  // one buffer for every run, its storage kept
    // atlas
    std::vector<uint8_t> atlas = std::vector<uint8_t>(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    // Holds blank and failed glyphs too, so they are not rasterised again until the atlas starts
    // over.
    std::unordered_map<AtlasKey, AtlasGlyph, AtlasKeyHash> glyphs;
    // Shelf packing: the next free corner, and the tallest bitmap on the current shelf. Starting
    // at 1 leaves an empty border texel.
    int shelfX = 1, shelfY = 1, shelfH = 0;
    uint64_t version = 1;
    // The rectangle not yet uploaded. It starts inside out (minimum 2048, maximum 0), so min and
    // max can grow it directly and x1 > x0 fails while it is empty.
    int dirtyX0 = kAtlasSize, dirtyY0 = kAtlasSize, dirtyX1 = 0, dirtyY1 = 0;
    std::shared_ptr<Kit::Gfx::Texture> texture;
    uint64_t textureVersion = 0;
    // Raised when the atlas starts over or the texture is dropped, so a holder of atlas places can
    // tell that it must ask again.
    uint64_t epoch = 1;

    ~Engine() {
        if (shaping) hb_buffer_destroy(shaping);
        faces.clear();  // each face's FreeType object before the library that made it
        if (ft) FT_Done_FreeType(ft);
    }
};

Engine& E() {
    static Engine engine;
    return engine;
}

int StyleIndex(FontStyle s) { return static_cast<int>(s); }

// Returns the id of an opened file, or UINT16_MAX when it cannot be read. That failure is not
// stored here; the callers keep it in their own maps.
uint16_t OpenFace(const std::string& path, int index) {
    Engine& e = E();
    if (auto it = e.faceByFile.find({path, index}); it != e.faceByFile.end()) return it->second;
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = index;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        Kit::Log::Warning("TextEngine: cannot read font '" + path + "'");
        return UINT16_MAX;
    }
    face->hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // The HarfBuzz face keeps its own reference to the file's data, so this one can go.
    hb_blob_destroy(blob);
    face->upem = static_cast<float>(hb_face_get_upem(face->hbFace));
    face->hbFont = hb_font_create(face->hbFace);
    // With the scale equal to the em, HarfBuzz reports font units, which is what ShapedGlyph and
    // the cache rely on.
    hb_font_set_scale(face->hbFont, static_cast<int>(face->upem), static_cast<int>(face->upem));
    hb_font_extents_t ext{};
    hb_font_get_h_extents(face->hbFont, &ext);
    face->ascender = static_cast<float>(ext.ascender);
    face->descender = static_cast<float>(ext.descender);
    // A FreeType failure does not reject the face, since layout needs just the HarfBuzz side;
    // Glyph checks for null.
    if (FT_New_Face(e.ft, path.c_str(), index, &face->ftFace) != 0) face->ftFace = nullptr;
    e.faces.push_back(std::move(face));
    const auto id = static_cast<uint16_t>(e.faces.size() - 1);
    e.faceByFile[{path, index}] = id;
    return id;
}

// The file fontconfig picks for a pattern text, optionally holding a character.
bool MatchFile(const std::string& patternText, char32_t mustHave, std::string& file, int& index) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (!pattern) return false;
    FcCharSet* set = nullptr;
    if (mustHave) {
        set = FcCharSetCreate();
        FcCharSetAddChar(set, mustHave);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
    }
    // Fontconfig needs both substitutions done before a match: they apply the configured aliases
    // and fill in unset properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* f = nullptr;
        int idx = 0;
        FcCharSet* has = nullptr;
        // Fontconfig returns the nearest font even if it lacks the wanted character, so coverage
        // is checked before the file is accepted.
        const bool covers = !mustHave || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                          FcCharSetHasChar(has, mustHave));
        if (covers && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &idx);
            // The string belongs to the match and dies with it below, so it is copied first. On
            // failure file and index keep the caller's values.
            file = reinterpret_cast<const char*>(f);
            index = idx;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    if (set) FcCharSetDestroy(set);
    FcPatternDestroy(pattern);
    return ok;
}

// The tail of a fontconfig pattern, joined to a family name: "Noto Sans" and Bold give "Noto
// Sans:weight=bold".
const char* StyleName(FontStyle s) {
    switch (s) {
        case FontStyle::Bold:
            return ":weight=bold";
        case FontStyle::Italic:
            return ":slant=italic";
        case FontStyle::BoldItalic:
            return ":weight=bold:slant=italic";
        default:
            return ":weight=regular:slant=roman";
    }
}

void Init() {
    Engine& e = E();
    if (e.initialised) return;
    // Set before the work, so a failed start is not tried again on each call.
    e.initialised = true;
    FT_Init_FreeType(&e.ft);
    e.fontconfigReady = FcInit() == FcTrue;
}

// The main face of a family and style. The outcome is stored even when it is UINT16_MAX, so the
// lookup and its error message happen once per pair, and callers have to handle that value.
uint16_t Primary(const TextStyle& style) {
    Init();
    Engine& e = E();
    const auto key = std::make_pair(style.family, StyleIndex(style.style));
    if (auto it = e.primaryByFamily.find(key); it != e.primaryByFamily.end()) return it->second;
    std::string file;
    int index = 0;
    const std::string family = style.family.empty() || style.family == "sans" ? "Noto Sans" : style.family;
    uint16_t id = UINT16_MAX;
    // The second lookup, for generic sans-serif in the same style, runs only when the first finds
    // no file.
    if (MatchFile(family + StyleName(style.style), 0, file, index) ||
        MatchFile(std::string("sans-serif") + StyleName(style.style), 0, file, index))
        id = OpenFace(file, index);
    if (id == UINT16_MAX) Kit::Log::Error("TextEngine: no font found for '" + family + "'");
    e.primaryByFamily[key] = id;
    return id;
}

// Demanding one common Chinese character makes MatchFile refuse a substitute font without Chinese
// coverage. A miss is stored as UINT16_MAX and not looked up again.
uint16_t Cjk(FontStyle style) {
    Engine& e = E();
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    if (auto it = e.cjkByStyle.find(bold); it != e.cjkByStyle.end()) return it->second;
    std::string file;
    int index = 0;
    uint16_t id = UINT16_MAX;
    if (MatchFile(std::string("Noto Sans CJK SC:lang=zh-cn") + (bold ? ":weight=bold" : ""), U'中', file,
                  index))
        id = OpenFace(file, index);
    e.cjkByStyle[bold] = id;
    return id;
}

// Ideographs, kana, Hangul syllables, CJK punctuation and full-width forms. It steers both the
// choice of face and the line breaks, so a changed range affects both.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

uint16_t FaceForChar(char32_t c, const TextStyle& style) {
    Engine& e = E();
    const uint16_t primary = Primary(style);
    // CJK text reads best in the CJK face even where the Latin face has a few of its characters.
    if (IsCjk(c)) {
        const uint16_t cjk = Cjk(style.style);
        if (cjk != UINT16_MAX && e.faces[cjk]->Has(c)) return cjk;
    }
    if (primary != UINT16_MAX && e.faces[primary]->Has(c)) return primary;
    // Other characters reach the CJK face only here, after the main face has turned them down.
    const uint16_t cjk = Cjk(style.style);
    if (cjk != UINT16_MAX && e.faces[cjk]->Has(c)) return cjk;
    // Keyed by the character alone, so regular and bold text share one fallback face. A miss is
    // stored as -1, and fontconfig is asked once per character.
    auto it = e.fallbackByChar.find(c);
    if (it == e.fallbackByChar.end()) {
        std::string file;
        int index = 0;
        int id = -1;
        if (e.fontconfigReady && MatchFile("sans-serif", c, file, index)) {
            const uint16_t f = OpenFace(file, index);
            // The opened file is asked again, because the id must lead to a face whose own
            // character map has the character.
            if (f != UINT16_MAX && e.faces[f]->Has(c)) id = f;
        }
        it = e.fallbackByChar.emplace(c, id).first;
    }
    if (it->second >= 0) return static_cast<uint16_t>(it->second);
    return primary;  // its missing-glyph box
}

// ---- shaping -----------------------------------------------------------------------------------

// Shapes a segment with one face; results in font units, cached.
const std::vector<ShapedGlyph>& ShapeRun(std::string_view text, uint16_t faceId) {
    Engine& e = E();
    // One key buffer for every lookup: a text shaped before costs no allocation.
    static std::string key;
    key.clear();
    // The key is two bytes of face id, a bar and the text; face 258 starts with bytes 2 and 1.
    // Size is left out because the results are in font units.
    key.push_back(static_cast<char>(faceId & 0xFF));
    key.push_back(static_cast<char>(faceId >> 8));
    key.push_back('|');
    key.append(text);
    return e.shapeCache.Get(key, [&](std::vector<ShapedGlyph>& out) {
        out.clear();
        // Without a face the run stays empty, so the text takes up no width.
        if (faceId == UINT16_MAX) return;
        Face& f = *e.faces[faceId];
        if (!e.shaping) e.shaping = hb_buffer_create();
        hb_buffer_t* buf = e.shaping;
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buf);
        // The pen moves from left to right and line breaking compares clusters in text order, so
        // right-to-left stretches are shaped in that direction too.
        if (hb_buffer_get_direction(buf) == HB_DIRECTION_RTL) hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(f.hbFont, buf, nullptr, 0);
        unsigned n = 0;
        // After shaping, the codepoint field holds a glyph index of the face, no longer a
        // character.
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned i = 0; i < n; ++i)
            out.push_back({faceId, info[i].codepoint, static_cast<float>(pos[i].x_advance),
                           static_cast<float>(pos[i].x_offset), static_cast<float>(pos[i].y_offset),
                           info[i].cluster});
    });
}

// ---- line breaking --------------------------------------------------------------------------------

bool NoBreakBefore(char32_t c) {
    // Closing punctuation and marks that must not start a line.
    static const std::u32string chars =
        U",.!?:;)]}%"
        U"\u2019\u201D\u2026\u00B7\u30FB\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1A\uFF1B\uFF09\u300D\u300F"
        U"\u3011\u300B\u3009\u3015\uFF3D\uFF5D\u30FC\u301C\uFF5E\u3005\u309D\u309E\u30FD\u30FE\u3063\u30C3"
        U"\u3083"
        U"\u30E3\u3085\u30E5\u3087\u30E7\u3041\u3043\u3045\u3047\u3049\u30A1\u30A3\u30A5\u30A7\u30A9\u00BB";
    return chars.find(c) != std::u32string::npos;
}

bool NoBreakAfter(char32_t c) {
    static const std::u32string chars =
        U"([{\u2018\u201C\u00AB\uFF08\u300C\u300E\u3010\u300A\u3008\u3014\uFF3B\uFF5B\uFF04\u00A3\u00A5$";
    return chars.find(c) != std::u32string::npos;
}

// U+3000 is the ideographic space. The no-break space U+00A0 is not listed, so it opens no break
// between two Latin words.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A segment is text between break opportunities; trailing spaces belong to it.
struct Segment {
    size_t begin, end;    // bytes
    size_t spaceBegin;    // where its trailing spaces start
    bool hardBreakAfter;  // a newline ends it
};

// Cuts text into segments that together cover it, except for the newlines. "ab  cd\ne" gives bytes
// 0-4 with spaces from 2, then 4-6 ended by the newline, then 7-8.
void Segments(std::string_view text, std::vector<Segment>& segs) {
    segs.clear();
    size_t segStart = 0;
    size_t i = 0;
    char32_t prev = 0;
    bool prevSpace = false;
    size_t spaceStart = std::string_view::npos;
    while (i < text.size()) {
        const size_t at = i;
        const char32_t c = DecodeUtf8(text, i);
        if (c == U'\n') {
            const size_t sb = spaceStart == std::string_view::npos ? at : spaceStart;
            segs.push_back({segStart, at, sb, true});
            segStart = i;
            // Forgetting the previous character keeps the break rules from looking across the
            // newline.
            prev = 0;
            prevSpace = false;
            spaceStart = std::string_view::npos;
            continue;
        }
        const bool space = IsSpace(c);
        bool breakBefore = false;
        // A break at the segment's own start would produce an empty segment.
        if (at > segStart) {
            if (prevSpace && !space) {
                breakBefore = true;  // after a run of spaces
            } else if (!space && !prevSpace) {
                // Beside a CJK character a break is allowed without a space, unless the two
                // punctuation lists forbid it. Those lists are consulted just here.
                const bool cjkBoundary = IsCjk(c) || IsCjk(prev);
                if (cjkBoundary && !NoBreakBefore(c) && !NoBreakAfter(prev)) breakBefore = true;
                // "well-known" may break after its hyphen, while "--", "-5" and "3-4" stay whole.
                if (prev == U'-' && c != U'-' && !(c >= U'0' && c <= U'9')) breakBefore = true;
            }
        }
        if (breakBefore) {
            segs.push_back({segStart, at, spaceStart == std::string_view::npos ? at : spaceStart, false});
            segStart = at;
            spaceStart = std::string_view::npos;
        }
        if (space && spaceStart == std::string_view::npos) spaceStart = at;
        if (!space) spaceStart = std::string_view::npos;
        prev = c;
        prevSpace = space;
    }
    // Pushed even when empty, so an empty text has one segment and a text ending in a newline has
    // an empty last one.
    segs.push_back(
        {segStart, text.size(), spaceStart == std::string_view::npos ? text.size() : spaceStart, false});
}

// Glyphs of a piece of text with per-character fallback, positioned from x = 0 (pixels).
struct Run {
    std::vector<PlacedGlyph> glyphs;
    // Parallel to glyphs: entry i is the advance of glyph i, letter spacing included.
    std::vector<float> advances;
    float width = 0;
    void Clear() {
        glyphs.clear();
        advances.clear();
        width = 0;
    }
};

// The working lists of a layout, kept from text to text so that laying out allocates nothing once
// they have grown (layout never runs inside another one).
struct LayoutScratch {
    std::vector<Segment> segments;
    std::vector<PlacedGlyph> line;
    Run run, dots;
    TextLayoutResult measured;
};

LayoutScratch& Scratch() {
    static LayoutScratch scratch;
    return scratch;
}

// Appends to out, so callers clear it first. base is where text starts in the whole string; it
// makes the clusters count from the string's start instead of the piece's.
void ShapeInto(std::string_view text, size_t base, const TextStyle& style, float scaleUnused, Run& out) {
    (void)scaleUnused;
    Engine& e = E();
    size_t i = 0;
    while (i < text.size()) {
        // A stretch of characters that one face draws.
        size_t j = i;
        size_t k = i;
        const char32_t first = DecodeUtf8(text, k);
        const uint16_t face =
            IsSpace(first) && !out.glyphs.empty() ? out.glyphs.back().face : FaceForChar(first, style);
        j = k;
        while (j < text.size()) {
            size_t m = j;
            const char32_t c = DecodeUtf8(text, m);
            // A space does not end a stretch but stays with the face before it: "Hi 中" becomes "Hi
            // " in the main face and "中" in the CJK one.
            if (!IsSpace(c) && FaceForChar(c, style) != face) break;
            j = m;
        }
        const auto& shaped = ShapeRun(text.substr(i, j - i), face);
        const float scale = face == UINT16_MAX ? 0 : style.size / e.faces[face]->upem;
        for (const ShapedGlyph& g : shaped) {
            // Letter spacing follows each glyph, the last one too: three glyphs at spacing 2 are 6
            // pixels wider.
            const float adv = g.advance * scale + style.letterSpacing;
            // HarfBuzz's y grows upward and the layout's downward, hence the minus. A glyph's
            // cluster counts from its stretch: base 10, stretch at 3 and cluster 2 give byte 15.
            out.glyphs.push_back({g.face, g.glyph, out.width + g.xOffset * scale, -g.yOffset * scale,
                                  static_cast<uint32_t>(base + i + g.cluster), adv});
            out.advances.push_back(adv);
            out.width += adv;
        }
        i = j;
    }
}

}  // namespace

// ---- layout -----------------------------------------------------------------------------------------

float TextEngine::LineHeight(const TextStyle& style) {
    const uint16_t f = Primary(style);
    if (f == UINT16_MAX) return style.size * 1.3f;
    const Face& face = *E().faces[f];
    // The descender is negative, so subtracting adds it: 1000 and -300 at upem 1000 and size 20
    // give 26. LayoutInto uses the same formula, and the two must agree.
    return (face.ascender - face.descender) * style.size / face.upem;
}

TextLayoutResult TextEngine::Layout(std::string_view text, const TextStyle& style, float maxWidth) {
    TextLayoutResult r;
    LayoutInto(text, style, maxWidth, r);
    return r;
}

// Greedy filling: a segment joins the line if its visible part fits, otherwise it starts the next
// one. A NaN, zero or negative maxWidth means no limit and turns off both wrapping and ellipsis.
// The lists in r are cleared rather than replaced, so a reused result keeps its storage.
void TextEngine::LayoutInto(std::string_view text, const TextStyle& style, float maxWidth,
                            TextLayoutResult& r) {
    r.glyphs.clear();
    r.lines.clear();
    r.width = r.height = 0;
    r.truncated = false;
    r.pixelSize = style.size;
    const uint16_t primary = Primary(style);
    float ascent = style.size, lineHeight = style.size * 1.3f;
    if (primary != UINT16_MAX) {
        const Face& f = *E().faces[primary];
        ascent = f.ascender * style.size / f.upem;
        lineHeight = (f.ascender - f.descender) * style.size / f.upem;
    }
    r.lineHeight = lineHeight;
    const bool limit = !std::isnan(maxWidth) && maxWidth > 0;
    const bool wrap = style.wrap && limit;

    LayoutScratch& scratch = Scratch();
    std::vector<Segment>& segs = scratch.segments;
    Segments(text, segs);
    // Current line being filled.
    std::vector<PlacedGlyph>& line = scratch.line;
    line.clear();
    float lineWidth = 0;  // up to the end of the last segment's visible part
    float penX = 0;       // including trailing spaces
    uint32_t lineBegin = 0;
    // Closes the current line and starts the next at byteEnd. The count of finished lines gives
    // the baseline: with two before it, line height 26 and ascent 20, it is 2 * 26 + 20 = 72.
    auto finishLine = [&](uint32_t byteEnd) {
        TextLine tl;
        tl.firstGlyph = r.glyphs.size();
        tl.glyphCount = line.size();
        tl.width = lineWidth;
        tl.baseline = static_cast<float>(r.lines.size()) * lineHeight + ascent;
        tl.byteBegin = lineBegin;
        tl.byteEnd = byteEnd;
        for (PlacedGlyph& g : line) {
            // Until here y held just the shaping offset, since a glyph's line is not known before
            // the line closes.
            g.y += tl.baseline;
            r.glyphs.push_back(g);
        }
        r.width = std::max(r.width, lineWidth);
        r.lines.push_back(tl);
        line.clear();
        lineWidth = penX = 0;
        lineBegin = byteEnd;
    };
    for (size_t s = 0; s < segs.size(); ++s) {
        const Segment& seg = segs[s];
        Run& run = scratch.run;
        run.Clear();
        ShapeInto(text.substr(seg.begin, seg.end - seg.begin), seg.begin, style, 0, run);
        // Width without trailing spaces.
        float visible = 0;
        // The last glyph in front of the trailing spaces sets the visible width.
        for (size_t g = 0; g < run.glyphs.size(); ++g)
            if (run.glyphs[g].cluster < seg.spaceBegin) visible = run.glyphs[g].x + run.advances[g];
        // Trailing spaces may hang over the edge: at maxWidth 100, pen 60 and visible width 38 the
        // segment fits, even if its space moves the pen to 103. The 0.01 absorbs rounding, so text
        // laid out at its own measured width does not wrap.
        if (wrap && !line.empty() && penX + visible > maxWidth + 0.01f)
            finishLine(static_cast<uint32_t>(seg.begin));
        // Tested after the line above may have been closed, so an overlong word first moves to a
        // fresh line and is split there.
        if (wrap && line.empty() && visible > maxWidth + 0.01f) {
            // A word longer than the line: break it between characters.
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                PlacedGlyph pg = run.glyphs[g];
                const float w = run.advances[g];
                // A line takes at least one glyph even if that is wider than the limit, or the
                // split would produce empty lines. Trailing spaces do not open a new line.
                if (!line.empty() && penX + w > maxWidth + 0.01f && pg.cluster < seg.spaceBegin)
                    finishLine(pg.cluster);
                // The run's x counts from the start of the word, which is wrong once the word
                // continues on another line.
                pg.x = penX;
                line.push_back(pg);
                penX += w;
                if (pg.cluster < seg.spaceBegin) lineWidth = penX;
            }
        } else {
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                PlacedGlyph pg = run.glyphs[g];
                pg.x += penX;
                line.push_back(pg);
            }
            // A segment of spaces alone moves the pen but adds no width; a word after it counts
            // them, because its width is taken from the pen.
            if (visible > 0 || seg.spaceBegin > seg.begin) lineWidth = penX + visible;
            penX += run.width;
        }
        if (seg.hardBreakAfter) {
            finishLine(static_cast<uint32_t>(seg.end));
            // Steps over the newline byte, which belongs to neither line.
            lineBegin = static_cast<uint32_t>(seg.end + 1);
        }
    }
    // Runs even with nothing left, so an empty text still has one line and one line's height.
    finishLine(static_cast<uint32_t>(text.size()));
    // One line that does not fit ends in an ellipsis.
    if (style.ellipsis && limit) {
        // Wrapped lines mostly fit already, so this chiefly cuts unwrapped ones. Each line is cut
        // on its own.
        for (TextLine& tl : r.lines) {
            if (tl.width <= maxWidth + 0.01f) continue;
            Run& dots = scratch.dots;
            dots.Clear();
            ShapeInto("\u2026", tl.byteEnd, style, 0, dots);
            size_t keep = tl.glyphCount;
            float width = 0;
            // Walks back to the last glyph whose start leaves room for the dots; that glyph goes
            // too. Ten glyphs of 10 pixels, limit 55 and dots of 8: the glyph at 40 is the first
            // to pass, four stay, and the line ends at 48.
            while (keep > 0) {
                const PlacedGlyph& g = r.glyphs[tl.firstGlyph + keep - 1];
                width = g.x;  // the pen before this glyph
                if (width + dots.width <= maxWidth + 0.01f) break;
                --keep;
            }
            // No glyph leaves room: the dots stand alone at the line's start, even if they are
            // wider than the limit.
            if (keep == 0) width = 0;
            // Drop the glyphs past `keep` and put the dots there.
            const size_t endIdx = tl.firstGlyph + tl.glyphCount;
            const size_t from = tl.firstGlyph + (keep > 0 ? keep - 1 : 0);
            r.glyphs.erase(r.glyphs.begin() + static_cast<long>(from),
                           r.glyphs.begin() + static_cast<long>(endIdx));
            const float baseline = tl.baseline;
            size_t inserted = 0;
            for (PlacedGlyph g : dots.glyphs) {
                g.x += width;
                g.y += baseline;
                r.glyphs.insert(r.glyphs.begin() + static_cast<long>(from + inserted), g);
                ++inserted;
            }
            // Later lines index the same glyph list, so they shift by the change in count: ten
            // glyphs cut to four and one dot glyph give -5. A cut line had at least one glyph, so
            // the lines after it start at a higher index.
            const long delta =
                static_cast<long>(from - tl.firstGlyph + inserted) - static_cast<long>(tl.glyphCount);
            tl.glyphCount = from - tl.firstGlyph + inserted;
            tl.width = width + dots.width;
            for (TextLine& later : r.lines)
                if (later.firstGlyph > tl.firstGlyph)
                    later.firstGlyph = static_cast<size_t>(static_cast<long>(later.firstGlyph) + delta);
            r.truncated = true;
        }
        // Cut lines became narrower, so the widest is found afresh.
        r.width = 0;
        for (const TextLine& tl : r.lines) r.width = std::max(r.width, tl.width);
    }
    r.height = static_cast<float>(r.lines.size()) * lineHeight;
}

// Ellipsis is off so that the size is what the full text needs, not what is left after cutting.
Vec2 TextEngine::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    TextStyle s = style;
    s.ellipsis = false;
    TextLayoutResult& r = Scratch().measured;
    LayoutInto(text, s, maxWidth, r);
    return r.Size();
}

// The narrowest width at which no word has to be split. A word here is a segment without its
// trailing spaces, so hyphens and CJK boundaries divide it too. Without wrapping it is the widest
// whole line.
float TextEngine::WidestWord(std::string_view text, const TextStyle& style) {
    if (!style.wrap) return MeasureWidth(text, style);
    float widest = 0;
    LayoutScratch& scratch = Scratch();
    Segments(text, scratch.segments);
    for (const Segment& seg : scratch.segments) {
        Run& run = scratch.run;
        run.Clear();
        ShapeInto(text.substr(seg.begin, seg.end - seg.begin), seg.begin, style, 0, run);
        for (size_t g = 0; g < run.glyphs.size(); ++g)
            if (run.glyphs[g].cluster < seg.spaceBegin)
                widest = std::max(widest, run.glyphs[g].x + run.advances[g]);
    }
    return widest;
}

float TextEngine::MeasureWidth(std::string_view text, const TextStyle& style) {
    TextStyle s = style;
    s.wrap = false;
    s.ellipsis = false;
    TextLayoutResult& r = Scratch().measured;
    // -1 means no limit. Newlines still divide the text, so the result is the widest line.
    LayoutInto(text, s, -1, r);
    return r.width;
}

// An index where one line ends and the next begins counts as the later line, and one past the end
// as the last line.
float TextLayoutResult::CaretX(uint32_t byteIndex, size_t* lineOut) const {
    size_t li = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (byteIndex >= lines[i].byteBegin) li = i;
    if (lineOut) *lineOut = li;
    if (lines.empty()) return 0;
    const TextLine& l = lines[li];
    // The pen of the first glyph at or after the index; after the last glyph when none.
    float end = 0;
    bool found = false;
    float x = 0;
    for (size_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
        const PlacedGlyph& pg = glyphs[g];
        end = std::max(end, pg.x + pg.advance);
        // Takes the leftmost glyph at or after the index. With clusters 0, 1, 3 at x 0, 10, 20,
        // index 2 inside a character gives 20, and index 4 gives the line's right end.
        if (pg.cluster >= byteIndex && (!found || pg.x < x)) {
            x = pg.x;
            found = true;
        }
    }
    return found ? x : end;
}

// Returns the byte offset whose caret is nearest to p. text must be the string that was laid out,
// as the lines hold offsets into it. A point above the first line uses the first, one below the
// last uses the last.
uint32_t TextLayoutResult::HitTest(Vec2 p, const std::string& text) const {
    if (lines.empty()) return 0;
    size_t li = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (p.y >= lines[i].baseline - lineHeight) li = i;
    const TextLine& l = lines[li];
    uint32_t best = l.byteEnd;
    float bestDist = 1e30f;
    auto consider = [&](uint32_t byte) {
        const float d = std::fabs(CaretX(byte) - p.x);
        // At equal distance the earlier byte stays.
        if (d < bestDist) bestDist = d, best = byte;
    };
    // Steps by whole characters, so the result does not fall inside a UTF-8 sequence, and tries
    // the line's end as well.
    for (size_t i = l.byteBegin; i <= l.byteEnd && i <= text.size();) {
        consider(static_cast<uint32_t>(i));
        if (i == text.size()) break;
        DecodeUtf8(text, i);
    }
    return best;
}

// ---- the glyph atlas -------------------------------------------------------------------------------

AtlasGlyph TextEngine::Glyph(uint16_t faceId, uint32_t glyph, float pixelSize) {
    Engine& e = E();
    const auto px = static_cast<uint16_t>(std::clamp(std::lround(pixelSize), 1L, 512L));
    const AtlasKey key{faceId, glyph, px};
    if (auto it = e.glyphs.find(key); it != e.glyphs.end()) return it->second;
    AtlasGlyph out;
    // UINT16_MAX fails the bounds test, so text without a face gets the default glyph.
    if (faceId < e.faces.size() && e.faces[faceId]->ftFace) {
        FT_Face face = e.faces[faceId]->ftFace;
        // The FreeType face is shared by all sizes and keeps the last one set, so the size is set
        // before each load.
        FT_Set_Pixel_Sizes(face, 0, px);
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            out.left = static_cast<float>(face->glyph->bitmap_left);
            out.top = static_cast<float>(face->glyph->bitmap_top);
            // Also set for glyphs without pixels, such as a space, which get no place in the
            // atlas.
            out.valid = true;
            if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
                // With shelfX at 2030 a bitmap 20 wide would need 2051 > 2048, so a new shelf
                // opens below the tallest bitmap, one empty row apart.
                if (e.shelfX + w + 1 > kAtlasSize) {
                    e.shelfX = 1;
                    e.shelfY += e.shelfH + 1;
                    e.shelfH = 0;
                }
                // Comes after the shelf change, which may have moved y past the bottom.
                if (e.shelfY + h + 1 > kAtlasSize) {
                    // Full: start over; glyphs are asked for again by the next frame.
                    std::fill(e.atlas.begin(), e.atlas.end(), 0);
                    // Places handed out before now point at blank or reused pixels, so they are
                    // forgotten and the epoch is raised.
                    e.glyphs.clear();
                    ++e.epoch;
                    e.shelfX = e.shelfY = 1;
                    e.shelfH = 0;
                    // The whole square is sent again, so the old glyphs vanish from the texture as
                    // well.
                    e.dirtyX0 = e.dirtyY0 = 0;
                    e.dirtyX1 = e.dirtyY1 = kAtlasSize;
                }
                for (int row = 0; row < h; ++row) {
                    // FreeType's pitch is the byte step between rows and can exceed the width, so
                    // rows are copied one by one.
                    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    std::copy(
                        src, src + w,
                        e.atlas.begin() + static_cast<ptrdiff_t>((e.shelfY + row) * kAtlasSize + e.shelfX));
                }
                out.x = e.shelfX;
                out.y = e.shelfY;
                out.w = w;
                out.h = h;
                e.dirtyX0 = std::min(e.dirtyX0, out.x);
                e.dirtyY0 = std::min(e.dirtyY0, out.y);
                e.dirtyX1 = std::max(e.dirtyX1, out.x + w);
                e.dirtyY1 = std::max(e.dirtyY1, out.y + h);
                // The free texel between bitmaps keeps bilinear filtering from mixing in a
                // neighbour.
                e.shelfX += w + 1;
                e.shelfH = std::max(e.shelfH, h);
                ++e.version;
            }
        }
    }
    // Stored after a possible restart, which would otherwise have wiped the new entry.
    e.glyphs.emplace(key, out);
    return out;
}

const std::vector<uint8_t>& TextEngine::AtlasPixels() { return E().atlas; }
int TextEngine::AtlasSize() { return kAtlasSize; }
uint64_t TextEngine::AtlasVersion() { return E().version; }
uint64_t TextEngine::AtlasEpoch() { return E().epoch; }

// Call it once the glyphs to be drawn have been asked for: one rasterised later reaches the
// texture at the next call.
std::shared_ptr<Kit::Gfx::Texture> TextEngine::AtlasTexture() {
    Engine& e = E();
    if (!e.texture) {
        Kit::Gfx::TextureOptions options;
        options.format = Kit::Gfx::TextureFormat::Alpha8;
        options.filter = Kit::Gfx::FilterMode::Bilinear;
        options.linear = true;
        options.name = "UI glyph atlas";
        e.texture = Kit::Gfx::Texture::Create(kAtlasSize, kAtlasSize, options);
        // The atlas version starts at 1, so 0 forces an upload, and the full dirty area brings
        // back glyphs rasterised before this texture existed.
        e.textureVersion = 0;
        e.dirtyX0 = e.dirtyY0 = 0;
        e.dirtyX1 = e.dirtyY1 = kAtlasSize;
    }
    if (e.textureVersion != e.version && e.dirtyX1 > e.dirtyX0 && e.dirtyY1 > e.dirtyY0) {
        // Send whole rows of the dirty band (row-contiguous copy).
        const int y0 = e.dirtyY0, y1 = e.dirtyY1;
        // Whole rows lie together in the atlas, so the span points straight into it: dirty rows
        // 100 to 130 send 30 * 2048 = 61,440 bytes.
        e.texture->SetPixels(
            0, y0, kAtlasSize, y1 - y0,
            std::span<const uint8_t>(e.atlas.data() + static_cast<ptrdiff_t>(y0) * kAtlasSize,
                                     static_cast<size_t>(y1 - y0) * kAtlasSize));
        e.texture->Apply();
        // Back to the inside-out rectangle that means nothing is waiting.
        e.dirtyX0 = e.dirtyY0 = kAtlasSize;
        e.dirtyX1 = e.dirtyY1 = 0;
    }
    e.textureVersion = e.version;
    return e.texture;
}

bool TextEngine::HasGlyph(char32_t c) {
    TextStyle style;
    const uint16_t f = FaceForChar(c, style);
    // FaceForChar falls back to the main face even when no face has the character, so the face is
    // asked again.
    return f != UINT16_MAX && E().faces[f]->Has(c);
}

std::string TextEngine::FacePath(uint16_t face) {
    Engine& e = E();
    return face < e.faces.size() ? e.faces[face]->path : std::string();
}

uint16_t TextEngine::FaceFor(char32_t c, const TextStyle& style) { return FaceForChar(c, style); }

void TextEngine::Reset() {
    // Faces and shaped text are caches of installed files; only the GPU texture goes, since the
    // GL context it lives in may not survive.
    Engine& e = E();
    // The atlas pixels and glyph places stay in memory, so the next AtlasTexture call uploads them
    // to a new texture without rasterising again.
    e.texture.reset();
    e.textureVersion = 0;
    ++e.epoch;
}

KIT_STATIC_RESET(Kit::UI::TextEngine::Reset);

}  // namespace Kit::UI

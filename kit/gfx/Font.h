#pragma once
// Font: glyphs of one font file rasterised by FreeType on demand into a shared alpha atlas, for
// 3D text meshes. The default font is Noto Sans found through fontconfig (any sans face when it
// is missing). When the atlas fills up it starts over and its Version() changes, so text meshes
// lay themselves out again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "kit/gfx/Texture.h"

namespace Kit::Gfx {

struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // atlas rectangle in pixels (y from the bottom)
    float bearingX = 0, bearingY = 0;         // from the pen to the bitmap's left and top edges
    float advance = 0;                        // pen advance in pixels
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The built-in default font (shared); nullptr with a logged error when no font can be found.
    static std::shared_ptr<Font> Default();
    // A font file; nullptr when it cannot be opened.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);

    // The glyph of a code point at a pixel size (the atlas may grow a new glyph); a missing glyph
    // gives the font's replacement glyph.
    const Glyph& GetGlyph(char32_t codePoint, int pixelSize);
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    uint64_t Version() const { return version_; }
    const std::string& Name() const { return name_; }

    static void Reset();

private:
    Font() = default;
    void SetSize(int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void ClearAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    uint64_t version_ = 1;
    int currentSize_ = 0;
};

}  // namespace Kit::Gfx

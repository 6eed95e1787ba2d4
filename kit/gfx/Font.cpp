/*
 * Rasterises glyphs with FreeType when they are first asked for and packs them into one
 * single-channel atlas. GetGlyph looks in the cache, sets the face's size, renders, lets Place
 * find a spot and copies the bitmap in; when no spot is left, ClearAtlas empties atlas and cache
 * and raises the version. The face holds one pixel size at a time, so the metric calls go through
 * SetSize too. A glyph reference stays good only until the atlas is cleared.
 */
#include "kit/gfx/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

#include "kit/core/Log.h"
#include "kit/core/StaticResets.h"

namespace Kit::Gfx {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 1;

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) Log::Error("Font: FreeType did not start");
        return lib;
    }();
    return library;
}

std::optional<std::filesystem::path> FindFontFile(const char* family) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return std::nullopt;
    // Fontconfig expects both substitutions before a match: they apply the configured aliases and
    // fill in unset properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<std::filesystem::path> file;
    FcChar8* path = nullptr;
    // The string belongs to the matched pattern, so it is copied into file before that pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

std::shared_ptr<Font>& DefaultSlot() {
    static std::shared_ptr<Font> font;
    return font;
}

}  // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here, where Impl is complete, because the unique_ptr has to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
        Log::Warning("Font: cannot open " + file.string());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    font->impl_->face = face;
    font->name_ = face->family_name ? face->family_name : file.filename().string();
    font->atlas_ = Texture::Create(
        kAtlasSize, kAtlasSize,
        {.format = TextureFormat::Alpha8, .linear = true, .name = "Font Atlas " + font->name_});
    return font;
}

// Only a font that loaded is stored, so after a failure the next call searches again.
std::shared_ptr<Font> Font::Default() {
    auto& slot = DefaultSlot();
    if (slot) return slot;
    for (const char* family : {"Noto Sans", "sans-serif"}) {
        if (auto file = FindFontFile(family)) {
            slot = Load(*file);
            if (slot) return slot;
        }
    }
    Log::Error("Font: no default font found");
    return nullptr;
}

void Font::Reset() {}  // the default font is kept for the process: loading it again is slow

void Font::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

float Font::LineHeight(int pixelSize) {
    SetSize(pixelSize);
    // FreeType gives scaled metrics in 64ths of a pixel: 1216 / 64 = 19 pixels.
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

float Font::Ascender(int pixelSize) {
    SetSize(pixelSize);
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(impl_->face)) return 0.0f;
    SetSize(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

void Font::ClearAtlas() {
    // The cached rectangles would point at blank pixels after the wipe, so the cache goes together
    // with the atlas.
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    atlas_->SetPixels(std::vector<uint8_t>(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0));
    ++version_;
}

// Packs glyphs left to right on shelves, each as high as its tallest glyph. With shelfX_ at 1000,
// a glyph 30 wide needs 1000 + 30 + 1 = 1031 > 1024 and moves to x = 1 on the next shelf.
bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > kAtlasSize || h + 2 * kPadding > kAtlasSize) return false;
    if (shelfX_ + w + kPadding > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Glyph& Font::GetGlyph(char32_t codePoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    // The size fills the low 16 bits, which the clamp to 256 guarantees: code point 65 at 32
    // pixels gives 65 * 65536 + 32 = 4259872.
    const uint64_t key = (static_cast<uint64_t>(codePoint) << 16) | static_cast<uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    SetSize(pixelSize);
    FT_Face face = impl_->face;
    Glyph glyph;
    // A code point that fails to load is cached as an empty glyph, so it is not tried again until
    // the atlas is cleared.
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bmp = face->glyph->bitmap;
        const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
        glyph.width = w;
        glyph.height = h;
        glyph.bearingX = static_cast<float>(face->glyph->bitmap_left);
        glyph.bearingY = static_cast<float>(face->glyph->bitmap_top);
        glyph.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        // A space has no bitmap: it takes no atlas room but keeps its advance.
        if (w > 0 && h > 0) {
            int x = 0, y = 0;
            if (!Place(w, h, x, y)) {
                ClearAtlas();
                if (!Place(w, h, x, y)) return glyphs_[key] = glyph;
                // The glyph just loaded is still in the slot: the atlas change does not touch it.
            }
            // FreeType rows run top-down; the atlas keeps row 0 at the bottom.
            std::vector<uint8_t> block(static_cast<size_t>(w) * h);
            // Source rows step by pitch, which can be wider than the bitmap. Of 10 rows, row 0
            // lands in row 9.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    block[static_cast<size_t>(h - 1 - row) * w + col] = bmp.buffer[row * bmp.pitch + col];
            atlas_->SetPixels(x, y, w, h, block);
            glyph.x = x;
            glyph.y = y;
        }
    }
    return glyphs_[key] = glyph;
}

KIT_STATIC_RESET(Font::Reset);

}  // namespace Kit::Gfx

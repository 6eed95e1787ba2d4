#pragma once
// Texture: a 2D picture kept on the CPU (always readable) and uploaded to the GPU on first use
// after a change. Without a GL context (the null renderer) it is a plain pixel store.
//
// Pixels are RGBA8 (or one alpha byte for glyph atlases), row 0 is the bottom row (v = 0).
// Textures are shared by materials, sprites and UI elements: hold them as shared_ptr; a weak
// holder (Kit::Weak<Texture>) sees a texture as gone once Destroy() was called.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Weak.h"

namespace Kit {
struct Image;
}

namespace Kit::Gfx {

enum class TextureFormat {
    Rgba8,   // 4 bytes a pixel
    Alpha8,  // 1 byte a pixel, sampled as white with that alpha (glyph atlases, masks)
};

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };

// Zero-initialised options give a bilinear, clamped sRGB colour texture without mips.
struct TextureOptions {
    TextureFormat format = TextureFormat::Rgba8;
    bool mipmaps = false;
    bool linear = false;  // true: data, not colour (normal maps, masks); false: sRGB colour
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Clamp;
    int anisoLevel = 1;
    std::string name = {};
};

class Texture : public Trackable {
public:
    // A texture of transparent black pixels. Sizes below 1 become 1.
    Texture(int width, int height, TextureOptions options = {});
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, TextureOptions options = {});
    // From tightly packed pixels (4 bytes each for Rgba8, 1 for Alpha8), bottom row first.
    // Throws std::invalid_argument when the array does not match the size.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const uint8_t> pixels,
                                               TextureOptions options = {});
    // From tightly packed pixels whose first row is the top row (as image files store them).
    static std::shared_ptr<Texture> FromTopDownPixels(int width, int height, std::span<const uint8_t> pixels,
                                                      TextureOptions options = {});
    // From a decoded image (rows already bottom first).
    static std::shared_ptr<Texture> FromImage(const Image& image, TextureOptions options = {});
    // From PNG or JPEG bytes (downloads); nullptr when they do not decode.
    static std::shared_ptr<Texture> FromEncoded(std::span<const uint8_t> bytes, TextureOptions options = {});
    // From a packaged PNG or JPEG by resource path; nullptr when missing or unreadable. The name
    // defaults to the path.
    static std::shared_ptr<Texture> Load(std::string_view path, TextureOptions options = {});
    // A shared 4x4 opaque white texture (the default base map).
    static const std::shared_ptr<Texture>& White();

    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return options_.format; }
    int BytesPerPixel() const { return options_.format == TextureFormat::Rgba8 ? 4 : 1; }
    bool HasMipmaps() const { return options_.mipmaps; }
    bool Linear() const { return options_.linear; }

    const std::string& Name() const { return options_.name; }
    void SetName(std::string name) { options_.name = std::move(name); }
    FilterMode Filter() const { return options_.filter; }
    void SetFilter(FilterMode filter);
    WrapMode Wrap() const { return options_.wrap; }
    void SetWrap(WrapMode wrap);
    int AnisoLevel() const { return options_.anisoLevel; }
    void SetAnisoLevel(int level);

    // The CPU copy, bottom row first. Empty after Destroy().
    std::span<const uint8_t> Pixels() const { return pixels_; }
    // One pixel as RGBA (Alpha8 gives 255,255,255,a); zeros outside the texture.
    std::array<uint8_t, 4> GetPixel(int x, int y) const;
    void SetPixel(int x, int y, std::array<uint8_t, 4> rgba);
    // Replaces the whole picture; the array must match the size.
    void SetPixels(std::span<const uint8_t> pixels);
    // Replaces a block at (x, y) of w by h pixels; only that block is uploaded again.
    void SetPixels(int x, int y, int w, int h, std::span<const uint8_t> pixels);
    // Changes size; the pixels become transparent black.
    void Resize(int width, int height);
    // Marks the CPU copy as changed so the next use uploads it (SetPixel does not on its own).
    void Apply();

    // Frees the CPU and GPU copies; weak holders expire. Harmless twice.
    void Destroy();
    bool Destroyed() const { return destroyed_; }

    // The GL texture name, uploading first when needed (which may rebind GL_TEXTURE_2D on the
    // active unit: call it before binding); 0 with no GL context or once destroyed.
    uint32_t GlName();
    // Bumps on every change of pixels or sampling (lets renderers cache state).
    uint64_t Version() const { return version_; }
    // A unique number per texture, in the order made (draws group by it).
    uint64_t Id() const { return id_; }

private:
    void Upload();
    // The GL pixel format and internal format are those of level 0.
    void UploadSmallerLevels(unsigned format, unsigned internal, bool freshStorage);
    void ApplySampling();
    void MarkDirty(int x, int y, int w, int h);

    int width_ = 1;
    int height_ = 1;
    TextureOptions options_;
    std::vector<uint8_t> pixels_;
    bool destroyed_ = false;
    uint64_t version_ = 1;
    uint64_t id_;

    // GPU side.
    uint32_t glName_ = 0;
    uint64_t glGeneration_ = 0;
    bool allocated_ = false;  // storage made for the current size
    bool samplingDirty_ = true;
    bool dirty_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
};

}  // namespace Kit::Gfx

/*
 * Pixel edits land in a CPU array first and reach the GPU later, when GlName() is asked for the
 * texture. MarkDirty() grows one rectangle around the changed pixels, the sampling setters raise a
 * separate flag, and GlName() runs Upload() or ApplySampling() for whatever is pending. The
 * factory functions bring encoded, packaged or raw pictures into the same array. A GL name counts
 * only in the context generation it was made in, so a new context gets a full upload from the CPU
 * copy. After Destroy(), pixel edits are ignored and GlName() gives 0.
 */
#include "kit/gfx/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "kit/core/Image.h"
#include "kit/core/Resources.h"
#include "kit/gfx/GlContext.h"
#include "kit/gfx/MipLevels.h"

namespace Kit::Gfx {
namespace {

// Belongs to an extension, so ApplySampling() uses it only after checking that the context has
// that extension.
constexpr GLenum kMaxAnisotropy = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY_EXT

// Widening width first makes the whole product a size_t: 40000 x 20000 x 4 is 3.2 billion bytes,
// too many for an int.
size_t ByteCount(int width, int height, int bpp) { return static_cast<size_t>(width) * height * bpp; }

}  // namespace

Texture::Texture(int width, int height, TextureOptions options)
    : width_(std::max(1, width)), height_(std::max(1, height)), options_(std::move(options)) {
    // Ids are not reused when a texture dies. The counter is not atomic, so textures are to be
    // made on one thread at a time.
    static uint64_t next = 1;
    id_ = next++;
    options_.anisoLevel = std::clamp(options_.anisoLevel, 1, 16);
    pixels_.assign(ByteCount(width_, height_, BytesPerPixel()), 0);
    // dirty_ starts out true with an empty rectangle at the origin, so this call widens it to the
    // full picture.
    MarkDirty(0, 0, width_, height_);
}

Texture::~Texture() {
    // A name from an earlier context is left alone, since the same number may belong to another
    // texture in the current one.
    if (glName_ && GlContext::Active() && glGeneration_ == GlContext::Generation()) {
        const GLuint name = glName_;
        glDeleteTextures(1, &name);
    }
}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureOptions options) {
    return std::make_shared<Texture>(width, height, std::move(options));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const uint8_t> pixels,
                                             TextureOptions options) {
    auto texture = Create(width, height, std::move(options));
    // Create() raises sizes below 1 to 1, so the caller's own numbers are tested too. Otherwise 0
    // x 0 with 4 bytes would pass as a 1 x 1 Rgba8 texture.
    if (width < 1 || height < 1 || pixels.size() != texture->pixels_.size())
        throw std::invalid_argument("Texture: pixel array does not match the size");
    texture->SetPixels(pixels);
    return texture;
}

std::shared_ptr<Texture> Texture::FromTopDownPixels(int width, int height, std::span<const uint8_t> pixels,
                                                    TextureOptions options) {
    auto texture = Create(width, height, std::move(options));
    if (width < 1 || height < 1 || pixels.size() != texture->pixels_.size())
        throw std::invalid_argument("Texture: pixel array does not match the size");
    const size_t row = static_cast<size_t>(width) * texture->BytesPerPixel();
    // Flips the picture: with height 3, source rows 2, 1, 0 fill rows 0, 1, 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(texture->pixels_.data() + row * y, pixels.data() + row * (height - 1 - y), row);
    texture->Apply();
    return texture;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, TextureOptions options) {
    if (image.Empty()) return nullptr;
    // The image has 4 bytes a pixel. A one-byte texture takes byte 3 of each and drops the colour,
    // or FromPixels() would reject the array as four times too long.
    if (options.format == TextureFormat::Alpha8) {
        std::vector<uint8_t> alpha(static_cast<size_t>(image.width) * image.height);
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = image.pixels[i * 4 + 3];
        return FromPixels(image.width, image.height, alpha, std::move(options));
    }
    return FromPixels(image.width, image.height, image.pixels, std::move(options));
}

std::shared_ptr<Texture> Texture::FromEncoded(std::span<const uint8_t> bytes, TextureOptions options) {
    auto image = Image::Decode(bytes);
    if (!image) return nullptr;
    return FromImage(*image, std::move(options));
}

std::shared_ptr<Texture> Texture::Load(std::string_view path, TextureOptions options) {
    auto image = Resources::LoadImage(path);
    if (!image) return nullptr;
    // A name given by the caller wins over the path.
    if (options.name.empty()) options.name = std::string(path);
    return FromImage(*image, std::move(options));
}

const std::shared_ptr<Texture>& Texture::White() {
    // Made on the first call and held by this static pointer, so all callers share one texture,
    // and a change or Destroy() through one is seen by the others.
    static const std::shared_ptr<Texture> white = [] {
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        return FromPixels(4, 4, pixels, {.name = "White"});
    }();
    return white;
}

// Sampling changes leave the pixels alone: samplingDirty_ makes the next GlName() call set the GL
// parameters without an upload. Setting the current value again returns early, so version_ stays
// put.
void Texture::SetFilter(FilterMode filter) {
    if (options_.filter == filter) return;
    options_.filter = filter;
    samplingDirty_ = true;
    ++version_;
}

void Texture::SetWrap(WrapMode wrap) {
    if (options_.wrap == wrap) return;
    options_.wrap = wrap;
    samplingDirty_ = true;
    ++version_;
}

void Texture::SetAnisoLevel(int level) {
    // Clamped before the comparison, so asking for 32 when the level is already 16 counts as no
    // change.
    level = std::clamp(level, 1, 16);
    if (options_.anisoLevel == level) return;
    options_.anisoLevel = level;
    samplingDirty_ = true;
    ++version_;
}

std::array<uint8_t, 4> Texture::GetPixel(int x, int y) const {
    if (destroyed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows follow each other without padding: in an Rgba8 texture 8 pixels wide, pixel (3, 2)
    // starts at byte (2 * 8 + 3) * 4 = 76.
    const size_t i = (static_cast<size_t>(y) * width_ + x) * BytesPerPixel();
    if (options_.format == TextureFormat::Alpha8) return {255, 255, 255, pixels_[i]};
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

// Coordinates outside the texture are ignored. An Alpha8 texture keeps just the fourth component.
void Texture::SetPixel(int x, int y, std::array<uint8_t, 4> rgba) {
    if (destroyed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * width_ + x) * BytesPerPixel();
    if (options_.format == TextureFormat::Alpha8) {
        pixels_[i] = rgba[3];
    } else {
        std::memcpy(&pixels_[i], rgba.data(), 4);
    }
}

void Texture::SetPixels(std::span<const uint8_t> pixels) {
    if (destroyed_) return;
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument("Texture: pixel array does not match the size");
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    MarkDirty(0, 0, width_, height_);
}

void Texture::SetPixels(int x, int y, int w, int h, std::span<const uint8_t> pixels) {
    if (destroyed_) return;
    // Both checks come before the copy, so a rejected block leaves the picture as it was.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_)
        throw std::invalid_argument("Texture: block lies outside the texture");
    const int bpp = BytesPerPixel();
    if (pixels.size() != ByteCount(w, h, bpp))
        throw std::invalid_argument("Texture: pixel array does not match the block");
    const size_t row = static_cast<size_t>(w) * bpp;
    // Source rows are w pixels apart and target rows width_ pixels apart, so the block is copied
    // row by row.
    for (int r = 0; r < h; ++r)
        std::memcpy(&pixels_[(static_cast<size_t>(y + r) * width_ + x) * bpp], pixels.data() + row * r, row);
    MarkDirty(x, y, w, h);
}

void Texture::Resize(int width, int height) {
    if (destroyed_) return;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(ByteCount(width_, height_, BytesPerPixel()), 0);
    // glTexSubImage2D cannot change a texture's size, so the next upload must make new storage.
    // That upload sends the whole picture, so a dirty rectangle left over from a larger size does
    // no harm.
    allocated_ = false;
    MarkDirty(0, 0, width_, height_);
}

void Texture::Apply() { MarkDirty(0, 0, width_, height_); }

void Texture::MarkDirty(int x, int y, int w, int h) {
    // Counted even for an empty block, which then leaves the rectangle unchanged.
    ++version_;
    if (w <= 0 || h <= 0) return;
    if (!dirty_) {
        dirtyX0_ = x, dirtyY0_ = y, dirtyX1_ = x + w, dirtyY1_ = y + h;
    } else {
        // Blocks waiting for the same upload merge into their bounding box: (0, 0)-(2, 2) and (6,
        // 6)-(8, 8) become (0, 0)-(8, 8), including the unchanged pixels between them.
        dirtyX0_ = std::min(dirtyX0_, x), dirtyY0_ = std::min(dirtyY0_, y);
        dirtyX1_ = std::max(dirtyX1_, x + w), dirtyY1_ = std::max(dirtyY1_, y + h);
    }
    dirty_ = true;
}

void Texture::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (glName_ && GlContext::Active() && glGeneration_ == GlContext::Generation()) {
        const GLuint name = glName_;
        glDeleteTextures(1, &name);
    }
    // Cleared so that the destructor does not delete the name again.
    glName_ = 0;
    pixels_.clear();
    pixels_.shrink_to_fit();
    ++version_;
    ReleaseWeakHolders();
}

uint32_t Texture::GlName() {
    if (destroyed_ || !GlContext::Active()) return 0;
    if (glGeneration_ != GlContext::Generation()) {
        // Made in an earlier context (or never): everything goes up again.
        glName_ = 0;
        allocated_ = false;
        // Sampling parameters live in the GL texture object, so a new one starts with GL's
        // defaults and needs them set again.
        samplingDirty_ = true;
        MarkDirty(0, 0, width_, height_);
    }
    if (!glName_) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glName_ = name;
        glGeneration_ = GlContext::Generation();
    }
    // Both steps work on the bound texture. With nothing pending, the current binding is not
    // touched.
    if (dirty_ || samplingDirty_) {
        glBindTexture(GL_TEXTURE_2D, glName_);
        if (dirty_) Upload();
        if (samplingDirty_) ApplySampling();
    }
    return glName_;
}

void Texture::Upload() {
    const bool alpha = options_.format == TextureFormat::Alpha8;
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    // With the sRGB format the GPU converts colours to linear values when sampling; linear data
    // and Alpha8 bytes are read as stored.
    const GLenum internal = alpha ? GL_R8 : (options_.linear ? GL_RGBA8 : GL_SRGB8_ALPHA8);
    // Rows are tightly packed. GL's default alignment of 4 would misread one-byte rows whose width
    // is no multiple of 4, such as 5.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool freshStorage = !allocated_;
    if (freshStorage) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width_, height_, 0, format,
                     GL_UNSIGNED_BYTE, pixels_.data());
        // GL_R8 samples as (r, 0, 0, 1); the swizzle turns that into (1, 1, 1, r).
        if (alpha) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        allocated_ = true;
    } else {
        // The data pointer stays at the start of pixels_, and these settings find the block inside
        // it: the stride, then its left and bottom edges. They apply to the whole context, so they
        // are reset below or later uploads would read from the wrong place.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, dirtyX0_);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, dirtyY0_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_,
                        format, GL_UNSIGNED_BYTE, pixels_.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    if (options_.mipmaps) UploadSmallerLevels(format, internal, freshStorage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    dirty_ = false;
}

// Built here rather than by glGenerateMipmap: see MipLevels.h.
void Texture::UploadSmallerLevels(unsigned format, unsigned internal, bool freshStorage) {
    // True in exactly the cases where Upload() picks GL_SRGB8_ALPHA8; the two must stay in step.
    const bool srgb = options_.format != TextureFormat::Alpha8 && !options_.linear;
    std::vector<uint8_t> above, level;
    std::span<const uint8_t> from = pixels_;
    int w = width_, h = height_;
    for (int k = 1; k < MipLevelCount(width_, height_); ++k) {
        HalvePicture(from, w, h, BytesPerPixel(), srgb, level);
        // A side stops at 1 while the other goes on shrinking: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1.
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        if (freshStorage)
            glTexImage2D(GL_TEXTURE_2D, k, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                         level.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, k, 0, 0, w, h, format, GL_UNSIGNED_BYTE, level.data());
        // The new level becomes the next source and the old source's buffer the next target, so
        // reading and writing never share a buffer. The span must be set again after the swap.
        above.swap(level);
        from = above;
    }
}

void Texture::ApplySampling() {
    // A mipmap filter on a texture without smaller levels would make it incomplete, and it would
    // sample as black.
    const bool mips = options_.mipmaps;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (options_.filter) {
        case FilterMode::Point:
            minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    const GLint wrap = options_.wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (GlContext::HasExtension("GL_EXT_texture_filter_anisotropic"))
        glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, static_cast<float>(options_.anisoLevel));
    samplingDirty_ = false;
}

}  // namespace Kit::Gfx

/*
 * Computes the venue's surface pictures on the CPU from seeded noise and turns them into textures
 * that are kept in one file-wide set of slots. An accessor runs its maker only through
 * CachedTexture: a height field or noise sum becomes pixels, and Made or Mask uploads them. Colour
 * and normal maps of dirt, fabric and turf detail are computed separately, yet line up because
 * both call the same height function with the same seeds. The pictures are built to tile, so noise
 * cells, ridges and dents have to meet at opposite edges. Reset empties all the slots at once.
 */
#include "games/racing/venue/SurfaceTextures.h"

#include <algorithm>
#include <cmath>

#include "games/racing/venue/EnvironmentTextureSet.h"
#include "games/racing/venue/GeneratedTexture.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/TrackPath.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

using Kit::Gfx::Texture;

// One owning pointer for each generated texture. Turf and dirt from an environment set never enter
// these slots, which is why Turf, Dirt and DirtNormal return by value while the other accessors
// return references.
struct Slots {
    std::shared_ptr<Texture> turf, turfDetail, turfDetailNormal, dirt, dirtNormal, strip, edgeFade, fabric,
        fabricNormal, concrete, concreteNormal;
};
Slots g_slots;

constexpr float kTwoPi = TrackPath::TwoPi;

float SmoothClamped(float t) { return ProceduralTextures::Smooth(std::clamp(t, 0.0f, 1.0f)); }

// Samples at the texel's left edge, so the last column stops one step short of 1 and the first
// column does not appear twice when the picture repeats. U(64, 256) is 0.25; without the casts the
// integer division would give 0.
float U(int x, int size) { return static_cast<float>(x) / static_cast<float>(size); }

// The mask textures: 64 x 4, white, no mipmaps, clamped.
std::shared_ptr<Texture> Mask(const Kit::Image& pixels, const char* name) {
    // Clamping matters most for EdgeFade: with repeat wrap, bilinear filtering would blend its
    // opaque right edge into the transparent left one.
    return Texture::FromImage(
        pixels, {.filter = Kit::Gfx::FilterMode::Bilinear, .wrap = Kit::Gfx::WrapMode::Clamp, .name = name});
}

// Calls alpha once per column, at the column's centre, and copies the result to all four rows. The
// argument runs from 0.5 / 64 to 63.5 / 64, symmetric about 0.5, so it never reaches exactly 0 or
// 1.
template <typename AlphaOfColumn>
Kit::Image MaskPixels(AlphaOfColumn alpha) {
    Kit::Image image = BlankImage(64, 4);
    for (int x = 0; x < 64; ++x) {
        const uint8_t a = ChannelByte(alpha((static_cast<float>(x) + 0.5f) / 64));
        for (int y = 0; y < 4; ++y) PutGrey(image, x, y, 255, a);
    }
    return image;
}

// The picture must be size x size, like the texture created for it. Only NormalFrom passes linear
// as true, because normals are vectors and an sRGB conversion would bend them.
std::shared_ptr<Texture> Made(const std::string& name, int size, bool linear, const Kit::Image& pixels) {
    auto texture = SurfaceTextures::Create(name, size, linear);
    SurfaceTextures::Finish(*texture, pixels);
    return texture;
}

}  // namespace

// ---- noise ----

float SurfaceTextures::Noise(float u, float v, int32_t cells, int32_t seed) {
    return ProceduralTextures::Value(u, v, cells, seed);
}

// Dividing by the weights used keeps the result in the range of a single noise value: three
// octaves weigh 0.5 + 0.25 + 0.125 = 0.875. Shifting cells keeps a whole number of cells across
// the picture in each octave. With no octaves the result is 0 rather than a division by zero.
float SurfaceTextures::Fbm(float u, float v, int32_t cells, int32_t octaves, int32_t seed) {
    float sum = 0, weights = 0, weight = 0.5f;
    for (int32_t k = 0; k < octaves; ++k) {
        sum += weight * ProceduralTextures::Value(u, v, cells << k, seed + 17 * k);
        weights += weight;
        weight *= 0.5f;
    }
    return weights > 0 ? sum / weights : 0.0f;
}

// The argument order differs from the point version: here seed comes before cells and octaves,
// there it comes last. All are integers, so a swapped call still compiles and just gives another
// picture.
std::vector<float> SurfaceTextures::Fbm(int size, int32_t seed, int32_t cells, int32_t octaves) {
    std::vector<float> values(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            values[static_cast<size_t>(y) * size + x] = Fbm(U(x, size), U(y, size), cells, octaves, seed);
    return values;
}

// ---- pictures ----

Kit::Image SurfaceTextures::TurfPixels() {
    Kit::Image image = BlankImage(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const float u = U(x, Size), v = U(y, Size);
            const float base = Fbm(u, v, 3, 4, 101);
            const float fine = Fbm(u, v, 24, 3, 131);
            const float patch = SmoothClamped(Fbm(u, v, 4, 3, 151));
            const float wear = SmoothClamped(Fbm(u, v, 5, 3, 171));
            // Three light and three dark mowing bands across v, their edges wobbling.
            const float band = std::sin((v + (Noise(u, v, 8, 191) - 0.5f) * 0.04f) * kTwoPi * 3);
            // The band is a hard 0 or 1 here and is softened in the sum below: d = 1 gives 0.375
            // and d = 0 gives -0.375, which times 0.06 is a brightness step of 0.0225 either way.
            const float d = band > 0 ? 1.0f : 0.0f;
            const float p = patch * 0.85f + (1 - patch) * 0.55f;
            const float w = wear * 0.9f + (1 - wear) * 0.6f;
            // With both noise sums at 0.5 and w at 0.75 this is 0.06 + 0.8 + 0.035 - 0.0525 =
            // 0.8425 before the band, so about 0.865 in a light band and 0.82 in a dark one.
            const float value =
                base * 0.12f + 0.8f + fine * 0.07f + (d + (0.5f - d) * 0.25f - 0.5f) * 0.06f - w * 0.07f;
            // The patches shift the hue, not only the brightness: at p = 0.85 red gains 3.4 %,
            // green loses 1.7 % and blue loses 15.3 %, a yellower grass.
            PutPixel(image, x, y,
                     {value * (1 + 0.04f * p), value * (1 - 0.02f * p), value * (1 - 0.18f * p), 1});
        }
    return image;
}

std::vector<float> SurfaceTextures::TurfDetailHeight() {
    std::vector<float> height(static_cast<size_t>(DetailSize) * DetailSize);
    for (int y = 0; y < DetailSize; ++y)
        for (int x = 0; x < DetailSize; ++x) {
            const float u = U(x, DetailSize), v = U(y, DetailSize);
            // The weights add up to 1 (0.3 + 0.7 * (0.6 + 0.4)), so the height keeps the range of
            // the noise and TurfDetailPixels can treat 0.5 as its middle.
            height[static_cast<size_t>(y) * DetailSize + x] =
                Noise(u, v, 12, 227) * 0.3f +
                (Noise(u, v, 48, 211) * 0.6f + Noise(u, v, 96, 223) * 0.4f) * 0.7f;
        }
    return height;
}

Kit::Image SurfaceTextures::TurfDetailPixels() {
    // Contrast is squeezed around mid grey: height 0 becomes 0.225, 0.5 stays 0.5 and 1 becomes
    // 0.775.
    const std::vector<float> height = TurfDetailHeight();
    Kit::Image image = BlankImage(DetailSize, DetailSize);
    for (int y = 0; y < DetailSize; ++y)
        for (int x = 0; x < DetailSize; ++x)
            PutGrey(image, x, y,
                    ChannelByte((height[static_cast<size_t>(y) * DetailSize + x] - 0.5f) * 0.55f + 0.5f));
    return image;
}

std::vector<float> SurfaceTextures::DirtHeight() {
    std::vector<float> height(static_cast<size_t>(Size) * Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const float u = U(x, Size), v = U(y, Size);
            // This noise shifts the ridges' phase by 6 * w radians, nearly a whole ridge when w is
            // 1. The ridge count must stay whole, or the sine would break at the tile's edge.
            const float w = Noise(u, v, 6, 301);
            // 48 harrow ridges across u, bent by low-frequency noise.
            height[static_cast<size_t>(y) * Size + x] =
                Fbm(u, v, 10, 3, 307) * 0.55f + Noise(u, v, 64, 311) * 0.25f +
                (std::sin(u * kTwoPi * 48 + 6 * w) * 0.5f + 0.5f) * 0.12f;
        }
    // Hoof dents with a raised rim.
    SeededRandom random(321);
    // Each dent takes four draws in this order, in separate statements so that the order is fixed.
    // Adding, dropping or swapping a draw moves the later dents in both the colour and the normal
    // map.
    for (int dent = 0; dent < 40; ++dent) {
        const int a = random.Next(256);
        const int b = random.Next(256);
        const float r1 = static_cast<float>(random.NextDouble());
        const float r2 = static_cast<float>(random.NextDouble());
        // Radii in texels: rx lies between 2.2 and 4, and ry is 1.3 to 1.8 times as long, so dents
        // are stretched along v.
        const float rx = r1 * 1.8f + 2.2f;
        const float ry = rx * (r2 * 0.5f + 1.3f);
        for (int j = -7; j <= 7; ++j)
            for (int k = -6; k <= 6; ++k) {
                const float fj = static_cast<float>(j), fk = static_cast<float>(k);
                const float f = std::sqrt(fj * fj / (ry * ry) + fk * fk / (rx * rx));
                // Dents wrap round the edges so that the tile stays seamless. Size is added first
                // because % keeps a negative sign in C++: a = 2 and k = -6 give -4, which becomes
                // column 252.
                float& h = height[static_cast<size_t>((b + j + Size) % Size) * Size +
                                  static_cast<size_t>((a + k + Size) % Size)];
                // f is 0 at the dent's centre and 1 on its outline. The floor is 0.22 deep in the
                // middle and 0.165 at f = 0.5; just outside, the rim starts at 0.06 and falls to
                // nothing at f = 1.5. Overlapping dents add up, and the height is not clamped
                // afterwards.
                if (f < 1)
                    h += (1 - f * f) * -0.22f;
                else if (f < 1.5f)
                    h += (1.5f - f) * 0.12f;
            }
    }
    return height;
}

Kit::Image SurfaceTextures::DirtPixels(const std::vector<float>& height) {
    Kit::Image image = BlankImage(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const float u = U(x, Size), v = U(y, Size);
            const float base = Fbm(u, v, 4, 4, 331);
            const float g = SmoothClamped(Fbm(u, v, 6, 3, 337));
            const float h = SmoothClamped(Fbm(u, v, 5, 3, 347));
            // The height must hold Size * Size values in row order. It tints the colour only
            // slightly: a dent of full depth darkens it by 0.22 * 0.05 = 0.011.
            const float d = height[static_cast<size_t>(y) * Size + x];
            float value = base * 0.1f + 0.8f + (g * 0.8f + (1 - g) * 0.5f) * -0.12f +
                          (h * 0.85f + (1 - h) * 0.55f) * 0.07f + (d - 0.5f) * 0.05f;
            // Hashing the texel's own coordinates gives single-texel grains instead of smooth
            // blobs. The two tests use different seeds, so one texel can pass both and end up 0.04
            // darker.
            if (ProceduralTextures::Hash(x, y, 353) > 0.985f) value += 0.06f;  // light grains
            if (ProceduralTextures::Hash(x, y, 359) > 0.992f) value -= 0.1f;   // dark grains
            PutPixel(image, x, y, {value, value * 0.96f, value * 0.9f, 1});
        }
    return image;
}

std::vector<float> SurfaceTextures::WeaveHeight(int size) {
    std::vector<float> height(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        // The sine has a period of four texels, giving 0, 1, 0, -1, so each 4 x 4 block holds one
        // full thread. The stored heights are then 0.25, 0.5, 0.25 and 0. The block pattern
        // repeats every 8 texels, so size should be a multiple of 8 to tile, as 128 is.
        const float a = std::sin(static_cast<float>(y) * kTwoPi * 0.25f);
        for (int x = 0; x < size; ++x) {
            // 4 x 4 blocks whose threads alternate between rows and columns.
            const float b =
                ((x >> 2) & 1) != ((y >> 2) & 1) ? a : std::sin(static_cast<float>(x) * kTwoPi * 0.25f);
            height[static_cast<size_t>(y) * size + x] = (b * 0.5f + 0.5f) * 0.5f;
        }
    }
    return height;
}

Kit::Image SurfaceTextures::WeavePixels(int size) {
    const std::vector<float> height = WeaveHeight(size);
    Kit::Image image = BlankImage(size, size);
    // Heights of 0 to 0.5 map to greys of 0.84 to 0.99, a faint weave that leaves room for a tint.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            PutGrey(image, x, y, ChannelByte(height[static_cast<size_t>(y) * size + x] * 0.3f + 0.84f));
    return image;
}

Kit::Image SurfaceTextures::GreyPixels(int size, int32_t seed, float low, float high, int32_t cells) {
    const std::vector<float> height = Fbm(size, seed, cells, 4);
    Kit::Image image = BlankImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float t = std::clamp(height[static_cast<size_t>(y) * size + x], 0.0f, 1.0f);
            float value = (high - low) * t + low;
            // Specks are darkened after the mix, so they can fall below low: for Concrete, 0.72 *
            // 0.8 = 0.576. The seed offset of 9 keeps them apart from the octaves, which use
            // offsets of 0, 17, 34 and 51.
            if (ProceduralTextures::Hash(x, y, seed + 9) > 0.985f) value *= 0.8f;
            PutGrey(image, x, y, ChannelByte(value));
        }
    return image;
}

Kit::Image SurfaceTextures::NormalPixels(const std::vector<float>& height, int size, float strength) {
    Kit::Image image = BlankImage(size, size);
    // Wraps neighbours round the edges, so the normals on both sides of a tile's seam agree.
    auto h = [&](int x, int y) {
        return height[static_cast<size_t>((y + size) % size) * size + static_cast<size_t>((x + size) % size)];
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The slope is the difference between the two neighbours, left minus right, so the
            // normal leans away from rising ground. With 0.4 on the left, 0.6 on the right and
            // strength 3, dx is -0.6 and the stored red is about 0.24; flat ground stores (0.5,
            // 0.5, 1). The 1 under the root keeps length from being zero.
            const float dx = (h(x - 1, y) - h(x + 1, y)) * strength;
            const float dy = (h(x, y - 1) - h(x, y + 1)) * strength;
            const float length = std::sqrt(dx * dx + dy * dy + 1);
            const Kit::Vector3 n{dx / length, dy / length, 1 / length};
            PutPixel(image, x, y, {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1});
        }
    return image;
}

Kit::Image SurfaceTextures::StripPixels() {
    // The inner term is a triangle, 0 at both ends and 1 at t = 0.5, which Smooth then rounds off.
    return MaskPixels([](float t) { return ProceduralTextures::Smooth(1 - std::fabs(t * 2 - 1)); });
}

Kit::Image SurfaceTextures::EdgeFadePixels() {
    return MaskPixels([](float t) { return ProceduralTextures::Smooth(t); });
}

// ---- making textures ----

std::shared_ptr<Texture> SurfaceTextures::Create(const std::string& name, int size, bool linear) {
    return Texture::Create(size, size,
                           {.mipmaps = true,
                            .linear = linear,
                            .filter = Kit::Gfx::FilterMode::Bilinear,
                            .wrap = Kit::Gfx::WrapMode::Repeat,
                            .anisoLevel = 4,
                            .name = name});
}

void SurfaceTextures::Finish(Texture& texture, const Kit::Image& pixels) { texture.SetPixels(pixels.pixels); }

std::shared_ptr<Texture> SurfaceTextures::NormalFrom(const std::string& name,
                                                     const std::vector<float>& height, int size,
                                                     float strength) {
    return Made(name, size, true, NormalPixels(height, size, strength));
}

std::shared_ptr<Texture> SurfaceTextures::Grey(const std::string& name, int size, int32_t seed, float low,
                                               float high, int32_t cells) {
    return Made(name, size, false, GreyPixels(size, seed, low, high, cells));
}

std::shared_ptr<Texture> SurfaceTextures::Weave(const std::string& name, int size) {
    return Made(name, size, false, WeavePixels(size));
}

// ---- the textures ----

std::vector<std::function<void()>> SurfaceTextures::PreparationSteps() {
    // The steps drop the returned pointers because the slots keep the textures. The two masks
    // share a step since they are only 64 x 4. Where an environment set supplies a texture, its
    // step generates nothing.
    return {[] { Turf(); },
            [] { TurfDetail(); },
            [] { TurfDetailNormal(); },
            [] { Dirt(); },
            [] { DirtNormal(); },
            [] { Concrete(); },
            [] { ConcreteNormal(); },
            [] { Fabric(); },
            [] { FabricNormal(); },
            [] {
                Strip();
                EdgeFade();
            }};
}

std::shared_ptr<Texture> SurfaceTextures::Turf() {
    // The set is asked on each call, and one without a turf colour falls through to the generated
    // picture.
    if (const auto* set = EnvironmentTextureSet::Current(); set && set->turfColor) return set->turfColor;
    return CachedTexture(g_slots.turf, [] { return Made("Turf", Size, false, TurfPixels()); });
}

const std::shared_ptr<Texture>& SurfaceTextures::TurfDetail() {
    return CachedTexture(g_slots.turfDetail,
                         [] { return Made("TurfDetail", DetailSize, false, TurfDetailPixels()); });
}

const std::shared_ptr<Texture>& SurfaceTextures::TurfDetailNormal() {
    return CachedTexture(g_slots.turfDetailNormal,
                         [] { return NormalFrom("TurfDetailNormal", TurfDetailHeight(), DetailSize, 2.2f); });
}

std::shared_ptr<Texture> SurfaceTextures::Dirt() {
    if (const auto* set = EnvironmentTextureSet::Current(); set && set->dirtColor) return set->dirtColor;
    return CachedTexture(g_slots.dirt, [] { return Made("Dirt", Size, false, DirtPixels(DirtHeight())); });
}

std::shared_ptr<Texture> SurfaceTextures::DirtNormal() {
    // Checked apart from the colour, so a set that brings only one of the two dirt maps is
    // completed by the generated other.
    if (const auto* set = EnvironmentTextureSet::Current(); set && set->dirtNormal) return set->dirtNormal;
    return CachedTexture(g_slots.dirtNormal, [] { return NormalFrom("DirtNormal", DirtHeight(), Size, 3); });
}

const std::shared_ptr<Texture>& SurfaceTextures::Concrete() {
    return CachedTexture(g_slots.concrete, [] { return Grey("Concrete", 128, 41, 0.72f, 0.98f, 5); });
}

const std::shared_ptr<Texture>& SurfaceTextures::ConcreteNormal() {
    // Uses seed 43 and finer cells than the colour's 41, so the bumps do not follow the stains.
    return CachedTexture(g_slots.concreteNormal,
                         [] { return NormalFrom("ConcreteNormal", Fbm(128, 43, 12, 3), 128, 1.2f); });
}

const std::shared_ptr<Texture>& SurfaceTextures::Fabric() {
    return CachedTexture(g_slots.fabric, [] { return Weave("Fabric", 128); });
}

const std::shared_ptr<Texture>& SurfaceTextures::FabricNormal() {
    return CachedTexture(g_slots.fabricNormal,
                         [] { return NormalFrom("FabricNormal", WeaveHeight(128), 128, 1.5f); });
}

const std::shared_ptr<Texture>& SurfaceTextures::Strip() {
    return CachedTexture(g_slots.strip, [] { return Mask(StripPixels(), "SoftStrip"); });
}

const std::shared_ptr<Texture>& SurfaceTextures::EdgeFade() {
    return CachedTexture(g_slots.edgeFade, [] { return Mask(EdgeFadePixels(), "EdgeFade"); });
}

// Drops only the cache's own references; a texture still held elsewhere lives on, and the next
// accessor call makes a new one.
void SurfaceTextures::Reset() { g_slots = {}; }

KIT_STATIC_RESET(SurfaceTextures::Reset)

}  // namespace Games::HorseRacing

/*
 * Every noise pixel here comes from one integer hash: Hash gives lattice values, Value blends them
 * smoothly, NoisePixels sums three octaves of Value, and Noise uploads the result for grass and
 * dirt. The circle sprite takes a separate path, from the distance to the image centre. The three
 * shared textures sit in file-level pointers that CachedTexture is given along with a lambda to
 * make them, and Reset empties them. Equal arguments give equal pixels, since no step uses random
 * state.
 */
#include "games/racing/venue/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

#include "games/racing/venue/GeneratedTexture.h"
#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

std::shared_ptr<Kit::Gfx::Texture> g_softCircle, g_grass, g_dirt;

// The C++ remainder takes the sign of the dividend, so Wrap(-1, 3) first gets -1 and then adds 3
// to give 2. The cell count must be positive.
int32_t Wrap(int32_t i, int32_t cells) {
    const int32_t m = i % cells;
    return m < 0 ? m + cells : m;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float ProceduralTextures::Hash(int32_t x, int32_t y, int32_t seed) {
    // The sums and products are done unsigned because they overflow by design; unsigned arithmetic
    // wraps, while signed overflow would be undefined. Negative coordinates convert without
    // trouble.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // A float holds 24-bit integers exactly, so the largest result is 16777215 / 16777216 and
    // rounding never lifts it to 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / 16777216.0f;
}

float ProceduralTextures::Value(float u, float v, int32_t cells, int32_t seed) {
    const float fxCells = static_cast<float>(cells) * u, fyCells = static_cast<float>(cells) * v;
    const float floorX = std::floor(fxCells), floorY = std::floor(fyCells);
    const int32_t ix = static_cast<int32_t>(floorX), iy = static_cast<int32_t>(floorY);
    // Smoothing the fraction makes the slope zero at each lattice point, which hides creases
    // between cells.
    const float tx = std::clamp(Smooth(fxCells - floorX), 0.0f, 1.0f);
    const float ty = std::clamp(Smooth(fyCells - floorY), 0.0f, 1.0f);
    // Wrapping the indices makes the noise tile: with 3 cells, u = 1 gives ix = 3, which wraps to
    // 0 and yields the same value as u = 0.
    auto lattice = [&](int32_t i, int32_t j) { return Hash(Wrap(i, cells), Wrap(j, cells), seed); };
    return Lerp(Lerp(lattice(ix, iy), lattice(ix + 1, iy), tx),
                Lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), tx), ty);
}

Kit::Image ProceduralTextures::SoftCirclePixels() {
    constexpr int kSize = 32;
    Kit::Image image = BlankImage(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The half-pixel offset samples pixel centres, so the sprite is symmetric: x = 0 gives
            // -0.96875 and x = 31 gives 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The clamp must come before Smooth. A corner has r of about 1.37, and Smooth(-0.37)
            // is about 0.51, which would leave visible corners instead of clear ones.
            PutGrey(image, x, y, 255, ChannelByte(Smooth(std::clamp(1 - r, 0.0f, 1.0f))));
        }
    return image;
}

const std::shared_ptr<Kit::Gfx::Texture>& ProceduralTextures::SoftCircle() {
    return CachedTexture(g_softCircle, [] {
        return Kit::Gfx::Texture::FromImage(SoftCirclePixels(), {.filter = Kit::Gfx::FilterMode::Bilinear,
                                                                 .wrap = Kit::Gfx::WrapMode::Clamp,
                                                                 .name = "SoftCircle"});
    });
}

Kit::Image ProceduralTextures::NoisePixels(int size, int32_t seed, float low, float high, float speckles,
                                           int32_t cells) {
    Kit::Image image = BlankImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Dividing by size, not size - 1, puts the last column of 128 at 127/128, so the next
            // repeat starts exactly one step later and no column is doubled.
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            // The weights add up to 1, which keeps n in range, and whole multiples of cells let
            // each octave tile with the same period.
            float n = Value(u, v, cells, seed) * 0.6f + Value(u, v, 2 * cells, seed + 1) * 0.3f +
                      Value(u, v, 4 * cells, seed + 2) * 0.1f;
            n = std::clamp(n, 0.0f, 1.0f);
            float value = (high - low) * n + low;
            // Roughly 3 in 100 pixels are darkened. The speckle comes off after scaling, so a
            // value can fall below low: grass can reach 0.78 - 0.06 = 0.72.
            if (Hash(x, y, seed + 7) > 0.97f) value -= speckles;
            PutGrey(image, x, y, ChannelByte(value));
        }
    return image;
}

std::shared_ptr<Kit::Gfx::Texture> ProceduralTextures::Noise(const std::string& name, int size, int32_t seed,
                                                             float low, float high, float speckles,
                                                             int32_t cells) {
    return Kit::Gfx::Texture::FromImage(NoisePixels(size, seed, low, high, speckles, cells),
                                        {.mipmaps = true,
                                         .filter = Kit::Gfx::FilterMode::Bilinear,
                                         .wrap = Kit::Gfx::WrapMode::Repeat,
                                         .name = name});
}

const std::shared_ptr<Kit::Gfx::Texture>& ProceduralTextures::Grass() {
    return CachedTexture(g_grass, [] { return Noise("RaceGrass", 128, 29, 0.78f, 1, 0.06f, 3); });
}

const std::shared_ptr<Kit::Gfx::Texture>& ProceduralTextures::Dirt() {
    return CachedTexture(g_dirt, [] { return Noise("RaceDirt", 128, 11, 0.8f, 1, 0.1f, 6); });
}

void ProceduralTextures::Reset() {
    g_softCircle.reset();
    g_grass.reset();
    g_dirt.reset();
}

KIT_STATIC_RESET(ProceduralTextures::Reset)

}  // namespace Games::HorseRacing

/*
 * Makes the dog track's sand in code, as a colour texture and a normal texture. HeightField layers
 * tiling noise from Value, which blends Hash corners, adds a ripple and presses in paw prints
 * through Dimple; SandPixels turns the heights into colour. The two textures each compute their
 * own height field, and these agree because the random choices start from fixed seeds. Both stay
 * in file-level pointers until Reset drops them.
 */
#include "games/dogracing/venue/DogTextures.h"

#include <algorithm>
#include <cmath>

#include "games/racing/venue/GeneratedTexture.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/SurfaceTextures.h"
#include "kit/core/StaticResets.h"
#include "kit/math/Mathf.h"

namespace Games::DogRacing {
namespace {

using HorseRacing::SurfaceTextures;

std::shared_ptr<Kit::Gfx::Texture> g_sand, g_normal;

// A C++ remainder keeps the sign of the dividend, so -1 % 256 gives -1 and is lifted to 255. The
// size must be positive.
int32_t Wrap(int32_t value, int32_t size) {
    const int32_t r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

float DogTextures::Hash(int32_t x, int32_t y, int32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // h >> 16 has at most 16 bits, so the mix stays below 2^24; a float holds such a whole number
    // exactly and the quotient stays under 1.
    return static_cast<float>((h & 0xFFFFFFu) ^ (h >> 16)) / 16777216.0f;
}

float DogTextures::Value(float u, float v, int32_t cells, int32_t seed) {
    const float x = cells * u, y = cells * v;
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const auto ix = static_cast<int32_t>(fx0), iy = static_cast<int32_t>(fy0);
    const float fx = x - fx0, fy = y - fy0;
    const float sx = std::clamp(fx * fx * (3 - 2 * fx), 0.0f, 1.0f);
    const float sy = std::clamp(fy * fy * (3 - 2 * fy), 0.0f, 1.0f);
    // Wrapping the corners is what makes the noise tile: with 8 cells and u = 0.99, x is 7.92 and
    // the right corner, 8, becomes corner 0.
    const auto corner = [&](int32_t cx, int32_t cy) { return Hash(Wrap(cx, cells), Wrap(cy, cells), seed); };
    const float bottom = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const float top = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return bottom + (top - bottom) * sy;
}

void DogTextures::Dimple(std::vector<float>& height, int32_t cx, int32_t cy, float radius) {
    const auto e = static_cast<int32_t>(std::ceil(radius));
    // The bound has to reach the rim's end at 1.4 radii: for radius 2.6 that is 3.64 texels,
    // inside the 4 looped over.
    for (int32_t i = -(e + 1); i <= e + 1; ++i)
        for (int32_t j = -(e + 1); j <= e + 1; ++j) {
            const float a = std::sqrt(static_cast<float>(i * i + j * j)) / radius;
            if (a > 1.4f) continue;
            const size_t at =
                static_cast<size_t>(Wrap(cy + i, Size)) * Size + static_cast<size_t>(Wrap(cx + j, Size));
            // The hollow is 0.28 deep at the centre and fades to 0 at the radius; the rim starts
            // there at 0.048 and falls to 0 at 1.4 radii.
            height[at] += a < 1 ? -0.28f * (1 - a * a) : 0.12f * (1.4f - a);
        }
}

std::vector<float> DogTextures::HeightField() {
    std::vector<float> height(static_cast<size_t>(Size) * Size);
    constexpr float Tau = 2 * Kit::Mathf::PI;
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column) {
            const float u = static_cast<float>(column) / Size, v = static_cast<float>(row) / Size;
            const float bend = Value(u, v, 8, 5), grain = Value(u, v, 96, 3);
            const float mottle = Value(u, v, 24, 4), broad = Value(u, v, 6, 6);
            // A whole number of waves, 64 or one per 4 texels, and a bend that tiles itself let
            // the ripple meet at the edges.
            const float ripple = std::sin(Tau * 64 * u + 5 * bend);
            height[static_cast<size_t>(row) * Size + column] =
                0.2f * broad + 0.5f * grain + 0.3f * mottle + 0.5f * 0.18f * (0.5f * ripple + 0.5f);
        }
    // Paw prints: four toes above a pad, x the column and y the row.
    HorseRacing::SeededRandom random(PawSeed);
    for (int print = 0; print < PawPrints; ++print) {
        const int32_t cx = random.Next(Size);
        const int32_t cy = random.Next(Size);
        // After rounding, the toes lie at columns -3, -1, 1 and 3 and rows +2, +3, +3 and +2 from
        // the centre.
        for (const float b : {-1.5f, -0.5f, 0.5f, 1.5f})
            Dimple(height, cx + static_cast<int32_t>(std::nearbyint(2.2f * b)),
                   cy + 4 - static_cast<int32_t>(std::nearbyint(1.2f * std::fabs(b))), 1.5f);
        Dimple(height, cx, cy - 1, 2.6f);
    }
    return height;
}

Kit::Image DogTextures::SandPixels(const std::vector<float>& height) {
    Kit::Image image = HorseRacing::BlankImage(Size, Size);
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column) {
            const float u = static_cast<float>(column) / Size, v = static_cast<float>(row) / Size;
            const float blotch = Value(u, v, 5, 11);
            const float patch = std::clamp(Value(u, v, 7, 13), 0.0f, 1.0f);
            const float d = patch * patch * (3 - 2 * patch);
            // With blotch, d and height all at 0.5 this is 0.04 + 0.88 - 0.049 + 0 = 0.871; a
            // bright grain lifts it to 0.941.
            float value = blotch * 0.08f + 0.88f - (0.85f * d + 0.55f * (1 - d)) * 0.07f +
                          (height[static_cast<size_t>(row) * Size + column] - 0.5f) * 0.12f;
            if (Hash(column, row, 17) > 0.994f) value += 0.07f;
            HorseRacing::PutPixel(image, column, row, {value, 0.985f * value, 0.95f * value, 1});
        }
    return image;
}

const std::shared_ptr<Kit::Gfx::Texture>& DogTextures::Sand() {
    return HorseRacing::CachedTexture(g_sand, [] {
        auto texture = SurfaceTextures::Create("DogSand", Size);
        SurfaceTextures::Finish(*texture, SandPixels(HeightField()));
        return texture;
    });
}

const std::shared_ptr<Kit::Gfx::Texture>& DogTextures::SandNormal() {
    return HorseRacing::CachedTexture(
        g_normal, [] { return SurfaceTextures::NormalFrom("SandNormal", HeightField(), Size, 2.4f); });
}

void DogTextures::Reset() {
    g_sand.reset();
    g_normal.reset();
}

KIT_STATIC_RESET(DogTextures::Reset)

}  // namespace Games::DogRacing

#pragma once
// The helpers the room's painted pictures share: texel centres, bytes, smoothsteps, fractal
// noise, painting row by row with each row's work done once, and coarse noise grids.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Mathf.h"
#include "kit/math/Perlin.h"

namespace Games::Poker::Painting {

// lround(Clamp01(v) * 255) without the library call: in double the sum is exact, so the
// truncation is lround's rounding half away from zero.
inline uint8_t PixelByte(float v) {
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(Kit::Mathf::Clamp01(v) * 255) + 0.5));
}

// 0 at e0, 1 at e1 (either way round), eased in between.
inline float Smooth(float e0, float e1, float x) {
    const float t = Kit::Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Straight blend, t unclamped.
inline Kit::Color Mix(Kit::Color a, Kit::Color b, float t) { return Kit::Color::LerpUnclamped(a, b, t); }

// Fractal noise in 0..1 from a few octaves of the kit's Perlin noise.
inline float Fbm(float x, float y, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Kit::Mathf::PerlinNoise(x, y);
        norm += amp;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Texel i's centre along an axis of n texels, in 0..1.
inline float Centre(int i, int n) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(n); }

// Draws a picture row by row: rowOf(v) does the work of a row once and returns the colour
// function of its texels, colour(column, u) (u, v at texel centres in 0..1, v from the bottom).
template <class RowOf>
std::shared_ptr<Kit::Gfx::Texture> PaintRows(int w, int h, Kit::Gfx::TextureOptions options,
                                             const RowOf& rowOf) {
    std::vector<float> us(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) us[static_cast<size_t>(x)] = Centre(x, w);
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint8_t* p = px.data();
    for (int y = 0; y < h; ++y) {
        const auto colour = rowOf(Centre(y, h));
        for (int x = 0; x < w; ++x, p += 4) {
            const Kit::Color c = colour(x, us[static_cast<size_t>(x)]);
            p[0] = PixelByte(c.r), p[1] = PixelByte(c.g), p[2] = PixelByte(c.b), p[3] = PixelByte(c.a);
        }
    }
    return Kit::Gfx::Texture::FromPixels(w, h, px, std::move(options));
}

// Draws a picture by a colour function of texel centres.
template <class ColourOf>
std::shared_ptr<Kit::Gfx::Texture> Paint(int w, int h, Kit::Gfx::TextureOptions options, ColourOf colourOf) {
    return PaintRows(w, h, std::move(options),
                     [&](float v) { return [&colourOf, v](int, float u) { return colourOf(u, v); }; });
}

// A noise field evaluated on a coarse grid over the picture (u, v in 0..1) and read back
// bilinearly: a large picture's slow noise is worked out once per few texels, not per texel.
// Only the grid rows that v from vLow to vHigh reads are worked out. A column's or a row's
// place on the grid is worked out once (AlongU, AlongV) and reused.
class Coarse {
public:
    struct Place {
        int cell;
        float weight;
    };
    template <class Field>
    Coarse(int nu, int nv, const Field& f, float vLow = 0, float vHigh = 1)
        : nu_(nu), nv_(nv), values_(static_cast<size_t>(nu) * static_cast<size_t>(nv)) {
        for (int j = AlongV(vLow).cell, last = AlongV(vHigh).cell + 1; j <= last; ++j)
            for (int i = 0; i < nu; ++i)
                values_[Index(i, j)] = f(static_cast<float>(i) / static_cast<float>(nu - 1),
                                         static_cast<float>(j) / static_cast<float>(nv - 1));
    }
    Place AlongU(float u) const { return Along(u, nu_); }
    Place AlongV(float v) const { return Along(v, nv_); }
    float At(Place pu, Place pv) const {
        const int i = pu.cell, j = pv.cell;
        const float a = pu.weight, b = pv.weight;
        const float low = values_[Index(i, j)] + (values_[Index(i + 1, j)] - values_[Index(i, j)]) * a;
        const float high =
            values_[Index(i, j + 1)] + (values_[Index(i + 1, j + 1)] - values_[Index(i, j + 1)]) * a;
        return low + (high - low) * b;
    }

private:
    static Place Along(float t, int n) {
        const float f = Kit::Mathf::Clamp01(t) * static_cast<float>(n - 1);
        const int cell = std::min(static_cast<int>(f), n - 2);
        return {cell, f - static_cast<float>(cell)};
    }
    size_t Index(int i, int j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(nu_) + static_cast<size_t>(i);
    }
    int nu_, nv_;
    std::vector<float> values_;
};

}  // namespace Games::Poker::Painting

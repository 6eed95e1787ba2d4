#pragma once
// The dog track's generated sand when no packaged surface set supplies it: a pale fine surface
// with soft blotches, faint grain, raking ripples, a few bright grains and paw prints pressed in.
// Both textures tile, are made on first use and kept for the run; the same on every start.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"

namespace Games::DogRacing {

class DogTextures {
public:
    static constexpr int Size = 256;
    static constexpr int PawPrints = 34;
    static constexpr int32_t PawSeed = 77;

    // "DogSand" colour, and "SandNormal" from the height field at strength 2.4.
    static const std::shared_ptr<Kit::Gfx::Texture>& Sand();
    static const std::shared_ptr<Kit::Gfx::Texture>& SandNormal();

    // In [0, 1), from unsigned 32-bit wrapping arithmetic.
    static float Hash(int32_t x, int32_t y, int32_t seed);
    // Value noise over `cells` cells that tiles at u, v = 0 and 1.
    static float Value(float u, float v, int32_t cells, int32_t seed);
    // Size x Size heights, row-major (index row * Size + column), wrapping at the edges.
    static std::vector<float> HeightField();
    // Adds a hollow with a slight raised rim, wrapping round the edges.
    static void Dimple(std::vector<float>& height, int32_t cx, int32_t cy, float radius);
    // The colour texture's pixels (image row r at v = r / Size).
    static Kit::Image SandPixels(const std::vector<float>& height);

    static void Reset();
};

}  // namespace Games::DogRacing

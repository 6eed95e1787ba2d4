#pragma once
// Seeded noise and the small generated textures: a hash of lattice points, tiling value noise with
// a period of one unit, the race grass and dirt noise maps and a soft circular sprite. Each
// texture is made on first use and kept for the process; the *Pixels forms give the same pixels
// without making a texture.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"

namespace Games::HorseRacing {

class ProceduralTextures {
public:
    // s(t) = t * t * (3 - 2t), not clamped.
    static float Smooth(float t) { return t * t * (3 - 2 * t); }
    // The low 24 bits of a 32-bit mix of (x, y, seed), as a fraction in [0, 1).
    static float Hash(int32_t x, int32_t y, int32_t seed);
    // Value noise of `cells` lattice cells per unit, tiling with period 1 in u and v.
    static float Value(float u, float v, int32_t cells, int32_t seed);

    // "SoftCircle", 32 x 32: white, alpha falling from nearly 1 in the middle to 0 at the circle.
    static const std::shared_ptr<Kit::Gfx::Texture>& SoftCircle();
    static const std::shared_ptr<Kit::Gfx::Texture>& Grass();
    static const std::shared_ptr<Kit::Gfx::Texture>& Dirt();

    static Kit::Image SoftCirclePixels();
    // Three octaves of value noise between low and high, darkened by `speckles` at sparse pixels.
    static Kit::Image NoisePixels(int size, int32_t seed, float low, float high, float speckles,
                                  int32_t cells);
    static std::shared_ptr<Kit::Gfx::Texture> Noise(const std::string& name, int size, int32_t seed,
                                                    float low, float high, float speckles, int32_t cells);

    static void Reset();
};

}  // namespace Games::HorseRacing

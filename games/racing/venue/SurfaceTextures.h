#pragma once
// The venue's generated surface textures: turf, dirt, concrete and fabric colour maps with their
// normal maps, a fine turf detail map and two soft alpha masks for ground overlays. Computed from
// seeded value noise and fractal sums of it, identical on every run; each is made on first use and
// kept for the process (a destroyed one is made again). A packaged environment set's turf and dirt
// are returned instead when present, never cached here.
//
// The *Pixels and *Height forms compute the same pictures in memory without making textures.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"

namespace Games::HorseRacing {

class SurfaceTextures {
public:
    static constexpr int Size = 256;
    static constexpr int DetailSize = 128;

    // ---- the textures ----
    static std::shared_ptr<Kit::Gfx::Texture> Turf();
    static const std::shared_ptr<Kit::Gfx::Texture>& TurfDetail();
    static const std::shared_ptr<Kit::Gfx::Texture>& TurfDetailNormal();
    static std::shared_ptr<Kit::Gfx::Texture> Dirt();
    static std::shared_ptr<Kit::Gfx::Texture> DirtNormal();
    static const std::shared_ptr<Kit::Gfx::Texture>& Concrete();
    static const std::shared_ptr<Kit::Gfx::Texture>& ConcreteNormal();
    static const std::shared_ptr<Kit::Gfx::Texture>& Fabric();
    static const std::shared_ptr<Kit::Gfx::Texture>& FabricNormal();
    // "SoftStrip", 64 x 4: alpha 0 at both edges, 1 in the middle.
    static const std::shared_ptr<Kit::Gfx::Texture>& Strip();
    // "EdgeFade", 64 x 4: alpha rising from 0 at the left edge to 1 at the right.
    static const std::shared_ptr<Kit::Gfx::Texture>& EdgeFade();

    // Steps that each make one of the textures above ahead of the venue's build (one a frame
    // under a loading cover); the build then finds them made.
    static std::vector<std::function<void()>> PreparationSteps();

    // ---- noise ----
    static float Noise(float u, float v, int32_t cells, int32_t seed);
    // Octave k: value noise of cells * 2^k and seed + 17k, weighted 0.5^(k+1), normalised.
    static float Fbm(float u, float v, int32_t cells, int32_t octaves, int32_t seed);
    // size x size samples, element y * size + x at (x / size, y / size).
    static std::vector<float> Fbm(int size, int32_t seed, int32_t cells, int32_t octaves);

    // ---- pictures in memory ----
    static Kit::Image TurfPixels();
    static std::vector<float> TurfDetailHeight();
    static Kit::Image TurfDetailPixels();
    static std::vector<float> DirtHeight();
    static Kit::Image DirtPixels(const std::vector<float>& height);
    static std::vector<float> WeaveHeight(int size);
    static Kit::Image WeavePixels(int size);
    static Kit::Image GreyPixels(int size, int32_t seed, float low, float high, int32_t cells);
    // A tangent-space normal map of a wrapped height field.
    static Kit::Image NormalPixels(const std::vector<float>& height, int size, float strength);
    static Kit::Image StripPixels();
    static Kit::Image EdgeFadePixels();

    // ---- making textures ----
    // size x size RGBA, mipmapped, repeat wrap, bilinear, anisotropic 4; sRGB unless linear.
    static std::shared_ptr<Kit::Gfx::Texture> Create(const std::string& name, int size, bool linear = false);
    static void Finish(Kit::Gfx::Texture& texture, const Kit::Image& pixels);
    static std::shared_ptr<Kit::Gfx::Texture> NormalFrom(const std::string& name,
                                                         const std::vector<float>& height, int size,
                                                         float strength);
    static std::shared_ptr<Kit::Gfx::Texture> Grey(const std::string& name, int size, int32_t seed, float low,
                                                   float high, int32_t cells);
    static std::shared_ptr<Kit::Gfx::Texture> Weave(const std::string& name, int size);

    static void Reset();
};

}  // namespace Games::HorseRacing

#pragma once
// Shared helpers of the generated textures: pixels are made in memory (a Kit::Image, row 0 at
// v = 0) and only then turned into a texture, so the generators are checked without a GPU; each
// texture is kept in a process-wide slot that counts as empty once its texture was destroyed.

#include <cmath>
#include <cstdint>
#include <memory>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

// A channel in 0..1 as a byte: clamped, times 255, rounded half to even.
inline uint8_t ChannelByte(float c) {
    const float clamped = c < 0 ? 0.0f : (c > 1 ? 1.0f : c);
    return static_cast<uint8_t>(std::nearbyint(clamped * 255.0f));
}

inline Kit::Image BlankImage(int width, int height) {
    Kit::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return image;
}

inline void PutPixel(Kit::Image& image, int x, int y, Kit::Color c) {
    uint8_t* p = image.Pixel(x, y);
    p[0] = ChannelByte(c.r), p[1] = ChannelByte(c.g), p[2] = ChannelByte(c.b), p[3] = ChannelByte(c.a);
}

inline void PutGrey(Kit::Image& image, int x, int y, uint8_t grey, uint8_t alpha = 255) {
    uint8_t* p = image.Pixel(x, y);
    p[0] = p[1] = p[2] = grey;
    p[3] = alpha;
}

// The texture in the slot, made by `make` when the slot is empty or its texture was destroyed.
template <typename Make>
const std::shared_ptr<Kit::Gfx::Texture>& CachedTexture(std::shared_ptr<Kit::Gfx::Texture>& slot,
                                                        Make&& make) {
    if (!slot || slot->Destroyed()) slot = make();
    return slot;
}

}  // namespace Games::HorseRacing

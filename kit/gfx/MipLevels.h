#pragma once
// The smaller levels of a mipmapped texture, built on the CPU: a software GL compiles a program
// of its own for the first mipmap build of each kind of texture (often over 100 ms in one frame),
// while a box filter here costs a few ms even for a large picture.

#include <cstdint>
#include <span>
#include <vector>

#include "kit/math/Color.h"

namespace Kit::Gfx {

// How many levels a full chain of a `width` by `height` picture has, down to 1x1.
int MipLevelCount(int width, int height);

// The next level down of a picture of `bpp` bytes a pixel (4: RGBA, 1: one channel), bottom row
// first: max(1, side / 2) on each side, each pixel the mean of the 2x2 block it covers (an odd
// side's last row or column is left out; a side of 1 repeats itself). With `srgb` the colour
// bytes are averaged in linear light and alpha as it is. `out` is resized to fit.
void HalvePicture(std::span<const uint8_t> picture, int width, int height, int bpp, bool srgb,
                  std::vector<uint8_t>& out);
// The same for linear colours (HDR allowed), each channel a plain mean.
void HalveColours(std::span<const Color> picture, int width, int height, std::vector<Color>& out);

}  // namespace Kit::Gfx

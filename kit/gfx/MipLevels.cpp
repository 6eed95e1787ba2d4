#include "kit/gfx/MipLevels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "kit/math/Color.h"

namespace Kit::Gfx {
namespace {

// One sRGB channel in linear light, by the colour type's own curve.
float DecodeSrgb(float c) { return Color(c, c, c).Linear().r; }

// sRGB bytes to linear light (16 bits) and back from the sum of four (rounded in sRGB, as the
// GL rounds what it encodes; the sum is looked up at 14 bits, fine enough to give every byte back).
class SrgbTables {
public:
    static constexpr int kSteps = 1 << 14;

    SrgbTables() {
        std::array<float, 256> upper{};  // byte b covers linear light [upper[b - 1], upper[b])
        for (int b = 0; b < 256; ++b) {
            linear_[b] =
                static_cast<uint16_t>(std::lround(DecodeSrgb(static_cast<float>(b) / 255.0f) * 65535.0f));
            upper[b] = b < 255 ? DecodeSrgb((static_cast<float>(b) + 0.5f) / 255.0f) : 2.0f;
        }
        int b = 0;
        for (int s = 0; s <= kSteps; ++s) {
            while (static_cast<float>(s) / kSteps >= upper[b]) ++b;
            encode_[s] = static_cast<uint8_t>(b);
        }
    }

    uint32_t Linear(uint8_t b) const { return linear_[b]; }
    // Four linear values summed: their mean in sRGB.
    uint8_t EncodeSum(uint32_t sum) const { return encode_[(sum + 8) >> 4]; }

private:
    std::array<uint16_t, 256> linear_{};
    std::array<uint8_t, kSteps + 1> encode_{};
};

const SrgbTables& Srgb() {
    static const SrgbTables tables;
    return tables;
}

}  // namespace

int MipLevelCount(int width, int height) {
    int side = std::max({width, height, 1});
    int levels = 1;
    while (side > 1) side /= 2, ++levels;
    return levels;
}

void HalvePicture(std::span<const uint8_t> picture, int width, int height, int bpp, bool srgb,
                  std::vector<uint8_t>& out) {
    if (width < 1 || height < 1 || (bpp != 1 && bpp != 4) ||
        picture.size() != static_cast<size_t>(width) * height * bpp)
        throw std::invalid_argument("HalvePicture: pixel array does not match the size");
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(static_cast<size_t>(w) * h * bpp);
    const int colours = srgb && bpp == 4 ? 3 : 0;  // channels averaged in linear light
    const SrgbTables& tables = Srgb();
    const size_t row = static_cast<size_t>(width) * bpp;
    // Pixel x covers 2x and 2x + 1 (an odd side's last one is left out); a side of 1 repeats.
    const size_t across = width > 1 ? bpp : 0, down = height > 1 ? row : 0;
    uint8_t* to = out.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = picture.data() + row * 2 * static_cast<size_t>(y);
        for (int x = 0; x < w; ++x, a += 2 * across, to += bpp) {
            const uint8_t* b = a + across;
            const uint8_t* c = a + down;
            const uint8_t* d = c + across;
            for (int k = 0; k < colours; ++k)
                to[k] = tables.EncodeSum(tables.Linear(a[k]) + tables.Linear(b[k]) + tables.Linear(c[k]) +
                                         tables.Linear(d[k]));
            for (int k = colours; k < bpp; ++k)
                to[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

void HalveColours(std::span<const Color> picture, int width, int height, std::vector<Color>& out) {
    if (width < 1 || height < 1 || picture.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("HalveColours: colour array does not match the size");
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    out.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const Color* r0 = picture.data() + static_cast<size_t>(width) * std::min(2 * y, height - 1);
        const Color* r1 = picture.data() + static_cast<size_t>(width) * std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int a = std::min(2 * x, width - 1), b = std::min(2 * x + 1, width - 1);
            out[static_cast<size_t>(y) * w + x] = Color((r0[a].r + r0[b].r + r1[a].r + r1[b].r) * 0.25f,
                                                        (r0[a].g + r0[b].g + r1[a].g + r1[b].g) * 0.25f,
                                                        (r0[a].b + r0[b].b + r1[a].b + r1[b].b) * 0.25f,
                                                        (r0[a].a + r0[b].a + r1[a].a + r1[b].a) * 0.25f);
        }
    }
}

}  // namespace Kit::Gfx

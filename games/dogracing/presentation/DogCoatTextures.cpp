/*
 * Paints breed coats in memory from one shared mask. For answers from a cache by breed name and
 * otherwise calls Make, which turns the pixels from Paint into a texture. Paint makes sure a mask
 * is loaded, resamples it to the fixed output size and colours each pixel from its channels. The
 * mask and the finished textures live in one static state, which OverrideMask and Reset both
 * empty.
 */
#include "games/dogracing/presentation/DogCoatTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/core/Resources.h"
#include "kit/core/StaticResets.h"

namespace Games::DogRacing {
namespace {

// maskSize doubles as the flag for a held mask: 0 means none, so it must change together with
// mask.
struct State {
    std::map<std::string, std::shared_ptr<Kit::Gfx::Texture>, std::less<>> made;
    std::vector<uint8_t> mask;  // RGBA rows in the mask's order
    int maskSize = 0;           // width, which is also the height
};

State& S() {
    static State s;
    return s;
}

// Checked before a pixel is read: square, not empty and holding every pixel.
bool Usable(const Kit::Image& image) {
    if (image.width <= 0 || image.width != image.height) return false;
    // The sides are widened before multiplying, so a large image cannot overflow int. Surplus
    // bytes are accepted, and Keep leaves them out of its copy.
    return image.pixels.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}

bool Keep(const Kit::Image& image) {
    if (!Usable(image)) return false;
    S().mask.assign(image.pixels.begin(),
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(image.width) * image.height * 4);
    S().maskSize = image.width;
    return true;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(std::nearbyint(v * 255.0f), 0.0f, 255.0f)); }

// One axis of the resampling, shared by rows and columns.
struct Tap {
    // d0 and d1 are neighbouring mask indices, and w is the share of d1 in 256ths.
    int d0, d1, w;
};

std::array<Tap, DogCoatTextures::Size> Taps(int maskSize) {
    std::array<Tap, DogCoatTextures::Size> taps{};
    for (int i = 0; i < DogCoatTextures::Size; ++i) {
        // Pixel centres are lined up. With a mask 1536 wide, output 0 falls at 0.5 and mixes
        // indices 0 and 1 equally (w 128). With one 384 wide it would fall at -0.25, so it is held
        // at 0.
        const double p = std::max((i + 0.5) / DogCoatTextures::Size * maskSize - 0.5, 0.0);
        const int d0 = std::min(static_cast<int>(std::floor(p)), maskSize - 1);
        const int d1 = std::min(d0 + 1, maskSize - 1);
        const int w = static_cast<int>(std::clamp(std::nearbyint((p - d0) * 256), 0.0, 256.0));
        taps[static_cast<size_t>(i)] = {d0, d1, w};
    }
    return taps;
}

}  // namespace

bool DogCoatTextures::LoadMask() {
    if (S().maskSize > 0) return true;
    const auto image = Kit::Resources::LoadImage(MaskResource);
    return image && Keep(*image);
}

bool DogCoatTextures::OverrideMask(const Kit::Image& mask) {
    S().mask.clear();
    S().maskSize = 0;
    // Finished textures were painted from the old mask and must go with it. If the new mask is
    // refused, none is held and the next LoadMask tries the packaged one.
    S().made.clear();
    return Keep(mask);
}

std::optional<Kit::Image> DogCoatTextures::Paint(Kit::Color dark, Kit::Color light, float contrast) {
    if (!LoadMask()) return std::nullopt;
    const int n = S().maskSize;
    const uint8_t* mask = S().mask.data();

    std::array<float, 256> curve{};
    // The floor keeps the exponent above zero, where even a pattern of 0 would come out as fully
    // light. A higher contrast darkens the middle: pattern 128 at contrast 2 gives about 0.25.
    const float exponent = std::max(contrast, 0.05f);
    // The pattern has only 256 values, so a table spares a pow for each output pixel.
    for (int i = 0; i < 256; ++i) curve[static_cast<size_t>(i)] = std::pow(i / 255.0f, exponent);
    const auto taps = Taps(n);

    Kit::Image out;
    out.width = out.height = Size;
    out.pixels.resize(static_cast<size_t>(Size) * Size * 4);
    uint8_t* o = out.pixels.data();
    for (int y = 0; y < Size; ++y) {
        const Tap& ty = taps[static_cast<size_t>(y)];
        const uint8_t* row0 = mask + static_cast<size_t>(ty.d0) * n * 4;
        const uint8_t* row1 = mask + static_cast<size_t>(ty.d1) * n * 4;
        for (int x = 0; x < Size; ++x, o += 4) {
            const Tap& tx = taps[static_cast<size_t>(x)];
            // The four weights sum to 65536, which the shift by 16 divides out again. The largest
            // sum, 255 * 65536, still fits an int.
            const int w00 = (256 - tx.w) * (256 - ty.w), w01 = tx.w * (256 - ty.w);
            const int w10 = (256 - tx.w) * ty.w, w11 = tx.w * ty.w;
            const uint8_t* a = row0 + tx.d0 * 4;
            const uint8_t* b = row0 + tx.d1 * 4;
            const uint8_t* c = row1 + tx.d0 * 4;
            const uint8_t* d = row1 + tx.d1 * 4;
            int ch[4];
            for (int k = 0; k < 4; ++k) ch[k] = (a[k] * w00 + b[k] * w01 + c[k] * w10 + d[k] * w11) >> 16;

            const float pattern = curve[static_cast<size_t>(ch[0])];
            // Shading runs from 0.08 to 1, so a mask value of 0 still leaves a trace of the coat
            // colour.
            const float shade = ch[1] / 255.0f * 0.92f + 0.08f;
            const float pink = std::clamp(ch[2] / 255.0f, 0.0f, 1.0f);
            const float q = pattern * 0.4f + 0.6f;
            const float r = (dark.r + (light.r - dark.r) * pattern) * shade;
            const float g = (dark.g + (light.g - dark.g) * pattern) * shade;
            const float bl = (dark.b + (light.b - dark.b) * pattern) * shade;
            // Blue moves the shaded coat towards a pink that follows the pattern but not the
            // shading. With pattern and weight both at 1, red becomes 0.8, or 204.
            o[0] = Byte(r + (q * 0.8f - r) * pink);
            o[1] = Byte(g + (q * 0.3f - g) * pink);
            o[2] = Byte(bl + (q * 0.36f - bl) * pink);
            o[3] = static_cast<uint8_t>(ch[3]);
        }
    }
    return out;
}

std::shared_ptr<Kit::Gfx::Texture> DogCoatTextures::Make(Kit::Color dark, Kit::Color light, float contrast) {
    const auto pixels = Paint(dark, light, contrast);
    if (!pixels) return nullptr;
    return Kit::Gfx::Texture::FromImage(*pixels, {.mipmaps = true,
                                                  .filter = Kit::Gfx::FilterMode::Trilinear,
                                                  .wrap = Kit::Gfx::WrapMode::Clamp,
                                                  .anisoLevel = 4});
}

std::shared_ptr<Kit::Gfx::Texture> DogCoatTextures::For(const DogCoat& coat) {
    if (coat.OwnCoat) return nullptr;
    // The name alone is the key, so coats with the same name share a texture whatever their
    // colours. A destroyed texture is painted again and replaces the old entry.
    if (const auto it = S().made.find(coat.Name);
        it != S().made.end() && it->second && !it->second->Destroyed())
        return it->second;
    auto texture = Make(coat.Dark, coat.Light, coat.Contrast);
    // A failure is not stored, so a mask that turns up later is still used.
    if (!texture) return nullptr;
    texture->SetName("Coat " + coat.Name);
    S().made[coat.Name] = texture;
    return texture;
}

void DogCoatTextures::Reset() { S() = State{}; }

KIT_STATIC_RESET(DogCoatTextures::Reset)

}  // namespace Games::DogRacing

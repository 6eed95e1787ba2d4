/*
 * Converts colours between gamma and linear space and between RGB and HSV. Both HSV directions
 * split the hue circle into six sectors, found from the largest channel one way and used to pick
 * the channel order the other way. The transfer curves keep alpha; HSV drops it.
 */
#include "kit/math/Color.h"

#include <cmath>

namespace Kit {

namespace {
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToGamma(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }
}  // namespace

Color Color::Linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
Color Color::Gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    float maxc = std::fmax(rgb.r, std::fmax(rgb.g, rgb.b));
    float minc = std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
    float delta = maxc - minc;
    v = maxc;
    s = maxc > 0.0f ? delta / maxc : 0.0f;
    // Equal channels have no hue, and going on would divide by zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (maxc == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;  // -1..1 around red
        if (sector < 0.0f) sector += 6.0f;
    } else if (maxc == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    h = sector / 6.0f;
    // A tiny negative sector plus 6 can round to 6, so hue 1 becomes 0.
    if (h >= 1.0f) h -= 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    if (s == 0.0f) return {v, v, v, 1.0f};
    h = h - std::floor(h);  // wrap into 0..1
    float scaled = h * 6.0f;
    int sector = static_cast<int>(std::floor(scaled));
    float f = scaled - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // Wrapping a tiny negative hue can round to 1, giving sector 6, which the modulo turns back to
    // 0. Hue 0.5 with s = v = 1 gives sector 3, f = 0, hence {0, 1, 1}.
    switch (sector % 6) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

}  // namespace Kit

/*
 * Paints pictures in memory, pixel by pixel, and turns them into textures. A shape is a function
 * giving the signed distance from a point to its edge, negative inside; Fill turns that distance
 * into coverage and blends a colour through Over. Wash and Text blend through Over too, and all
 * three paint only rows y0_ up to but not including y1_, while ToTexture converts the whole
 * canvas. Coordinates are in pixels with y pointing down. The shape functions use nothing but
 * their arguments, and the card suits join simpler ones by taking the smallest distance.
 */
#include "games/poker/table/PokerCanvas.h"

#include <algorithm>
#include <cmath>

#include "kit/gfx/Font.h"
#include "kit/text/Utf8.h"

namespace Games::Poker {

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Len(float x, float y) { return std::sqrt(x * x + y * y); }
}  // namespace

// Sizes below 1 become 1, so there is always a pixel to hold. The width is widened to size_t
// before multiplying, so the product isn't worked out in int.
PokerCanvas::PokerCanvas(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), y1_(h_), px_(static_cast<size_t>(w_) * h_) {}

// Colours are stored without alpha multiplied in, hence the division by outA. White at half alpha
// over opaque black gives 0.5 grey with alpha 1, and over an empty pixel the source colour is kept
// unchanged instead of darkening towards black.
void PokerCanvas::Over(Colour& dst, Colour src, float coverage) {
    const float a = Clamp01(src.a * coverage);
    if (a <= 0) return;
    const float outA = a + dst.a * (1 - a);
    if (outA <= 0) return;
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
    dst.a = outA;
}

void PokerCanvas::Fill(const std::function<float(Pt)>& dist, const std::function<Colour(Pt)>& colour) {
    for (int y = y0_; y < y1_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Pt p{x + 0.5f, y + 0.5f};
            // The distance is measured at the pixel's centre: -0.5 or less is full coverage, 0 is
            // half, and 0.5 or more is none. This gives an edge one pixel soft, provided dist is
            // in pixels.
            const float cover = Clamp01(0.5f - dist(p));
            if (cover > 0) Over(At(x, y), colour(p), cover);
        }
}

void PokerCanvas::Wash(const std::function<Colour(Pt)>& colour) {
    for (int y = y0_; y < y1_; ++y)
        for (int x = 0; x < w_; ++x) Over(At(x, y), colour({x + 0.5f, y + 0.5f}), 1);
}

void PokerCanvas::Text(const std::string& text, Pt c, float pixelHeight, Colour colour, int bold) {
    auto font = Kit::Gfx::Font::Default();
    if (!font) return;
    // The cap height of the font is about 0.72 of its pixel size.
    const int size = std::max(6, static_cast<int>(pixelHeight / 0.72f));
    const std::u32string cps = Kit::Text::Decode(text);
    struct Placed {
        Kit::Gfx::Glyph g;
        float x;
    };
    std::vector<Placed> placed;
    // The limits start out crossed. If no glyph has any height, as with text made only of blanks,
    // they stay so and the function returns before drawing.
    float pen = 0, top = -1e9f, bottom = 1e9f;
    for (char32_t cp : cps) {
        const Kit::Gfx::Glyph g = font->GetGlyph(cp, size);
        placed.push_back({g, pen});
        pen += g.advance;
        if (g.height > 0) {
            top = std::max(top, g.bearingY);
            bottom = std::min(bottom, g.bearingY - g.height);
        }
    }
    if (placed.empty() || top < bottom) return;
    const auto& atlas = font->Atlas();
    const auto pixels = atlas->Pixels();
    const int aw = atlas->Width();
    const int bpp = atlas->BytesPerPixel();
    float left = placed.front().g.bearingX;
    // Centring goes by the ink of the first and last glyphs, not by their advances, so blank
    // margins at the sides don't push the text off centre.
    float right = placed.back().x + placed.back().g.bearingX + placed.back().g.width;
    const float ox = c.x - (left + right) / 2;
    const float baseline = c.y + (top + bottom) / 2;  // y down: the middle of the ink on c.y
    // Coverage first, then thickened by taking the largest value around each pixel.
    std::vector<float> mask(static_cast<size_t>(w_) * h_, 0.0f);
    for (const Placed& pl : placed) {
        const auto& g = pl.g;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                // Atlas rows count from the bottom; glyph row gy counts from its top.
                const int ay = g.y + g.height - 1 - gy;
                // Coverage is read from the last byte of each atlas pixel, whether that pixel has
                // one byte or several.
                const float v = pixels[(static_cast<size_t>(ay) * aw + g.x + gx) * bpp + (bpp - 1)] / 255.0f;
                const int x = static_cast<int>(std::floor(ox + pl.x + g.bearingX + gx));
                const int y = static_cast<int>(std::floor(baseline - g.bearingY + gy));
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                float& m = mask[static_cast<size_t>(y) * w_ + x];
                // Glyph boxes may overlap, and keeping the larger value stops the empty part of
                // one from erasing its neighbour.
                m = std::max(m, v);
            }
    }
    // The mask covers the whole canvas although only these rows are painted, so thickening at the
    // first and last row still sees the ink just outside them.
    for (int y = y0_; y < y1_; ++y)
        for (int x = 0; x < w_; ++x) {
            float v = 0;
            for (int dy = -bold; dy <= bold; ++dy)
                for (int dx = -bold; dx <= bold; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
                    // Trims the corners of the square: a bold of 1 keeps all 9 pixels (1 + 1 <=
                    // 2), a bold of 2 drops the four corners (4 + 4 > 5), and 0 leaves the text as
                    // it is.
                    if (dx * dx + dy * dy > bold * bold + 1) continue;
                    v = std::max(v, mask[static_cast<size_t>(sy) * w_ + sx]);
                }
            if (v > 0) Over(At(x, y), colour, v);
        }
}

std::shared_ptr<Kit::Gfx::Texture> PokerCanvas::ToTexture(const std::string& name, bool mipmaps) const {
    std::vector<uint8_t> bytes(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Colour& c = px_[i];
        const float ch[4] = {c.r, c.g, c.b, c.a};
        // Clamping comes first, because converting a float outside the byte's range is undefined.
        for (int k = 0; k < 4; ++k)
            bytes[i * 4 + k] = static_cast<uint8_t>(std::nearbyint(Clamp01(ch[k]) * 255.0f));
    }
    Kit::Gfx::TextureOptions options;
    options.mipmaps = mipmaps;
    options.filter = mipmaps ? Kit::Gfx::FilterMode::Trilinear : Kit::Gfx::FilterMode::Bilinear;
    options.name = name;
    return Kit::Gfx::Texture::FromTopDownPixels(w_, h_, bytes, options);
}

float PokerCanvas::Circle(Pt p, Pt c, float r) { return Len(p.x - c.x, p.y - c.y) - r; }

float PokerCanvas::Ellipse(Pt p, Pt c, float rx, float ry) {
    // Scaled-circle distance: exact on the axes, close enough for soft art elsewhere.
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    const float k = Len(dx, dy);
    return (k - 1) * std::min(rx, ry);
}

// The box is shrunk by r and the result grown by r again, which rounds the corners without
// changing the outer size. With half 10 by 6 and r 2, a point 13 to the right of the centre gives
// qx 5 and qy -4, so 5 - 2 = 3 outside.
float PokerCanvas::Box(Pt p, Pt c, Pt half, float r) {
    const float qx = std::fabs(p.x - c.x) - half.x + r;
    const float qy = std::fabs(p.y - c.y) - half.y + r;
    return std::min(std::max(qx, qy), 0.0f) + Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) - r;
}

float PokerCanvas::Segment(Pt p, Pt a, Pt b, float r) {
    const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    const float len2 = bx * bx + by * by;
    // Clamping t rounds off both ends. When a and b coincide there is no direction to project on,
    // and t = 0 makes it a circle around a.
    const float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
    return Len(px - bx * t, py - by * t) - r;
}

float PokerCanvas::Tri(Pt p, Pt a, Pt b, Pt c) {
    const float d = std::min({Segment(p, a, b, 0), Segment(p, b, c, 0), Segment(p, c, a, 0)});
    const float e1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const float e2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    const float e3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    // A point is inside when it lies on the same side of all three edges. Accepting both signs
    // lets the corners be given in either winding order.
    const bool inside = (e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0);
    return inside ? -d : d;
}

// Measures are shares of s. For s = 100, the lobes have radius 30 and sit 26 to each side and 20
// above the centre, and the point reaches 52 below it.
float PokerCanvas::Heart(Pt p, Pt c, float s) {
    const float r = 0.3f * s;
    const float lobes = std::min(Circle(p, {c.x - 0.26f * s, c.y - 0.2f * s}, r),
                                 Circle(p, {c.x + 0.26f * s, c.y - 0.2f * s}, r));
    const float tip =
        Tri(p, {c.x - 0.54f * s, c.y - 0.1f * s}, {c.x + 0.54f * s, c.y - 0.1f * s}, {c.x, c.y + 0.52f * s});
    return std::min(lobes, tip);
}

// Built like the heart turned upside down, with a narrow triangle as its stem.
float PokerCanvas::Spade(Pt p, Pt c, float s) {
    const float r = 0.28f * s;
    const float lobes = std::min(Circle(p, {c.x - 0.25f * s, c.y + 0.1f * s}, r),
                                 Circle(p, {c.x + 0.25f * s, c.y + 0.1f * s}, r));
    const float tip = Tri(p, {c.x - 0.52f * s, c.y + 0.02f * s}, {c.x + 0.52f * s, c.y + 0.02f * s},
                          {c.x, c.y - 0.55f * s});
    const float stem =
        Tri(p, {c.x, c.y + 0.05f * s}, {c.x - 0.2f * s, c.y + 0.55f * s}, {c.x + 0.2f * s, c.y + 0.55f * s});
    return std::min({lobes, tip, stem});
}

float PokerCanvas::Club(Pt p, Pt c, float s) {
    const float r = 0.23f * s;
    const float leaves =
        std::min({Circle(p, {c.x, c.y - 0.27f * s}, r), Circle(p, {c.x - 0.27f * s, c.y + 0.08f * s}, r),
                  Circle(p, {c.x + 0.27f * s, c.y + 0.08f * s}, r), Circle(p, {c.x, c.y}, 0.14f * s)});
    const float stem =
        Tri(p, {c.x, c.y - 0.05f * s}, {c.x - 0.2f * s, c.y + 0.55f * s}, {c.x + 0.2f * s, c.y + 0.55f * s});
    return std::min(leaves, stem);
}

float PokerCanvas::Diamond(Pt p, Pt c, float s) {
    const float dx = std::fabs(p.x - c.x) / (0.42f * s), dy = std::fabs(p.y - c.y) / (0.56f * s);
    // Zero on the outline, but not a true distance elsewhere. The factor 0.3 * s brings it roughly
    // to pixels so that Fill gets a soft edge; s must not be zero.
    return (dx + dy - 1) * 0.3f * s;
}

PokerCanvas::Colour PokerCanvas::Mix(Colour a, Colour b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Games::Poker

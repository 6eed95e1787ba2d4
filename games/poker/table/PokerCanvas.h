#pragma once
// PokerCanvas: a small CPU painter for the table's code-drawn pictures. Straight-alpha float
// pixels, top row first; shapes are signed distances (negative inside) filled with anti-aliased
// edges and composited over what is there.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"

namespace Games::Poker {

struct Pt {
    float x = 0, y = 0;
};

class PokerCanvas {
public:
    using Colour = Kit::Color;
    PokerCanvas(int width, int height);

    int Width() const { return w_; }
    int Height() const { return h_; }
    // Paints colour over the pixels where dist(p) < 0, edges anti-aliased over one pixel.
    void Fill(const std::function<float(Pt)>& dist, const std::function<Colour(Pt)>& colour);
    void Fill(const std::function<float(Pt)>& dist, Colour colour) {
        Fill(dist, [colour](Pt) { return colour; });
    }
    // Paints a value over every pixel (alpha of the colour is its weight).
    void Wash(const std::function<Colour(Pt)>& colour);
    // Draws a text's glyphs (the default font, thickened by `bold` pixels) centred on c.
    void Text(const std::string& text, Pt c, float pixelHeight, Colour colour, int bold = 1);
    Colour& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    // Limits Fill and Wash to rows [from, to): a picture painted band by band over several calls
    // comes out the same as one painted at once (each pixel sees the same strokes in order).
    void SetRows(int from, int to) {
        y0_ = std::max(0, from);
        y1_ = std::min(h_, to);
    }
    std::shared_ptr<Kit::Gfx::Texture> ToTexture(const std::string& name, bool mipmaps = true) const;

    // Shapes.
    static float Circle(Pt p, Pt c, float r);
    static float Ellipse(Pt p, Pt c, float rx, float ry);
    static float Box(Pt p, Pt c, Pt half, float r);
    static float Segment(Pt p, Pt a, Pt b, float r);
    static float Tri(Pt p, Pt a, Pt b, Pt c);
    static float Heart(Pt p, Pt c, float s);
    static float Spade(Pt p, Pt c, float s);
    static float Club(Pt p, Pt c, float s);
    static float Diamond(Pt p, Pt c, float s);
    static Colour Mix(Colour a, Colour b, float t);
    static Colour Shade(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

private:
    void Over(Colour& dst, Colour src, float coverage);
    int w_, h_;
    int y0_ = 0, y1_;
    std::vector<Colour> px_;
};

}  // namespace Games::Poker

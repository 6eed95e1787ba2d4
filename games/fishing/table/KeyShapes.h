#pragma once
// KeyShapes: the outlines of the painted HUD keys (y down, in the key's own units), the lit upper
// part of an outline, and their painting with the toolkit's vector painter.

#include <string_view>
#include <vector>

#include "kit/math/Color.h"
#include "kit/math/Vector2.h"

namespace Kit::UI {
class Painter2D;
}

namespace Games::Fishing {

class KeyShapes {
public:
    using Vec2 = Kit::Vector2;
    static std::vector<Vec2> Points(std::string_view shape, float w, float h);
    static std::vector<Vec2> RoundedRect(float w, float h, float r);
    // The part of the closed outline at or above the line y.
    static std::vector<Vec2> Above(const std::vector<Vec2>& pts, float y);
    static void Fill(Kit::UI::Painter2D& painter, const std::vector<Vec2>& pts, Kit::Color colour);
    // A painted key: the shape darkened, its upper half lit, a gold edge.
    static void PaintShape(Kit::UI::Painter2D& painter, std::string_view shape, float w, float h,
                           Kit::Color base);
    // A dome key drawn in code: a lit glass bubble of the colour with a gold rim.
    static void PaintDome(Kit::UI::Painter2D& painter, float w, float h, Kit::Color base);
    // The line icons of the exit, sound and guide keys.
    static void PaintIcon(Kit::UI::Painter2D& painter, std::string_view id, std::string_view shape, float w,
                          float h, float textSize, bool muted);
};

}  // namespace Games::Fishing

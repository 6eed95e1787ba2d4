/*
 * Works out the stage, frame, sea field and HUD bounds for a screen, and finds free places for
 * seat tags. Insets go through Sane before Fit, which expects plausible ones; the TableFit it
 * returns then gives TagRect the edges to set tags against. Nothing is stored between calls.
 */
#include "games/fishing/table/TableLayout.h"

#include <algorithm>
#include <cmath>

namespace Games::Fishing {

namespace {

// A bad value becomes 0 instead of the nearest limit: 250 against a limit of 200 counts as no
// inset.
float Sane1(float v, float limit) { return std::isfinite(v) && v >= 0 && v <= limit ? v : 0; }

}  // namespace

TableInsets TableLayout::Sane(TableInsets raw, float width, float height) {
    return {Sane1(raw.left, 0.2f * width), Sane1(raw.top, 0.2f * height), Sane1(raw.right, 0.2f * width),
            Sane1(raw.bottom, 0.2f * height)};
}

TableFit TableLayout::Fit(float W, float H, TableInsets in, Kit::Vector2 sea, float frameWidth,
                          bool frameNone) {
    TableFit f;
    // The 5 percent margin keeps a nearly square screen, such as 1000 by 1040, unturned.
    f.rotated = H > 1.05f * W;
    f.sw = f.rotated ? H : W;
    f.sh = f.rotated ? W : H;
    // Turned clockwise: the stage's top runs along the screen's right side.
    f.lo = f.rotated ? Kit::Vector2{in.top, in.right} : Kit::Vector2{in.left, in.top};
    f.hi = f.rotated ? Kit::Vector2{in.bottom, in.left} : Kit::Vector2{in.right, in.bottom};
    if (sea.x <= 0 || sea.y <= 0) sea = {SeaW, SeaH};
    const float aw = f.sw - f.lo.x - f.hi.x, ah = f.sh - f.lo.y - f.hi.y;
    // For 1600 by 900 without insets, 27 is cut to 22; the width factor can then bring it to
    // between 3 and 66.
    float b = std::clamp(0.03f * std::min(aw, ah), 10.0f, 22.0f) * std::clamp(frameWidth, 0.3f, 3.0f);
    if (frameNone) b = std::min(b, 6.0f);
    f.frame = b;
    const float s = std::max(0.0f, std::min((aw - 2 * (b + 2)) / sea.x, (ah - 2 * (b + 2)) / sea.y));
    f.fw = sea.x * s;
    f.fh = sea.y * s;
    f.fx = f.lo.x + (aw - f.fw) / 2;
    f.fy = f.lo.y + (ah - f.fh) / 2;
    // With no room for the sea, the HUD bounds keep their defaults and the divisions by zero below
    // are avoided.
    if (f.fw <= 0 || f.fh <= 0) return f;
    const Kit::Vector2 loM{std::max(f.lo.x, b), std::max(f.lo.y, b)};
    const Kit::Vector2 hiM{std::max(f.hi.x, b), std::max(f.hi.y, b)};
    // Bounds count from the sea's corner and may be negative: for 1600 by 900 with b 22, fy is 24
    // and hy0 about -2.1.
    f.hx0 = (loM.x - f.fx) / f.fw * SeaW;
    f.hy0 = (loM.y - f.fy) / f.fh * SeaH;
    f.hx1 = (f.sw - hiM.x - f.fx) / f.fw * SeaW;
    f.hy1 = (f.sh - hiM.y - f.fy) / f.fh * SeaH;
    // The screen keys hug the corners of the usable area: on the frame's edge where nothing covers
    // it, clear of a notch or a system bar where one does.
    f.tabX0 = (f.lo.x + 0.45f * b - f.fx) / f.fw * SeaW;
    f.tabX1 = (f.sw - f.hi.x - 0.45f * b - f.fx) / f.fw * SeaW;
    f.tabY0 = (f.lo.y + 0.45f * b - f.fy) / f.fh * SeaH;
    f.tabY1 = (f.sh - f.hi.y - 0.45f * b - f.fy) / f.fh * SeaH;
    return f;
}

bool TableLayout::Overlaps(const Kit::Rect& a, const Kit::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Kit::Rect TableLayout::TagRect(const TagSeat& seat, const TableFit& fit, const std::vector<Kit::Rect>& tags,
                               const std::vector<Kit::Rect>& controls,
                               const std::vector<Occupied>& occupied) {
    const float a = seat.angle * 3.14159265f / 180.0f;
    const float sa = std::sin(a), ca = std::cos(a);
    const Kit::Vector2 face{sa, -ca};
    const bool horizontal = std::fabs(ca) >= std::fabs(sa);
    const float along = horizontal ? seat.cannon.x : seat.cannon.y;
    const float span = horizontal ? SeaW : SeaH;
    const float half = horizontal ? 107 : 28;
    float edge;
    if (horizontal) {
        edge = ca > 0 ? fit.hy1 - 12 - 28 : fit.hy0 + 12 + 28;
    } else {
        edge = sa > 0 ? fit.hx0 + 12 + 107 : fit.hx1 - 12 - 107;
    }
    // The side away from the middle of the edge is tried first.
    const float dir = along > span / 2 ? 1.0f : -1.0f;
    const float lo = half + 12, hi = std::max(lo, span - 12 - half);
    const auto rectAt = [&](float candidate, int row) {
        const float c = std::clamp(candidate, lo, hi);
        Kit::Vector2 centre = horizontal ? Kit::Vector2{c, edge} : Kit::Vector2{edge, c};
        centre = centre + face * (static_cast<float>(row) * 54.0f);
        return Kit::Rect{centre.x - 107, centre.y - 28, TagW, TagH};
    };
    const auto clear = [&](const Kit::Rect& r) {
        for (const auto& t : tags) {
            if (Overlaps(r, t)) return false;
        }
        for (const auto& c : controls) {
            if (Overlaps(r, c)) return false;
        }
        for (const auto& o : occupied) {
            // Distance from the cannon to the nearest point of the tag; the player's cannon needs
            // more room.
            const float nx = std::clamp(o.visualCannon.x, r.x, r.x + r.width);
            const float ny = std::clamp(o.visualCannon.y, r.y, r.y + r.height);
            if (std::hypot(nx - o.visualCannon.x, ny - o.visualCannon.y) < (o.mine ? 230.0f : 207.0f))
                return false;
        }
        return true;
    };
    // Each row tries the seat's own place, then steps of 20 to alternating sides: from 1200 it
    // goes 1220, 1180, 1240. Further rows lie 54 deeper into the sea.
    for (int row = 0; row < 4; ++row) {
        for (int n = 1; n <= 80; ++n) {
            const int k = n / 2;
            const float sign = n % 2 == 0 ? dir : -dir;
            const Kit::Rect r = rectAt(along + static_cast<float>(k) * 20.0f * sign, row);
            if (clear(r)) return r;
        }
    }
    // If nothing is clear, the tag takes its own place despite the overlap.
    return rectAt(along, 0);
}

float TableLayout::LongestPiece(std::string_view word) {
    float longest = 0, run = 0;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            run = 0;
        else if ((byte & 0xC0) != 0x80)
            run += byte >= 0xE0 ? 1.25f : 1.0f;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace Games::Fishing

/*
 * Turns a key's shape name and size into a closed list of points and paints it in layers, later
 * ones covering earlier ones. PaintShape takes its outline from Points, fills it dark, fills the
 * upper part cut out by Above in a lighter tone and strokes the edge last. PaintDome and PaintIcon
 * draw straight to the painter, but PaintIcon repeats the slant formula of Points to centre its
 * icon, so the two must change together. The painter's colours and line settings are left as last
 * set.
 */
#include "games/fishing/table/KeyShapes.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/Painter2D.h"

namespace Games::Fishing {

using Vec2 = Kit::Vector2;

namespace {

constexpr float Pi = 3.14159265358979f;

}  // namespace

// The radius is held to half the shorter side: 100 by 40 with r 50 gives 20. Each corner adds nine
// points 11.25 degrees apart, both ends included, and the corners follow one another clockwise on
// screen from the top right, so straight sides arise between them. In a pill, neighbouring corners
// share a point, which then appears twice. Below 0.5 the four plain corners are enough.
std::vector<Vec2> KeyShapes::RoundedRect(float w, float h, float r) {
    r = std::min(r, std::min(w, h) / 2);
    if (r < 0.5f) return {{0, 0}, {w, 0}, {w, h}, {0, h}};
    std::vector<Vec2> pts;
    const Vec2 centres[] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    for (int c = 0; c < 4; ++c) {
        const float from = -90.0f + 90.0f * static_cast<float>(c);
        for (int i = 0; i < 9; ++i) {
            const float phi = (from + 11.25f * static_cast<float>(i)) * Pi / 180.0f;
            pts.push_back(centres[c] + Vec2{std::cos(phi), std::sin(phi)} * r);
        }
    }
    return pts;
}

std::vector<Vec2> KeyShapes::Points(std::string_view shape, float w, float h) {
    // Sideways run of the slanted ends: a key 100 by 40 gets min(30, 15) = 15, so "tab" spans 0 to
    // 85 at the top and 15 to 100 at the bottom.
    const float a = std::min(w * 0.3f, h * 0.375f);
    if (shape == "hex")
        return {{0.25f * w, 0}, {0.75f * w, 0}, {w, h / 2}, {0.75f * w, h}, {0.25f * w, h}, {0, h / 2}};
    if (shape == "tab") return {{0, 0}, {w - a, 0}, {w, h}, {a, h}};
    if (shape == "tabL") return {{0, 0}, {w, 0}, {w - a, h}, {0, h}};
    if (shape == "tabR") return {{0, 0}, {w, 0}, {w, h}, {a, h}};
    if (shape == "diamond") return {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
    if (shape == "circle") {
        std::vector<Vec2> pts;
        // Width and height scale separately, so a key that is not square gets an ellipse.
        for (int i = 0; i < 48; ++i) {
            const float t = static_cast<float>(i) * 2 * Pi / 48;
            pts.push_back({w / 2 + std::cos(t) * w / 2, h / 2 + std::sin(t) * h / 2});
        }
        return pts;
    }
    if (shape == "pill") return RoundedRect(w, h, std::min(w, h) * 0.5f);
    if (shape == "rounded") return RoundedRect(w, h, std::min(w, h) * 0.22f);
    // Not forced to equal sides: it keeps w by h and only has nearly sharp corners, 2.4 for 100 by
    // 40.
    if (shape == "square") return RoundedRect(w, h, std::min(w, h) * 0.06f);
    // An unknown name ends up as a plain rectangle, so the result is never empty and PaintShape
    // can read pts[0] unchecked.
    return RoundedRect(w, h, 0);
}

// Walks the edges, keeping points on or above the line and adding one where an edge crosses it.
// With y 20, the edge from (85, 0) to (100, 40) gives t 0.5 and the point (92.5, 20). A crossing
// edge has ends of different y, so the division never meets zero. Empty input gives empty output.
std::vector<Vec2> KeyShapes::Above(const std::vector<Vec2>& pts, float y) {
    std::vector<Vec2> out;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = pts[i], q = pts[(i + 1) % n];
        if (p.y <= y) out.push_back(p);
        if ((p.y <= y) != (q.y <= y)) {
            const float t = std::clamp((y - p.y) / (q.y - p.y), 0.0f, 1.0f);
            out.push_back(p + (q - p) * t);
        }
    }
    return out;
}

void KeyShapes::Fill(Kit::UI::Painter2D& painter, const std::vector<Vec2>& pts, Kit::Color colour) {
    if (pts.size() < 3) return;
    painter.fillColor = colour;
    painter.BeginPath();
    painter.MoveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) painter.LineTo(pts[i]);
    painter.ClosePath();
    painter.Fill(Kit::UI::FillRule::NonZero);
}

void KeyShapes::PaintShape(Kit::UI::Painter2D& painter, std::string_view shape, float w, float h,
                           Kit::Color c) {
    const auto pts = Points(shape, w, h);
    // Alpha is raised to at least 0.3, so even a fully transparent colour leaves a visible body;
    // the lit half is opaque whatever the alpha.
    Fill(painter, pts, {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a * 0.7f + 0.3f});
    Fill(painter, Above(pts, h / 2),
         {std::min(1.0f, c.r * 1.25f + 0.08f), std::min(1.0f, c.g * 1.25f + 0.08f),
          std::min(1.0f, c.b * 1.25f + 0.08f), 1});
    painter.strokeColor = {1, 0.85f, 0.42f, 1};
    painter.lineWidth = std::max(2.0f, h * 0.05f);
    painter.lineJoin = Kit::UI::LineJoin::Miter;
    painter.BeginPath();
    painter.MoveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) painter.LineTo(pts[i]);
    painter.ClosePath();
    painter.Stroke();
}

// The discs must be drawn from back to front. With r 50 the rim reaches 50, the deep edge 44 and
// the body 40; the body sits 2.5 lower, so more of the edge shows above it than below.
void KeyShapes::PaintDome(Kit::UI::Painter2D& painter, float w, float h, Kit::Color c) {
    const float r = std::min(w, h) / 2;
    const Vec2 centre{w / 2, h / 2};
    const auto circle = [&](Vec2 at, float radius, Kit::Color colour) {
        painter.fillColor = colour;
        painter.BeginPath();
        painter.Arc(at, radius, 0, 360);
        painter.ClosePath();
        painter.Fill();
    };
    circle(centre + Vec2{0, r * 0.06f}, r, {0, 0, 0, 0.35f});               // drop shadow
    circle(centre, r, {1, 0.82f, 0.4f, 1});                                 // gold rim
    circle(centre, r * 0.88f, {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1});  // deep edge
    circle(centre + Vec2{0, r * 0.05f}, r * 0.8f, c);                       // body
    circle(centre + Vec2{0, -r * 0.28f}, r * 0.52f,
           {std::min(1.0f, c.r * 0.6f + 0.45f), std::min(1.0f, c.g * 0.6f + 0.45f),
            std::min(1.0f, c.b * 0.6f + 0.45f), 0.55f});                       // glass light
    circle(centre + Vec2{-r * 0.3f, -r * 0.42f}, r * 0.14f, {1, 1, 1, 0.7f});  // glint
}

void KeyShapes::PaintIcon(Kit::UI::Painter2D& painter, std::string_view id, std::string_view shape, float w,
                          float h, float textSize, bool muted) {
    const float a = std::min(w * 0.3f, h * 0.375f);
    // A one-sided tab is narrower at mid-height, so its icon moves to the middle of that line: for
    // 100 by 40, 46.25 on "tabL" and 53.75 on "tabR".
    const float cx = shape == "tabL" ? (w - a / 2) / 2 : shape == "tabR" ? (w + a / 2) / 2 : w / 2;
    const float z = textSize * std::min(h, w / 1.4f) * 0.3f;
    // Icons are drawn in units of about -1 to 1 round the centre, v pointing down.
    const auto P = [&](float u, float v) { return Vec2{cx + u * z, h / 2 + v * z}; };
    const auto path = [&](std::initializer_list<Vec2> pts, bool closed, bool fill) {
        painter.BeginPath();
        bool first = true;
        for (const Vec2 p : pts) {
            if (first)
                painter.MoveTo(p);
            else
                painter.LineTo(p);
            first = false;
        }
        if (closed) painter.ClosePath();
        if (fill) painter.Fill();
        painter.Stroke();
    };
    // The whole icon is drawn wide and dark first, then narrower in white, leaving a dark outline:
    // at h 40 the widths are 5.2 and 2.8, so 1.2 shows on each side. Finishing the dark pass first
    // keeps it from covering white lines where strokes cross.
    for (int pass = 0; pass < 2; ++pass) {
        const Kit::Color colour = pass == 0 ? Kit::Color{0, 0, 0, 0.55f} : Kit::Color::White();
        painter.strokeColor = painter.fillColor = colour;
        painter.lineWidth = pass == 0 ? std::max(3.0f, h * 0.13f) : std::max(2.0f, h * 0.07f);
        painter.lineCap = Kit::UI::LineCap::Round;
        painter.lineJoin = Kit::UI::LineJoin::Round;
        if (id == "exit") {
            path({P(0.05f, -0.95f), P(0.85f, -0.95f), P(0.85f, 0.95f), P(0.05f, 0.95f)}, false, false);
            path({P(0.45f, 0), P(-0.85f, 0)}, false, false);
            path({P(-0.4f, -0.45f), P(-0.9f, 0), P(-0.4f, 0.45f)}, false, false);
        } else if (id == "sound") {
            path({P(-0.95f, -0.32f), P(-0.55f, -0.32f), P(-0.05f, -0.8f), P(-0.05f, 0.8f), P(-0.55f, 0.32f),
                  P(-0.95f, 0.32f)},
                 true, true);
            if (muted) {
                path({P(0.3f, -0.4f), P(0.95f, 0.4f)}, false, false);
                path({P(0.95f, -0.4f), P(0.3f, 0.4f)}, false, false);
            } else {
                painter.BeginPath();
                painter.Arc(P(-0.05f, 0), 0.45f * z, -45, 45);
                painter.Stroke();
                painter.BeginPath();
                painter.Arc(P(-0.05f, 0), 0.9f * z, -50, 50);
                painter.Stroke();
            }
        } else if (id == "guide") {
            // One page is drawn and mirrored by the sign of m; both meet at the spine drawn below.
            for (const float m : {1.0f, -1.0f}) {
                painter.BeginPath();
                painter.MoveTo(P(0, -0.55f));
                painter.BezierCurveTo(P(-0.35f * m, -0.85f), P(-0.7f * m, -0.85f), P(-1 * m, -0.7f));
                painter.LineTo(P(-1 * m, 0.75f));
                painter.BezierCurveTo(P(-0.7f * m, 0.6f), P(-0.35f * m, 0.6f), P(0, 0.9f));
                painter.ClosePath();
                painter.Stroke();
            }
            path({P(0, -0.55f), P(0, 0.9f)}, false, false);
            path({P(-0.75f, -0.05f), P(-0.25f, 0)}, false, false);
            path({P(0.25f, 0), P(0.75f, -0.05f)}, false, false);
        }
    }
}

}  // namespace Games::Fishing

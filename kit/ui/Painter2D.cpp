/*
 * Turns path calls into an indexed triangle mesh. The calls append flattened points to the current
 * subpath, with last_ carrying the current point between them; Fill and Stroke clean those points
 * and write vertices, indices and draw commands into mesh_. A fill becomes either a fan with a
 * fading rim or a stencil command followed by a fringe, while strokes are built from strips, joins
 * and caps. Drawing does not consume the path, so it can be filled and then stroked. Curves are
 * flattened as they are added, so SetResolution must come before them, and after Restart, which
 * resets it.
 */
#include "kit/ui/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace Kit::UI {
namespace {

constexpr float kPi = 3.14159265358979f;

// Unit normal of a->b, the direction turned a quarter from +x towards +y: (0,0)->(5,0) gives
// (0,1). Points closer than 1e-6 give a zero vector instead of a division by almost nothing, and
// StrokePolyline tests for that.
Vec2 Normal(Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f) return {0, 0};
    return {-d.y / len, d.x / len};
}

uint32_t WithCoverage(uint32_t color, float coverage) {
    const uint32_t a = color >> 24;
    const auto scaled =
        static_cast<uint32_t>(static_cast<float>(a) * std::clamp(coverage, 0.0f, 1.0f) + 0.5f);
    return (color & 0x00FFFFFFu) | (scaled << 24);
}

// Shoelace sum over the ring, including the edge from last to first. The sign tells the winding:
// (0,0), (1,0), (1,1), (0,1) gives +1, which is clockwise with y down.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

bool IsConvex(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Nearly collinear points have no reliable turn direction, so they neither set the sign
        // nor fail the test.
        if (std::fabs(cross) < 1e-7f) continue;
        const int s = cross > 0 ? 1 : -1;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// Drops repeated points (and a closing point equal to the first).
void Clean(const std::vector<Vec2>& in, bool closed, std::vector<Vec2>& out) {
    out.clear();
    // Each point is compared with the last one kept, not with its input neighbour, so a slow drift
    // still registers: x = 0, 0.00006, 0.00012 keeps the first and the third.
    for (const Vec2& p : in)
        if (out.empty() || std::fabs(out.back().x - p.x) > 1e-4f || std::fabs(out.back().y - p.y) > 1e-4f)
            out.push_back(p);
    // A closed ring gets its last edge from index wrapping, so an explicit end point on the start,
    // as a full circle leaves, would add a zero-length edge. A lone point is kept.
    if (closed && out.size() > 1 && std::fabs(out.front().x - out.back().x) < 1e-4f &&
        std::fabs(out.front().y - out.back().y) < 1e-4f)
        out.pop_back();
}

}  // namespace

// The fringe is one pixel wide and the curve error a quarter of one: 2 units per pixel gives 2 and
// 0.5. The floor keeps both above zero, since they are used as divisors.
void Painter2D::SetResolution(float unitsPerPixel) {
    aa_ = std::max(1e-4f, unitsPerPixel);
    tolerance_ = std::max(1e-4f, unitsPerPixel * 0.25f);
}

void Painter2D::Restart() {
    fillColor = ColorF::White();
    strokeColor = ColorF::Black();
    lineWidth = 1.0f;
    lineCap = LineCap::Butt;
    lineJoin = LineJoin::Miter;
    miterLimit = 10.0f;
    aa_ = 1.0f;
    tolerance_ = 0.25f;
    BeginPath();
    mesh_.Clear();
}

// Forgets the path by count alone, so NewPath can reuse the point buffers. Colours, line settings
// and the mesh are untouched.
void Painter2D::BeginPath() {
    pathCount_ = 0;
    hasLast_ = false;
}

// The returned reference holds only until the next NewPath, because emplace_back may move the
// subpaths.
Painter2D::SubPath& Painter2D::NewPath() {
    if (pathCount_ == paths_.size()) paths_.emplace_back();
    SubPath& path = paths_[pathCount_++];
    path.points.clear();
    path.closed = false;
    return path;
}

// The subpath that new points go to. After ClosePath a new one is opened starting at last_, so
// drawing continues from the closed outline's first point. With no current point the new subpath
// starts empty.
Painter2D::SubPath& Painter2D::Current() {
    if (pathCount_ == 0 || paths_[pathCount_ - 1].closed) {
        SubPath& path = NewPath();
        if (hasLast_) path.points.push_back(last_);
        return path;
    }
    return paths_[pathCount_ - 1];
}

// The result stays valid until the same slot is cleaned again or a higher slot makes cleaned_
// grow, so callers holding several rings look them up after the last call.
const std::vector<Vec2>& Painter2D::Cleaned(const SubPath& path, bool closed, size_t slot) {
    if (slot >= cleaned_.size()) cleaned_.resize(slot + 1);
    Clean(path.points, closed, cleaned_[slot]);
    return cleaned_[slot];
}

// Always opens a subpath, even after another MoveTo. One left with a single point draws nothing,
// as Fill needs three points and Stroke two.
void Painter2D::MoveTo(Vec2 p) {
    NewPath().points.push_back(p);
    last_ = p;
    hasLast_ = true;
}

void Painter2D::LineTo(Vec2 p) {
    Current().points.push_back(p);
    last_ = p;
    hasLast_ = true;
}

void Painter2D::Arc(Vec2 center, float radius, float startDeg, float endDeg, ArcDirection dir) {
    float a0 = startDeg * kPi / 180.0f, a1 = endDeg * kPi / 180.0f;
    // Moves the end angle by whole turns until it lies in the wanted direction, then limits the
    // sweep to one turn. Clockwise from 270 to 0 becomes 270 to 360, a quarter; 0 to 720 becomes a
    // single circle.
    if (dir == ArcDirection::Clockwise) {
        while (a1 < a0) a1 += 2 * kPi;
        if (a1 - a0 > 2 * kPi) a1 = a0 + 2 * kPi;
    } else {
        while (a1 > a0) a1 -= 2 * kPi;
        if (a0 - a1 > 2 * kPi) a1 = a0 - 2 * kPi;
    }
    const float sweep = a1 - a0;
    // Segments so that the chord error stays below the tolerance.
    const float r = std::max(radius, 1e-3f);
    // A chord spanning angle s strays r * (1 - cos(s / 2)) from the circle; solving for s gives
    // the step. Radius 40 with tolerance 0.25 gives about 0.224 radians, so a full circle takes 29
    // segments.
    const float step = 2 * std::acos(std::clamp(1 - tolerance_ / r, -1.0f, 1.0f));
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3f))), 1, 512);
    SubPath& path = Current();
    // Both ends are included, so an open subpath gets a straight line from its current point to
    // the start of the arc. If the two coincide, Clean drops the repeat.
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(n);
        path.points.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
    last_ = path.points.back();
    hasLast_ = true;
}

void Painter2D::ArcTo(Vec2 p1, Vec2 p2, float radius) {
    if (!hasLast_) {
        MoveTo(p1);
        return;
    }
    const Vec2 p0 = last_;
    const Vec2 d0 = p0 - p1, d1 = p2 - p1;
    const float l0 = std::sqrt(d0.x * d0.x + d0.y * d0.y), l1 = std::sqrt(d1.x * d1.x + d1.y * d1.y);
    // Without two real legs or a positive radius there is no corner to round, so the path goes
    // straight to p1.
    if (l0 < 1e-5f || l1 < 1e-5f || radius <= 0) {
        LineTo(p1);
        return;
    }
    const Vec2 u0 = d0 * (1 / l0), u1 = d1 * (1 / l1);
    const float cosA = std::clamp(u0.x * u1.x + u0.y * u1.y, -1.0f, 1.0f);
    const float angle = std::acos(cosA);
    // Legs that fold back would put the tangent points infinitely far away, and legs in one
    // straight line have no bisector (bl is 0), so both cases become a plain line.
    if (angle < 1e-4f || std::fabs(angle - kPi) < 1e-4f) {
        LineTo(p1);
        return;
    }
    // The tangent points lie radius / tan(angle / 2) along each leg and the centre radius /
    // sin(angle / 2) along the bisector. For (0,0), (10,0), (10,10) and radius 2 they are (8,0)
    // and (10,2), with the centre at (8,2).
    const float dist = radius / std::tan(angle / 2);
    const Vec2 t0 = p1 + u0 * dist, t1 = p1 + u1 * dist;
    const Vec2 bis = Vec2(u0.x + u1.x, u0.y + u1.y);
    const float bl = std::sqrt(bis.x * bis.x + bis.y * bis.y);
    const Vec2 center = p1 + bis * (radius / std::sin(angle / 2) / bl);
    const float a0 = std::atan2(t0.y - center.y, t0.x - center.x) * 180 / kPi;
    const float a1 = std::atan2(t1.y - center.y, t1.x - center.x) * 180 / kPi;
    // The sign tells which way the corner turns, and so which direction gives the short arc. In
    // the example above it is -1, and the arc runs clockwise from -90 to 0 degrees.
    const float cross = u0.x * u1.y - u0.y * u1.x;
    LineTo(t0);
    Arc(center, radius, a0, a1, cross > 0 ? ArcDirection::CounterClockwise : ArcDirection::Clockwise);
}

void Painter2D::BezierCurveTo(Vec2 c1, Vec2 c2, Vec2 p) {
    const Vec2 p0 = hasLast_ ? last_ : c1;
    const float len = (c1 - p0).Magnitude() + (c2 - c1).Magnitude() + (p - c2).Magnitude();
    // The segment count grows with the square root of the control polygon's length over the
    // tolerance: length 64 at tolerance 0.25 gives 16 * 0.6 = 9.6, so 10. At least 2 keeps short
    // curves bent and 256 bounds the cost.
    const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len / tolerance_) * 0.6f)), 2, 256);
    SubPath& path = Current();
    // Starts at 1 because the point for t = 0 is the current point, which the subpath already
    // holds.
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        path.points.push_back(
            {a * p0.x + b * c1.x + c * c2.x + d * p.x, a * p0.y + b * c1.y + c * c2.y + d * p.y});
    }
    last_ = p;
    hasLast_ = true;
}

void Painter2D::QuadraticCurveTo(Vec2 c, Vec2 p) {
    const Vec2 p0 = hasLast_ ? last_ : c;
    // The exact cubic form of a quadratic has its controls two thirds of the way from each end to
    // c: ends 0 and 6 with c = 3 give 2 and 4.
    BezierCurveTo(p0 + (c - p0) * (2.0f / 3.0f), p + (c - p) * (2.0f / 3.0f), p);
}

void Painter2D::ClosePath() {
    if (pathCount_ == 0) return;
    SubPath& path = paths_[pathCount_ - 1];
    path.closed = true;
    if (!path.points.empty()) {
        // The current point returns to the start of the outline, where Current begins the next
        // subpath if drawing goes on without a MoveTo.
        last_ = path.points.front();
        hasLast_ = true;
    }
}

void Painter2D::RoundedRect(const RectF& r, float tl, float tr, float br, float bl) {
    // No radius may exceed half the shorter side, so neighbouring corners cannot overlap: a 100 by
    // 40 rectangle asked for 50 gets 20.
    const float maxR = std::min(r.width, r.height) / 2;
    tl = std::clamp(tl, 0.0f, maxR), tr = std::clamp(tr, 0.0f, maxR);
    br = std::clamp(br, 0.0f, maxR), bl = std::clamp(bl, 0.0f, maxR);
    // Replaces any path under construction. The outline is only laid down here; the caller still
    // calls Fill or Stroke.
    BeginPath();
    MoveTo({r.x + tl, r.y});
    LineTo({r.XMax() - tr, r.y});
    // With a zero radius the preceding LineTo has already reached the corner, so no arc is needed.
    if (tr > 0) Arc({r.XMax() - tr, r.y + tr}, tr, -90, 0);
    LineTo({r.XMax(), r.YMax() - br});
    if (br > 0) Arc({r.XMax() - br, r.YMax() - br}, br, 0, 90);
    LineTo({r.x + bl, r.YMax()});
    if (bl > 0) Arc({r.x + bl, r.YMax() - bl}, bl, 90, 180);
    LineTo({r.x, r.y + tl});
    if (tl > 0) Arc({r.x + tl, r.y + tl}, tl, 180, 270);
    ClosePath();
}

void Painter2D::AddTriangles(uint32_t first, uint32_t count) {
    if (count == 0) return;
    // Extends the last command when it is plain triangles ending exactly where these start: one
    // covering 0 to 29 with 12 more becomes 42 indices. A stencil fill in between forces a new
    // command, which keeps the drawing order.
    if (!mesh_.commands.empty() && mesh_.commands.back().kind == PaintCommand::Triangles &&
        mesh_.commands.back().firstIndex + mesh_.commands.back().indexCount == first) {
        mesh_.commands.back().indexCount += count;
        return;
    }
    PaintCommand c;
    c.firstIndex = first;
    c.indexCount = count;
    mesh_.commands.push_back(c);
}

void Painter2D::FillConvex(const std::vector<Vec2>& pts, uint32_t color) {
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    const auto first = static_cast<uint32_t>(mesh_.indices.size());
    // Inset by half the fringe so that the fringe straddles the true edge.
    const float area = SignedArea(pts);
    const float side = area > 0 ? 1.0f : -1.0f;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        const Vec2 n0 = Normal(prev, cur), n1 = Normal(cur, next);
        Vec2 m{n0.x + n1.x, n0.y + n1.y};
        const float ml = m.x * m.x + m.y * m.y;
        // Scales the sum of the two normals so that it reaches 1 along each of them, moving both
        // edges by the same distance. At a right angle (0,1) + (-1,0) stays (-1,1), so with a
        // fringe of 1 the corner (10,0) goes inwards to (9.5,0.5). If the edges double back the
        // sum is near zero and is left unscaled.
        if (ml > 1e-6f) m = m * (2.0f / ml);
        // Normals point left of the direction of travel; for a positive area that is inwards.
        const Vec2 inner = cur + m * (side * aa_ * 0.5f);
        const Vec2 outer = cur - m * (side * aa_ * 0.5f);
        mesh_.vertices.push_back({inner, color});
        mesh_.vertices.push_back({outer, WithCoverage(color, 0)});
    }
    // Inner points sit at even offsets from base and outer ones at odd offsets. The fan uses only
    // inner points; the loop after it joins both rows into the fading rim, wrapping at the last
    // point.
    for (uint32_t i = 1; i + 1 < n; ++i) {
        mesh_.indices.push_back(base);
        mesh_.indices.push_back(base + 2 * i);
        mesh_.indices.push_back(base + 2 * (i + 1));
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
        const uint32_t a = base + 2 * i, b = base + 2 * i + 1, c = base + 2 * j, d = base + 2 * j + 1;
        mesh_.indices.insert(mesh_.indices.end(), {a, b, d, a, d, c});
    }
    AddTriangles(first, static_cast<uint32_t>(mesh_.indices.size()) - first);
}

void Painter2D::Fringe(const std::vector<Vec2>& pts, uint32_t color, bool closed) {
    // A strip of fading coverage centred on the outline.
    const auto first = static_cast<uint32_t>(mesh_.indices.size());
    const size_t n = pts.size();
    const size_t segs = closed ? n : n - 1;
    // Each segment gets eight vertices of its own, since the offsets follow that segment's normal.
    // A closed outline has one segment more than an open one, back to the first point.
    for (size_t i = 0; i < segs; ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % n];
        const Vec2 nrm = Normal(a, b) * (aa_ * 0.5f);
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({a + nrm, WithCoverage(color, 0.5f)});
        mesh_.vertices.push_back({a - nrm, WithCoverage(color, 0.5f)});
        mesh_.vertices.push_back({b + nrm, WithCoverage(color, 0.5f)});
        mesh_.vertices.push_back({b - nrm, WithCoverage(color, 0.5f)});
        mesh_.vertices.push_back({a + nrm * 2, WithCoverage(color, 0)});
        mesh_.vertices.push_back({b + nrm * 2, WithCoverage(color, 0)});
        mesh_.vertices.push_back({a - nrm * 2, WithCoverage(color, 0)});
        mesh_.vertices.push_back({b - nrm * 2, WithCoverage(color, 0)});
        mesh_.indices.insert(mesh_.indices.end(),
                             {base + 4, base + 0, base + 2, base + 4, base + 2, base + 5, base + 1, base + 6,
                              base + 7, base + 1, base + 7, base + 3});
    }
    AddTriangles(first, static_cast<uint32_t>(mesh_.indices.size()) - first);
}

void Painter2D::Fill(FillRule rule) {
    const uint32_t color = PackRgba8(fillColor);
    // The rings are the cleaned subpaths of three points or more, in slots 0 .. ringCount - 1.
    size_t ringCount = 0;
    // Every subpath is treated as closed here without changing its own flag, so a later Stroke
    // still leaves it open. A ring of fewer than three points does not advance ringCount, and the
    // next subpath overwrites its slot.
    for (size_t i = 0; i < pathCount_; ++i)
        if (Cleaned(paths_[i], true, ringCount).size() >= 3) ++ringCount;
    if (ringCount == 0) return;
    const auto rings = std::span<const std::vector<Vec2>>(cleaned_.data(), ringCount);
    if (ringCount == 1 && IsConvex(rings[0])) {
        FillConvex(rings[0], color);
        return;
    }
    // Stencil: a fan per ring marks the winding; a cover quad over the bounds paints it.
    PaintCommand cmd;
    cmd.kind = PaintCommand::StencilFill;
    cmd.rule = rule;
    cmd.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& ring : rings) {
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        for (const Vec2& p : ring) {
            mesh_.vertices.push_back({p, color});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // Fans from a ring's first point may reach outside a concave outline; those parts are
        // covered again with the opposite winding and cancel out.
        for (uint32_t i = 1; i + 1 < ring.size(); ++i)
            mesh_.indices.insert(mesh_.indices.end(), {base, base + i, base + i + 1});
    }
    cmd.indexCount = static_cast<uint32_t>(mesh_.indices.size()) - cmd.firstIndex;
    const auto q = static_cast<uint32_t>(mesh_.vertices.size());
    mesh_.vertices.push_back({{x0, y0}, color});
    mesh_.vertices.push_back({{x1, y0}, color});
    mesh_.vertices.push_back({{x1, y1}, color});
    mesh_.vertices.push_back({{x0, y1}, color});
    cmd.coverFirstIndex = static_cast<uint32_t>(mesh_.indices.size());
    mesh_.indices.insert(mesh_.indices.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    cmd.coverCount = 6;
    // Added before the fringes so that they are drawn over the painted cover. They form a triangle
    // command of their own, which a following stroke can extend.
    mesh_.commands.push_back(cmd);
    for (const auto& ring : rings) Fringe(ring, color, true);
}

void Painter2D::StrokePolyline(const std::vector<Vec2>& pts, bool closed, uint32_t color) {
    const size_t n = pts.size();
    if (n < 2) return;
    const float hw = std::max(lineWidth, aa_) * 0.5f;
    // Thin lines keep their weight by fading instead of shrinking below a pixel.
    const uint32_t c = lineWidth < aa_ ? WithCoverage(color, lineWidth / aa_) : color;
    // Full colour reaches core and fades to nothing at outer, centred on the half width: width 4
    // with a fringe of 1 gives 1.5 and 2.5. Width 0.5 is widened to 1, giving 0 and 1 at half the
    // alpha.
    const float core = std::max(0.0f, hw - aa_ * 0.5f);
    const float outer = hw + aa_ * 0.5f;
    const auto first = static_cast<uint32_t>(mesh_.indices.size());
    const size_t segs = closed ? n : n - 1;
    // Four vertices across each end make three bands: fade, solid core, fade. Vertex k at one end
    // pairs with k + 4 at the other.
    auto quadStrip = [&](Vec2 a, Vec2 b, Vec2 nrm) {
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        const uint32_t clear = WithCoverage(c, 0);
        mesh_.vertices.push_back({a + nrm * outer, clear});
        mesh_.vertices.push_back({a + nrm * core, c});
        mesh_.vertices.push_back({a - nrm * core, c});
        mesh_.vertices.push_back({a - nrm * outer, clear});
        mesh_.vertices.push_back({b + nrm * outer, clear});
        mesh_.vertices.push_back({b + nrm * core, c});
        mesh_.vertices.push_back({b - nrm * core, c});
        mesh_.vertices.push_back({b - nrm * outer, clear});
        for (uint32_t k = 0; k < 3; ++k)
            mesh_.indices.insert(mesh_.indices.end(), {base + k, base + 4 + k, base + 5 + k, base + k,
                                                       base + 5 + k, base + k + 1});
    };
    auto fan = [&](Vec2 center, float a0, float a1) {
        // A round piece (cap or join) from angle a0 to a1 with a fading rim.
        float sweep = a1 - a0;
        while (sweep <= -kPi) sweep += 2 * kPi;
        while (sweep > kPi) sweep -= 2 * kPi;
        const float step = 2 * std::acos(std::clamp(1 - tolerance_ / std::max(outer, 1e-3f), -1.0f, 1.0f));
        const int k =
            std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3f))), 1, 128);
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({center, c});
        for (int i = 0; i <= k; ++i) {
            const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(k);
            const Vec2 d{std::cos(a), std::sin(a)};
            mesh_.vertices.push_back({center + d * core, c});
            mesh_.vertices.push_back({center + d * outer, WithCoverage(c, 0)});
        }
        for (int i = 0; i < k; ++i) {
            const uint32_t in0 = base + 1 + 2 * static_cast<uint32_t>(i), out0 = in0 + 1, in1 = in0 + 2,
                           out1 = in0 + 3;
            mesh_.indices.insert(mesh_.indices.end(), {base, in0, in1, in0, out0, out1, in0, out1, in1});
        }
    };
    for (size_t i = 0; i < segs; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        const Vec2 nrm = Normal(a, b);
        if (nrm.x == 0 && nrm.y == 0) continue;
        // Undoes the quarter turn of Normal to get the unit direction back.
        const Vec2 dir{nrm.y, -nrm.x};
        if (!closed && lineCap == LineCap::Square) {
            // The end moves out by half the width, along the line. A line of one segment is
            // extended at both ends.
            if (i == 0) a = a - dir * hw;
            if (i == segs - 1) b = b + dir * hw;
        }
        quadStrip(a, b, nrm);
    }
    // Joins.
    const size_t joins = closed ? n : n - 2;
    for (size_t j = 0; j < joins; ++j) {
        const size_t i = closed ? j : j + 1;
        const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        const Vec2 n0 = Normal(prev, cur), n1 = Normal(cur, next);
        const float cross = n0.x * n1.y - n0.y * n1.x;
        if (std::fabs(cross) < 1e-5f && n0.x * n1.x + n0.y * n1.y > 0) continue;  // straight on
        // The outer side of the turn.
        const float side = cross > 0 ? -1.0f : 1.0f;
        const Vec2 o0 = n0 * side, o1 = n1 * side;
        if (lineJoin == LineJoin::Round) {
            fan(cur, std::atan2(o0.y, o0.x), std::atan2(o1.y, o1.x));
            continue;
        }
        const auto base = static_cast<uint32_t>(mesh_.vertices.size());
        mesh_.vertices.push_back({cur, c});
        mesh_.vertices.push_back({cur + o0 * hw, c});
        mesh_.vertices.push_back({cur + o1 * hw, c});
        // This triangle is the whole bevel, and a miter only adds a tip to it, so a corner beyond
        // miterLimit falls back to a bevel.
        mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
        if (lineJoin == LineJoin::Miter) {
            Vec2 m{o0.x + o1.x, o0.y + o1.y};
            const float ml = m.x * m.x + m.y * m.y;
            if (ml > 1e-6f) {
                m = m * (2.0f / ml);  // the miter point at unit half-width
                // The miter length over the line width: about 1.41 at a right angle, while the
                // default limit of 10 is passed at corners sharper than about 11.5 degrees.
                const float ratio = std::sqrt(m.x * m.x + m.y * m.y);
                if (ratio <= miterLimit) {
                    mesh_.vertices.push_back({cur + m * hw, c});
                    mesh_.indices.insert(mesh_.indices.end(), {base + 1, base + 3, base + 2});
                }
            }
        }
    }
    if (!closed && lineCap == LineCap::Round) {
        const Vec2 d0 = Normal(pts[0], pts[1]);
        const Vec2 d1 = Normal(pts[n - 2], pts[n - 1]);
        const float start0 = std::atan2(d0.y, d0.x);
        // A cap is a half turn, for which fan could choose either side after rounding, so it is
        // drawn as two quarters that pass behind the start. The far end begins from the opposite
        // normal to pass in front.
        fan(pts[0], start0, start0 + kPi * 0.5f);
        fan(pts[0], start0 + kPi * 0.5f, start0 + kPi);
        const float start1 = std::atan2(-d1.y, -d1.x);
        fan(pts[n - 1], start1, start1 + kPi * 0.5f);
        fan(pts[n - 1], start1 + kPi * 0.5f, start1 + kPi);
    }
    AddTriangles(first, static_cast<uint32_t>(mesh_.indices.size()) - first);
}

void Painter2D::Stroke() {
    const uint32_t color = PackRgba8(strokeColor);
    for (size_t i = 0; i < pathCount_; ++i) {
        const SubPath& p = paths_[i];
        // Slot 0 is enough for every subpath because each is fully stroked before the next is
        // cleaned.
        const std::vector<Vec2>& pts = Cleaned(p, p.closed, 0);
        if (pts.size() >= 2) StrokePolyline(pts, p.closed, color);
    }
}

}  // namespace Kit::UI

#pragma once
// Rect: an axis-aligned rectangle by position (its minimum corner) and size. With y up the
// position is the bottom-left corner; UI code with y down reads it as the top-left.

#include "kit/math/Vector2.h"

namespace Kit {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    static constexpr Rect Zero() { return {}; }

    constexpr float XMin() const { return width < 0 ? x + width : x; }
    constexpr float YMin() const { return height < 0 ? y + height : y; }
    constexpr float XMax() const { return width < 0 ? x : x + width; }
    constexpr float YMax() const { return height < 0 ? y : y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr void SetPosition(Vector2 p) { x = p.x, y = p.y; }
    constexpr void SetSize(Vector2 s) { width = s.x, height = s.y; }
    constexpr void SetCenter(Vector2 c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }

    // Inside, with the minimum edges included and the maximum edges excluded.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
    }
    // Shares some area (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const {
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }
    // Common area; an empty rect (zero size) when they do not overlap.
    constexpr Rect Intersection(const Rect& o) const {
        float x0 = XMin() > o.XMin() ? XMin() : o.XMin();
        float y0 = YMin() > o.YMin() ? YMin() : o.YMin();
        float x1 = XMax() < o.XMax() ? XMax() : o.XMax();
        float y1 = YMax() < o.YMax() ? YMax() : o.YMax();
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
        return MinMax(x0, y0, x1, y1);
    }
    // Smallest rect holding both.
    constexpr Rect Union(const Rect& o) const {
        return MinMax(XMin() < o.XMin() ? XMin() : o.XMin(), YMin() < o.YMin() ? YMin() : o.YMin(),
                      XMax() > o.XMax() ? XMax() : o.XMax(), YMax() > o.YMax() ? YMax() : o.YMax());
    }
    // Point from normalised coordinates (0,0 = min corner, 1,1 = max corner) and back.
    constexpr Vector2 NormalizedToPoint(Vector2 n) const { return {x + width * n.x, y + height * n.y}; }
    constexpr Vector2 PointToNormalized(Vector2 p) const {
        return {width != 0 ? (p.x - x) / width : 0.0f, height != 0 ? (p.y - y) / height : 0.0f};
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Kit

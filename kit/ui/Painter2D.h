#pragma once
// Painter2D: the vector painter of code-drawn elements. Paths of lines, arcs and curves are
// filled (non-zero rule) or stroked (width, caps, joins) into anti-aliased triangle meshes in
// the element's space; the UI renderer draws them.
//
//   element.SetPaint([](Painter2D& p) {
//       p.fillColor = {1, 0.8f, 0.2f, 1};
//       p.BeginPath(); p.Arc({50, 50}, 40, 0, 360); p.Fill();
//   });
//
// Angles are in degrees from the +x axis; with y down, increasing angles turn clockwise.

#include <cstdint>
#include <vector>

#include "kit/ui/Geometry.h"

namespace Kit::UI {

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };
enum class ArcDirection : uint8_t { Clockwise, CounterClockwise };
enum class FillRule : uint8_t { NonZero, EvenOdd };

struct PaintVertex {
    Vec2 position;
    uint32_t color;  // packed RGBA8, alpha already multiplied by coverage
};

// One part of the painted mesh. Simple (convex) fills and strokes are plain triangles; other fills
// are drawn through the stencil: the fan marks coverage, the cover quad paints it.
struct PaintCommand {
    enum Kind : uint8_t { Triangles, StencilFill } kind = Triangles;
    FillRule rule = FillRule::NonZero;
    uint32_t firstIndex = 0, indexCount = 0;       // triangles, or the stencil fan
    uint32_t coverFirstIndex = 0, coverCount = 0;  // StencilFill: the cover quad
};

struct PaintMesh {
    std::vector<PaintVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<PaintCommand> commands;
    void Clear() { vertices.clear(), indices.clear(), commands.clear(); }
};

class Painter2D {
public:
    ColorF fillColor = ColorF::White();
    ColorF strokeColor = ColorF::Black();
    float lineWidth = 1.0f;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    float miterLimit = 10.0f;

    void BeginPath();
    void MoveTo(Vec2 p);
    void LineTo(Vec2 p);
    void Arc(Vec2 center, float radius, float startDegrees, float endDegrees,
             ArcDirection direction = ArcDirection::Clockwise);
    // A corner rounded with `radius` between the lines current->p1 and p1->p2.
    void ArcTo(Vec2 p1, Vec2 p2, float radius);
    void BezierCurveTo(Vec2 c1, Vec2 c2, Vec2 p);
    void QuadraticCurveTo(Vec2 c, Vec2 p);
    void ClosePath();
    void Fill(FillRule rule = FillRule::NonZero);
    void Stroke();

    // Shorthands built on the path calls.
    void RoundedRect(const RectF& r, float tl, float tr, float br, float bl);

    // Output. The anti-aliasing fringe is `aaWidth` element units wide (set by the renderer so that
    // it is one screen pixel); curves are flattened to `tolerance` units.
    PaintMesh& Mesh() { return mesh_; }
    const PaintMesh& Mesh() const { return mesh_; }
    void SetResolution(float unitsPerPixel);
    void Clear() { mesh_.Clear(); }
    // A fresh painter's settings, no path and an empty mesh, keeping every buffer's storage: a
    // painter used again and again stops allocating once its buffers have grown.
    void Restart();

private:
    struct SubPath {
        std::vector<Vec2> points;
        bool closed = false;
    };
    SubPath& Current();
    SubPath& NewPath();
    // The used points of the subpaths without repeats, in reused buffers.
    const std::vector<Vec2>& Cleaned(const SubPath& path, bool closed, size_t slot);
    void AddTriangles(uint32_t first, uint32_t count);
    void FillConvex(const std::vector<Vec2>& pts, uint32_t color);
    void Fringe(const std::vector<Vec2>& pts, uint32_t color, bool closed);
    void StrokePolyline(const std::vector<Vec2>& pts, bool closed, uint32_t color);

    // Only the first pathCount_ subpaths are in use; the rest keep their storage for the next path.
    std::vector<SubPath> paths_;
    size_t pathCount_ = 0;
    std::vector<std::vector<Vec2>> cleaned_;
    Vec2 last_;
    bool hasLast_ = false;
    PaintMesh mesh_;
    float aa_ = 1.0f;
    float tolerance_ = 0.25f;
};

}  // namespace Kit::UI

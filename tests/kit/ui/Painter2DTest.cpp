/*
 * Paints known shapes and checks the resulting triangle mesh, with no renderer or window involved.
 * Fills and strokes append vertices, indices and commands to the painter's mesh; Coverage turns
 * that mesh back into an area that can be compared with geometry worked out by hand. PaintScene
 * and SameMesh serve the last test, which needs the same drawing from two painters and an exact
 * comparison. Settings such as line width and colour are painter state and have to be set before
 * the Fill or Stroke that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/Painter2D.h"

namespace {

using namespace Kit::UI;

// Area covered by the opaque core of the mesh's plain triangles (fringes count by their alpha).
float Coverage(const PaintMesh& m) {
    // Alpha runs linearly across a triangle, so its area times the mean alpha of its corners is
    // the exact weighted area. A fringe triangle with corner alphas 255, 255 and 0 counts for two
    // thirds. Overlapping triangles are counted twice, so an area check also notices double
    // painting.
    float area = 0;
    for (const PaintCommand& c : m.commands) {
        // Stencil commands are skipped because their triangles may overlap or lie outside the
        // shape, so their summed area means nothing.
        if (c.kind != PaintCommand::Triangles) continue;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
            const PaintVertex& a = m.vertices[m.indices[i]];
            const PaintVertex& b = m.vertices[m.indices[i + 1]];
            const PaintVertex& d = m.vertices[m.indices[i + 2]];
            const float alpha = ((a.color >> 24) + (b.color >> 24) + (d.color >> 24)) / (3.0f * 255.0f);
            const float cross = (b.position.x - a.position.x) * (d.position.y - a.position.y) -
                                (b.position.y - a.position.y) * (d.position.x - a.position.x);
            // The cross product is twice the signed area; fabs makes the winding irrelevant.
            area += std::fabs(cross) * 0.5f * alpha;
        }
    }
    return area;
}

TEST(Painter2DTest, ConvexFillCoversTheShapeAndAConcaveOneGoesThroughTheStencil) {
    Painter2D p;
    p.BeginPath();
    p.Arc({50, 50}, 20, 0, 360);
    p.Fill();
    EXPECT_NEAR(Coverage(p.Mesh()), 3.14159f * 400, 30);  // chords of a quarter unit lose a little
    ASSERT_EQ(p.Mesh().commands.size(), 1u);

    Painter2D star;
    star.BeginPath();
    star.MoveTo({0, 0});
    star.LineTo({100, 0});
    star.LineTo({100, 100});
    star.LineTo({50, 40});  // a dent makes it concave
    star.LineTo({0, 100});
    star.ClosePath();
    star.Fill();
    // Stops the test here when nothing was painted, since commands[0] on an empty vector is
    // undefined.
    ASSERT_FALSE(star.Mesh().commands.empty());
    EXPECT_EQ(star.Mesh().commands[0].kind, PaintCommand::StencilFill);
    EXPECT_EQ(star.Mesh().commands[0].coverCount, 6u);
}

TEST(Painter2DTest, StrokesHaveTheirWidthAndCapsAddLength) {
    auto line = [](LineCap cap) {
        Painter2D p;
        p.lineWidth = 10;
        p.lineCap = cap;
        p.BeginPath();
        p.MoveTo({0, 0});
        p.LineTo({100, 0});
        p.Stroke();
        return Coverage(p.Mesh());
    };
    // The line is 100 long and 10 wide, so butt gives 1000. Square caps add 5 x 10 at both ends,
    // giving 1100; round caps add two half discs of radius 5, about 78.5.
    const float butt = line(LineCap::Butt), round = line(LineCap::Round), square = line(LineCap::Square);
    EXPECT_NEAR(butt, 1000, 15);
    EXPECT_NEAR(square, 1100, 15);                 // half the width at each end
    EXPECT_NEAR(round, 1000 + 3.14159f * 25, 15);  // two half discs
}

TEST(Painter2DTest, JoinsFillTheOuterCornerAndCurvesFlattenSmoothly) {
    auto corner = [](LineJoin join) {
        Painter2D p;
        p.lineWidth = 10;
        p.lineJoin = join;
        p.BeginPath();
        p.MoveTo({0, 0});
        p.LineTo({100, 0});
        p.LineTo({100, 100});
        p.Stroke();
        return Coverage(p.Mesh());
    };
    // At this right angle the gap outside the corner is a 5 x 5 square. The bevel fills half of it
    // (12.5), the round join a quarter disc (about 19.6) and the miter all of it (25), which gives
    // the order tested below.
    const float bevel = corner(LineJoin::Bevel), round = corner(LineJoin::Round),
                miter = corner(LineJoin::Miter);
    EXPECT_LT(bevel, round);
    EXPECT_LT(round, miter);
    EXPECT_NEAR(miter - bevel, 12.5f, 2);  // the miter adds the triangle the bevel cuts off

    Painter2D q;
    q.BeginPath();
    q.MoveTo({0, 0});
    q.QuadraticCurveTo({50, 100}, {100, 0});
    q.ArcTo({150, 0}, {150, 50}, 10);
    q.BezierCurveTo({150, 80}, {120, 100}, {100, 100});
    q.Stroke();
    // Only the vertex count is checked: far more than a few straight segments would need, so the
    // curves were split into many chords.
    EXPECT_GT(q.Mesh().vertices.size(), 100u);
}

}  // namespace

namespace {

// Two subpaths (a concave fill through the stencil) and a stroked open line in non-default settings.
void PaintScene(Painter2D& p) {
    // Sets everything the scene depends on except the line join, which stays at the painter's own
    // default.
    p.SetResolution(0.5f);
    p.fillColor = {0.2f, 0.6f, 1, 1};
    p.BeginPath();
    p.RoundedRect({0, 0, 80, 40}, 8, 8, 8, 8);
    // A second MoveTo without BeginPath adds a subpath, so a single Fill paints both shapes.
    p.MoveTo({100, 0});
    p.LineTo({140, 0});
    p.LineTo({120, 30});
    p.ClosePath();
    p.Fill();
    p.strokeColor = {1, 0, 0, 1};
    p.lineWidth = 3;
    p.lineCap = LineCap::Round;
    p.BeginPath();
    p.MoveTo({0, 60});
    p.LineTo({40, 60});
    p.LineTo({40, 60});  // a repeated point is dropped
    p.LineTo({60, 90});
    p.Stroke();
}

// Exact float comparison is right here because both meshes come from the same calls with the same
// numbers. The sizes are compared first so that the loops stay inside both meshes.
bool SameMesh(const PaintMesh& a, const PaintMesh& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices ||
        a.commands.size() != b.commands.size())
        return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (!(a.vertices[i].position == b.vertices[i].position) || a.vertices[i].color != b.vertices[i].color)
            return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (a.commands[i].kind != b.commands[i].kind ||
            a.commands[i].firstIndex != b.commands[i].firstIndex ||
            a.commands[i].indexCount != b.commands[i].indexCount ||
            a.commands[i].coverCount != b.commands[i].coverCount)
            return false;
    return true;
}

}  // namespace

TEST(Painter2DTest, ARestartedPainterPaintsWhatAFreshOneDoes) {
    Painter2D fresh;
    PaintScene(fresh);
    // Without this, two painters that paint nothing would compare as equal and the test would
    // pass.
    ASSERT_FALSE(fresh.Mesh().commands.empty());

    // A painter left mid-path with other settings and a bigger scene: nothing of it may leak through.
    Painter2D reused;
    reused.lineWidth = 9;
    // PaintScene doesn't set the join, so a bevel surviving Restart would show at the stroke's
    // corner near (40, 60).
    reused.lineJoin = LineJoin::Bevel;
    reused.SetResolution(4);
    for (int i = 0; i < 5; ++i) {
        reused.MoveTo({float(i), 0});
        reused.Arc({50, 50}, 30 + float(i), 0, 300);
    }
    reused.Fill();
    reused.Stroke();
    // Leaves an unfinished path behind, which Restart has to drop along with the mesh.
    reused.MoveTo({1, 1});
    reused.LineTo({9, 9});
    // The first round restarts after the foreign settings, the second after PaintScene itself, so
    // repeated reuse is covered too.
    for (int round = 0; round < 2; ++round) {
        reused.Restart();
        EXPECT_TRUE(reused.Mesh().vertices.empty());
        PaintScene(reused);
        EXPECT_TRUE(SameMesh(reused.Mesh(), fresh.Mesh())) << "round " << round;
    }
}

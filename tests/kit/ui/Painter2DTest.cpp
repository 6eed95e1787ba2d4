#include "kit/ui/Painter2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kit::UI;

// Area covered by the opaque core of the mesh's plain triangles (fringes count by their alpha).
float Coverage(const PaintMesh& m) {
    float area = 0;
    for (const PaintCommand& c : m.commands) {
        if (c.kind != PaintCommand::Triangles) continue;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 3) {
            const PaintVertex& a = m.vertices[m.indices[i]];
            const PaintVertex& b = m.vertices[m.indices[i + 1]];
            const PaintVertex& d = m.vertices[m.indices[i + 2]];
            const float alpha = ((a.color >> 24) + (b.color >> 24) + (d.color >> 24)) / (3.0f * 255.0f);
            const float cross = (b.position.x - a.position.x) * (d.position.y - a.position.y) -
                                (b.position.y - a.position.y) * (d.position.x - a.position.x);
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
    const float butt = line(LineCap::Butt), round = line(LineCap::Round), square = line(LineCap::Square);
    EXPECT_NEAR(butt, 1000, 15);
    EXPECT_NEAR(square, 1100, 15);                     // half the width at each end
    EXPECT_NEAR(round, 1000 + 3.14159f * 25, 15);      // two half discs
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
    const float bevel = corner(LineJoin::Bevel), round = corner(LineJoin::Round), miter = corner(LineJoin::Miter);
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
    EXPECT_GT(q.Mesh().vertices.size(), 100u);
}

}  // namespace

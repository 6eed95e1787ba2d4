/*
 * Pins the conventions that vectors, quaternions, matrices and rectangles must share: which way a
 * positive angle turns, the order in which Euler angles and matrix factors apply, the direction of
 * view depth, and which rectangle edges count as inside. Many checks compute one result by two
 * routes, such as a combined rotation against its single turns, so a change of convention in one
 * type shows up as a disagreement with another. Degenerate inputs, such as zero vectors, opposite
 * directions and flat scales, have expected answers too.
 */
#include <gtest/gtest.h>

#include "kit/math/Matrix4x4.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Rect.h"
#include "kit/math/Vector3.h"

namespace {

using Kit::Matrix4x4;
using Kit::Quaternion;
using Kit::Vector3;

// Compares each component on its own. A failure is reported at these lines, not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(VectorTest, CrossFollowsTheLeftHandedFrame) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    // The angle is positive when the turn from the first vector to the second runs the positive
    // way about the axis, so swapping the two vectors flips the sign.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f);
}

TEST(VectorTest, NormalizedZeroStaysZeroAndMoveTowardsStopsAtTarget) {
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    // The target is 5 away, less than the step of 10, so the result is the target itself. With a
    // step of 1 the move is (3, 4, 0) / 5, which is (0.6, 0.8, 0).
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 10.0f), Vector3(3, 4, 0));
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {3, 4, 0}, 1.0f), {0.6f, 0.8f, 0});
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 1, 0}), 0.0f);
}

TEST(VectorTest, SmoothDampArrivesWithoutOvershoot) {
    // SmoothDamp keeps its speed in vel between calls, so the same variable must be passed at each
    // step. The 200 steps of 1/60 s make about 3.3 s, some eleven times the smoothing time of 0.3
    // s.
    Vector3 pos{0, 0, 0}, vel;
    float maxX = 0;
    for (int i = 0; i < 200; ++i) {
        pos = Vector3::SmoothDamp(pos, {10, 0, 0}, vel, 0.3f, 1.0f / 60.0f);
        maxX = std::max(maxX, pos.x);
    }
    EXPECT_LE(maxX, 10.0f);
    EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
}

TEST(QuaternionTest, AngleAxisAboutUpTurnsForwardToRight) {
    // A quarter turn about each axis carries one axis onto another. Together the three lines fix
    // the sense of rotation for all the axes.
    ExpectNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Up(), Vector3::Forward());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right(), Vector3::Up());
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 50, 70);
    // A quaternion product applies its rightmost factor first, so this reads as 70 about forward,
    // then 30 about right, then 50 about up.
    Quaternion composed = Quaternion::AngleAxis(50, Vector3::Up()) *
                          Quaternion::AngleAxis(30, Vector3::Right()) *
                          Quaternion::AngleAxis(70, Vector3::Forward());
    EXPECT_TRUE(Quaternion::ApproxEqual(q, composed));
    Vector3 v{0.3f, -1.2f, 2.0f};
    // The same three turns applied to the vector one at a time, without any quaternion product.
    // This ties the order of multiplication to the order of application.
    Vector3 stepwise =
        Quaternion::AngleAxis(50, Vector3::Up()) *
        (Quaternion::AngleAxis(30, Vector3::Right()) * (Quaternion::AngleAxis(70, Vector3::Forward()) * v));
    ExpectNear(q * v, stepwise);
}

TEST(QuaternionTest, ToEulerRoundTripsIncludingGimbalLock) {
    // The expected angles differ from the input where ToEuler normalizes: -10 comes back as 350
    // and 370 as 10. At a pitch of 90 or -90, yaw and roll turn about the same axis and cannot be
    // told apart, so the whole turn is given to yaw: {-90, 0, 40} returns {270, 40, 0}.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},    {{89, 45, 10}, {89, 45, 10}}, {{90, 30, 0}, {90, 30, 0}},
        {{-90, 0, 40}, {270, 40, 0}}, {{0, 180, 0}, {0, 180, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.ToEuler();
        // This comparison does not wrap, so an angle returned as 359.99 would fail against an
        // expected 0.
        ExpectNear(e, c.out, 2e-2f);
        EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Euler(e), q, 1e-2f))
            << c.in.x << "," << c.in.y << "," << c.in.z;
    }
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp) {
    Vector3 dir = Vector3(1, 2, -3).Normalized();
    Quaternion q = Quaternion::LookRotation(dir);
    ExpectNear(q * Vector3::Forward(), dir);
    // Up must stay in the upper half and right must stay horizontal, which together mean that the
    // rotation adds no roll.
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, 1e-5f);
    // Degenerate inputs stay usable.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Looking straight up runs parallel to the up direction and leaves the roll undetermined, so
    // only the forward direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    ExpectNear(Quaternion::LookRotation(Vector3::Back()) * Vector3::Forward(), Vector3::Back());
}

TEST(QuaternionTest, FromToRotationHandlesOppositeAndParallel) {
    // Opposite vectors have no unique axis to turn about, so the test checks where the direction
    // lands and not which rotation was chosen. Lengths must not matter: {2, 0, 0} to {5, 0, 0} is
    // no turn at all, hence the normalizing on both sides.
    struct Case {
        Vector3 from, to;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}},
                 {{0, 0, 1}, {0, 0, -1}},
                 {{1, 0, 0}, {-1, 0, 0}},
                 {{2, 0, 0}, {5, 0, 0}},
                 {{1, 2, 3}, {-3, 0.5f, 2}}};
    for (const auto& c : cases) {
        ExpectNear(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized());
    }
}

TEST(QuaternionTest, SlerpTakesTheShortArcAndInverseUndoes) {
    // 10 and 350 degrees are 20 apart through zero, so halfway is the identity. The long way round
    // would give 180.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Slerp(a, b, 0.5f), Quaternion::Identity()));
    Quaternion c = Quaternion::Euler(0, 0, 0), d = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Slerp(c, d, 0.25f).ToEuler().y, 22.5f, 1e-3f);
    // The fraction is clamped to 1; extrapolating would turn to 180 degrees.
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::Slerp(c, d, 2.0f), d));
    Quaternion q = Quaternion::Euler(12, 34, 56);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3});
    EXPECT_NEAR(Quaternion::Angle(c, d), 90.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::ApproxEqual(Quaternion::RotateTowards(c, d, 30.0f), Quaternion::Euler(0, 30, 0)));
}

TEST(MatrixTest, TrsMatchesScaleThenRotateThenMoveAndInverts) {
    Vector3 pos{1, 2, 3}, scale{2, 3, 4};
    Quaternion rot = Quaternion::Euler(20, 40, 60);
    Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    Vector3 p{0.5f, -1, 2};
    // A point takes the translation as well as scale and rotation, while a vector, checked on the
    // next line, takes only the latter two.
    ExpectNear(m.MultiplyPoint3x4(p), pos + rot * Vector3::Scale(p, scale));
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(p, scale));
    EXPECT_TRUE(Matrix4x4::ApproxEqual(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(Matrix4x4::ApproxEqual(
        Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale), m));
    ExpectNear(m.GetPosition(), pos);
    ExpectNear(m.LossyScale(), scale);
    EXPECT_TRUE(Quaternion::ApproxEqual(m.GetRotation(), rot, 1e-2f));
    // A scale of zero flattens the y axis, so different points land together and no inverse
    // exists. TryInverse reports that with an empty optional.
    EXPECT_FALSE(Matrix4x4::Scale({1, 0, 1}).TryInverse().has_value());
}

TEST(MatrixTest, ViewIsTheInverseOfTheCameraPose) {
    Vector3 pos{3, 4, -5};
    Quaternion rot = Quaternion::Euler(10, -30, 0);
    Matrix4x4 view = Matrix4x4::View(pos, rot);
    EXPECT_TRUE(Matrix4x4::ApproxEqual(view, Matrix4x4::TRS(pos, rot, Vector3::One()).Inverse(), 1e-4f));
    // A point 7 units ahead of the camera lands at z = +7, so view space looks along positive z.
    // The projections below rely on the same sign.
    ExpectNear(view.MultiplyPoint3x4(pos + rot * Vector3::Forward() * 7.0f), {0, 0, 7});
}

TEST(MatrixTest, ProjectionsMapNearToMinusOneAndFarToOne) {
    Matrix4x4 p = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.5f, 100.0f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100.0f}).z, 1.0f, 1e-4f);
    // The top edge of the view at distance d is at d * tan(fov / 2).
    float d = 10.0f, top = d * std::tan(30.0f * Kit::Mathf::Deg2Rad);
    EXPECT_NEAR(p.MultiplyPoint({0, top, d}).y, 1.0f, 1e-5f);
    // w carries the distance from the camera; MultiplyPoint divides by it, which makes far objects
    // smaller.
    EXPECT_NEAR((p * Kit::Vector4(0, 0, d, 1)).w, d, 1e-5f);
    Matrix4x4 o = Matrix4x4::Orthographic(-4, 4, -2, 2, 1, 11);
    // The bounds are left, right, bottom, top, near and far. So (4, -2, 1) is the right, bottom,
    // near corner and maps to (1, -1, -1).
    ExpectNear(o.MultiplyPoint({4, -2, 1}), {1, -1, -1});
    ExpectNear(o.MultiplyPoint({-4, 2, 11}), {-1, 1, 1});
}

TEST(RectTest, ContainsIncludesMinEdgeAndExcludesMaxEdge) {
    // Position and size, so the rectangle spans x from 10 to 40 and y from 20 to 60. The overlap
    // with {39, 59, 5, 5} is one unit each way, while {40, 20, 5, 5} only shares an edge and does
    // not count.
    Kit::Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_TRUE(r.Overlaps({39, 59, 5, 5}));
    EXPECT_FALSE(r.Overlaps({40, 20, 5, 5}));
    EXPECT_EQ(r.Intersection({30, 50, 100, 100}), Kit::Rect(30, 50, 10, 10));
    EXPECT_EQ(r.Union({0, 0, 1, 1}), Kit::Rect::MinMax(0, 0, 40, 60));
}

}  // namespace

/*
 * Checks the geometry of an oval race track: two straights joined by two half circles, centred on
 * the origin. Distances in simulated metres are scaled to track units and become an arc position
 * s, which wraps onto the lap and yields a point and a direction; a lane then shifts the point
 * sideways. The expected numbers come from a straight of 100, a turn radius of 40 and a start 25
 * units past the finish line, unless a test passes its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "games/racing/venue/TrackPath.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;
using TestSupport::ErrorOf;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TrackPathTest, HorseTrackOfEightRunnersOverSixHundredEightyMetres) {
    const TrackPath path(8, 680);
    // The lap is 2 * 100 + 2 * pi * 40 = 451.33. The race starts at s 75 and ends when the lap
    // returns to s 50, so it is 25 shorter, and 426.33 / 680 gives the units per metre.
    EXPECT_FLOAT_EQ(path.LapLength(), 451.32742f);
    EXPECT_FLOAT_EQ(path.RaceLength(), 426.32742f);
    EXPECT_FLOAT_EQ(path.UnitsPerMetre(), 0.6269521f);
    EXPECT_EQ(path.FinishS(), 50);
    EXPECT_EQ(path.StartS(), 75);
    EXPECT_EQ(path.TrackWidth(), 12);

    EXPECT_EQ(path.NoseS(0), 75);
    ExpectNear(path.PointAtS(path.NoseS(0), 0), {25, 0, -40});
    const PathSample start = path.SampleAtOffset(0, 0);
    // Samples describe a point 1.8 behind the nose, 75 - 73.2, so the nose and not the sampled
    // position touches the line at start and finish.
    EXPECT_FLOAT_EQ(start.S, 73.2f);
    ExpectNear(start.Position, {23.2f, 0, -40});
    EXPECT_EQ(start.Progress, 0);

    // At the full distance the nose is on the finish line.
    EXPECT_FLOAT_EQ(path.NoseS(680), 501.32742f);
    Vector3 p, f;
    path.Centerline(path.NoseS(680), p, f);
    ExpectNear(p, {0, 0, -40});
    ExpectNear(f, {1, 0, 0});
}

TEST(TrackPathTest, DogTrackProportions) {
    const TrackPath path(10, 390, 1.15f, 95);
    // The straights of 95 give a lap of 441.33, less the same 25 units between finish and start.
    EXPECT_FLOAT_EQ(path.RaceLength(), 416.32742f);
    EXPECT_FLOAT_EQ(path.UnitsPerMetre(), 1.0675062f);
    // The ten lanes are centred on 4.5, so lane 9 is 4.5 * 1.15 = 5.175 out.
    EXPECT_FLOAT_EQ(path.LaneOffset(9), 5.175f);
    EXPECT_FLOAT_EQ(path.LaneOffset(0), -5.175f);
}

TEST(TrackPathTest, LanesSitSideBySideCentredOnTheCentreline) {
    const TrackPath eight(8, 680);
    const float expected[] = {-5.25f, -3.75f, -2.25f, -0.75f, 0.75f, 2.25f, 3.75f, 5.25f};
    for (int lane = 0; lane < 8; ++lane) EXPECT_FLOAT_EQ(eight.LaneOffset(lane), expected[lane]) << lane;
    EXPECT_EQ(TrackPath(1).LaneOffset(0), 0);
    // These are the nearest indices outside 0..7, and the error names the offending argument.
    for (int lane : {-1, 8}) {
        EXPECT_EQ(ErrorOf([&] { eight.LaneOffset(lane); }), "lane");
        EXPECT_EQ(ErrorOf([&] { eight.SampleHorse(lane, 0); }), "lane");
        EXPECT_EQ(ErrorOf([&] { eight.PointAtProgress(lane, 0.5); }), "lane");
        EXPECT_EQ(ErrorOf([&] { eight.LaneRaceLength(lane); }), "lane");
    }
}

TEST(TrackPathTest, CentrelineRunsRoundTheOvalSectionBySection) {
    const TrackPath path(8, 680);
    const float a = 100, r = 40, pi = TrackPath::Pi;
    const struct {
        float s;
        Vector3 position;
        Vector3 forward;
    } cases[] = {
        {0, {-50, 0, -40}, {1, 0, 0}},            // start of the home straight
        {50, {0, 0, -40}, {1, 0, 0}},             // the finish line
        {a, {50, 0, -40}, {1, 0, 0}},             // into the first turn
        {a + pi * r / 2, {90, 0, 0}, {0, 0, 1}},  // apex of the right-hand turn
        {a + pi * r, {50, 0, 40}, {-1, 0, 0}},    // onto the back straight
        {a + pi * r + 50, {0, 0, 40}, {-1, 0, 0}},
        {2 * a + pi * r, {-50, 0, 40}, {-1, 0, 0}},        // into the second turn
        {2 * a + 1.5f * pi * r, {-90, 0, 0}, {0, 0, -1}},  // apex of the left-hand turn
    };
    for (const auto& c : cases) {
        Vector3 p, f;
        path.Centerline(c.s, p, f);
        // The looser tolerance leaves room for float rounding in arc positions of several hundred
        // units.
        ExpectNear(p, c.position, 2e-3f);
        ExpectNear(f, c.forward, 1e-5f);
    }
}

TEST(TrackPathTest, ArcPositionsWrapOntoTheLap) {
    const TrackPath path(8, 680);
    const float lap = path.LapLength();
    const std::pair<float, float> same[] = {
        {lap, 0}, {-1, lap - 1}, {lap + 123.5f, 123.5f}, {-lap - 10, lap - 10}};
    for (const auto& [s, t] : same) {
        ExpectNear(path.PointAtS(s, 2), path.PointAtS(t, 2), 2e-3f);
        ExpectNear(path.ForwardAtS(s), path.ForwardAtS(t), 1e-4f);
    }
}

TEST(TrackPathTest, PositiveOffsetsLieOutsideTheCentreline) {
    const TrackPath path(8, 680);
    // Home straight: outside is -z; back straight: +z; turns: away from the turn's centre.
    ExpectNear(path.PointAtS(50, 3), {0, 0, -43});
    ExpectNear(path.PointAtS(100 + TrackPath::Pi * 40 + 50, 3), {0, 0, 43}, 2e-3f);
    // Halfway round the first turn the centreline is at x 50 + 40 = 90, so an offset of 3 gives
    // 93.
    const Vector3 apex = path.PointAtS(100 + TrackPath::Pi * 20, 3);
    ExpectNear(apex, {93, 0, 0}, 2e-3f);
    ExpectNear(TrackPath::Right({1, 0, 0}), {0, 0, -1});
}

TEST(TrackPathTest, SamplesKeepTheCentrelineDirectionWhateverTheOffset) {
    const TrackPath path(8, 680);
    const PathSample inner = path.SampleAtOffset(-5, 300), outer = path.SampleAtOffset(5, 300);
    // Zero tolerance is deliberate: the direction must come from the centreline alone, without the
    // offset entering the calculation.
    ExpectNear(inner.Forward, outer.Forward, 0);
    EXPECT_EQ(inner.S, outer.S);
    EXPECT_NEAR(Vector3::Distance(inner.Position, outer.Position), 10, 1e-4);
    // The rotation turns +z onto the direction of travel.
    ExpectNear(inner.Rotation * Vector3{0, 0, 1}, inner.Forward, 1e-5f);
    const PathSample lane = path.SampleHorse(7, 300);
    ExpectNear(lane.Position, path.SampleAtOffset(5.25f, 300).Position, 0);
}

TEST(TrackPathTest, DistancesBeyondTheRaceCarryOnRoundTheOval) {
    const TrackPath path(8, 680);
    // Progress is distance over race length and is not clamped: 1360 / 680 = 2 and -68 / 680 =
    // -0.1.
    EXPECT_DOUBLE_EQ(path.SampleHorse(0, 1360).Progress, 2.0);
    EXPECT_DOUBLE_EQ(path.SampleHorse(0, -68).Progress, -0.1);
    // Past the finish the runner goes on along the home straight.
    const Vector3 after = path.SampleAtOffset(0, 700).Position;
    // At 700 metres the sample is at s 75 + 438.9 - 1.8 = 512.1, or 60.7 after wrapping, which is
    // x 10.7 on the home straight.
    EXPECT_NEAR(after.z, -40, 1e-4);
    EXPECT_GT(after.x, 0);
    // Before the start it stands back on the home straight too.
    EXPECT_NEAR(path.SampleAtOffset(0, -10).Position.z, -40, 1e-4);
}

TEST(TrackPathTest, PointAtProgressSpansStartToFinish) {
    const TrackPath path(8, 680);
    // Progress 0 lies on the start line itself at s 75, without the setback that samples have.
    ExpectNear(path.PointAtProgress(3, 0), path.PointAtS(75, -0.75f));
    // Lane 3 has offset -0.75, toward the inside, so z is -40 + 0.75.
    ExpectNear(path.PointAtProgress(3, 1), {0, 0, -39.25f}, 2e-3f);
}

TEST(TrackPathTest, OuterLanesRunFurtherThanInnerOnes) {
    const TrackPath path(8, 680);
    // A race passes through both half turns completely, one full circle, so an offset adds 2 * pi
    // times itself; the straights add nothing.
    EXPECT_FLOAT_EQ(path.LaneRaceLength(7), path.RaceLength() + TrackPath::TwoPi * 5.25f);
    EXPECT_FLOAT_EQ(path.LaneRaceLength(0), path.RaceLength() - TrackPath::TwoPi * 5.25f);
}

TEST(TrackPathTest, ConstructorRefusesImpossibleTracksInOrder) {
    const double nan = std::nan("");
    const struct {
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {[] { TrackPath(0); }, "At least one lane is needed."},
        {[] { TrackPath(-3, -1); }, "At least one lane is needed."},
        {[] { TrackPath(8, 0); }, "simulationLength"},
        {[nan] { TrackPath(8, nan); }, "simulationLength"},
        {[] { TrackPath(8, 680, 0); }, "laneWidth"},
        {[] { TrackPath(8, 680, 1.5f, -1); }, "straightLength"},
        {[] { TrackPath(8, 680, 1.5f, 100, 6); }, "The turns must be wider than half the track."},
        {[] { TrackPath(8, 680, 1.5f, 100, 40, -0.5f); }, "The start must be on the home straight."},
        {[] { TrackPath(8, 680, 1.5f, 100, 40, 50.5f); }, "The start must be on the home straight."},
        {[] { TrackPath(8, 680, 1.5f, 100, 6.01f, 50); }, "(no error)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.make), c.error);
    // The table compares messages only, so the exception type is checked here.
    EXPECT_THROW(TrackPath(8, 0), std::out_of_range);
}

}  // namespace

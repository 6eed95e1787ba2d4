#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/CinematicCameraMode.h"
#include "tests/games/racing/presentation/CameraFixture.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::CameraFixture;
using Kit::Vector3;
using P = RacePhase;
using S = CinematicShot;

TEST(CinematicCameraTest, TheShotFitsTheRacesProgress) {
    struct Case {
        RacePhase phase;
        double time, progress;
        bool crossed;
        double sinceWinner;
        bool overtake;
        CinematicShot shot;
    } cases[] = {
        {P::Ready, 10, 0.5, false, -9, false, S::Start},
        {P::Countdown, 10, 0.5, false, -9, true, S::Start},
        {P::Running, 2.9, 0.5, true, 9, true, S::Start},
        {P::Running, 3, 0.1, false, -30, false, S::Early},
        {P::Running, 10, 0.29, false, -30, false, S::Early},
        {P::Running, 10, 0.3, false, -30, false, S::Middle},
        {P::Running, 10, 0.2, false, -30, true, S::Overtake},
        {P::Running, 10, 0.64, false, -30, true, S::Overtake},
        {P::Running, 20, 0.65, false, -30, true, S::Final},
        {P::Running, 20, 0.87, false, -3, false, S::Final},
        {P::Running, 20, 0.88, false, -3, false, S::Finish},
        {P::Running, 30, 1.0, true, 2.49, false, S::Finish},
        {P::Finished, 30, 1.0, true, 2.5, false, S::Winner},
        // The winner's line decides, whoever leads.
        {P::Running, 30, 0.5, true, 3, true, S::Winner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CinematicShotPlanner::Choose(c.phase, c.time, c.progress, c.crossed, c.sinceWinner, c.overtake),
            c.shot)
            << static_cast<int>(c.phase) << " t " << c.time << " p " << c.progress;
}

TEST(CinematicCameraTest, ACutWaitsForTheHoldUnlessLeavingTheStartOrReachingTheEnd) {
    struct Case {
        CinematicShot current, wanted;
        float inShot;
        bool cut;
    } cases[] = {
        {S::Early, S::Early, 99, false},      {S::Start, S::Start, 99, false},
        {S::Start, S::Early, 0, true},        {S::Early, S::Middle, 3.99f, false},
        {S::Early, S::Middle, 4, true},       {S::Middle, S::Overtake, 1, false},
        {S::Overtake, S::Final, 3.9f, false}, {S::Middle, S::Finish, 0, true},
        {S::Final, S::Winner, 0, true},       {S::Winner, S::Finish, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CinematicShotPlanner::ShouldSwitch(c.current, c.wanted, c.inShot), c.cut)
            << static_cast<int>(c.current) << " -> " << static_cast<int>(c.wanted) << " after " << c.inShot;
}

// The director over a field on the fixture's 680 m race, one tick a frame.
struct Director {
    CameraFixture f;
    CinematicCameraMode mode;
    std::vector<PresentationEvent> events;

    Director() {
        f.context.WinnerLane = 0;
        f.context.WinningTime = 40;
        f.context.Phase = RacePhase::Countdown;
        f.Place({0}, 0);
        mode.Enter(f.context);
    }
    void At(double time, std::vector<double> distances, RacePhase phase = RacePhase::Running) {
        f.context.Phase = phase;
        f.context.RaceTime = time;
        f.Place(distances, 15);
        f.context.NewEvents = events;
        mode.Tick(f.context, 0.1f);
        events.clear();
    }
    // Steps of 0.1 s up to `until`, the field running evenly from `from` metres.
    void RunTo(double& time, double until, std::vector<double> distances) {
        while (time < until - 1e-9) {
            time += 0.1;
            At(time, distances);
        }
    }
};

TEST(CinematicCameraTest, TheStartViewHoldsThroughTheCountdownAndTheFirstSeconds) {
    Director d;
    d.At(-2, {0}, RacePhase::Countdown);
    EXPECT_EQ(d.mode.Shot(), S::Start);
    const CameraSnapshot start = CinematicCameraMode::StartView(d.f.path);
    EXPECT_TRUE(Vector3::ApproxEqual(d.f.object.Transform().Position(), start.Position, 1e-4f));
    EXPECT_EQ(d.f.camera.FieldOfView(), 48);
    // Beside the start line, 4 units to the outside, looking back at the gates.
    Vector3 gate, forward;
    d.f.path.Centerline(d.f.path.StartS(), gate, forward);
    EXPECT_NEAR(Vector3::Dot(start.Position - gate, TrackPath::Right(forward)), 4, 1e-3f);
    EXPECT_LT(Vector3::Dot(start.Rotation * Vector3::Forward(), forward), -0.9f);

    d.At(2.9, {10});
    EXPECT_EQ(d.mode.Shot(), S::Start);
    EXPECT_EQ(d.mode.ShotChanges(), 0);
    // Leaving the start never waits for the hold, and blends for a second.
    d.At(3.0, {12});
    EXPECT_EQ(d.mode.Shot(), S::Early);
    EXPECT_EQ(d.mode.ShotChanges(), 1);
    EXPECT_TRUE(d.mode.Cut().Active());
    EXPECT_FLOAT_EQ(d.mode.Cut().Duration(), 1);
}

TEST(CinematicCameraTest, AnOvertakeCutsToTheChaseOnceTheShotHasBeenHeld) {
    Director d;
    double t = 3;
    d.At(t, {40, 30});
    ASSERT_EQ(d.mode.Shot(), S::Early);
    // An overtake 0.2 s into the shot: its window closes before the 4 s hold is over.
    d.events.emplace_back(PresentationEventType::MajorOvertake, 3.2, 1.0f, 0);
    d.RunTo(t, 7.5, {40, 30});
    EXPECT_EQ(d.mode.Shot(), S::Early);

    // A later one renews the window; the chase takes the leader of the moment of the cut.
    d.events.emplace_back(PresentationEventType::MajorOvertake, 7.6, 1.0f, 0);
    t += 0.1;
    d.At(t, {40, 60});
    EXPECT_EQ(d.mode.Shot(), S::Overtake);
    EXPECT_EQ(d.mode.Chase().LaneOverride(), 1);
    const int32_t cuts = d.mode.ShotChanges();
    d.RunTo(t, 9, {70, 60});
    EXPECT_EQ(d.mode.Chase().LaneOverride(), 1);
    // The window has passed: back to the field view, but only after the chase's own hold.
    d.RunTo(t, 11.5, {70, 60});
    EXPECT_EQ(d.mode.Shot(), S::Overtake);
    d.RunTo(t, 11.8, {70, 60});
    EXPECT_EQ(d.mode.Shot(), S::Early);
    EXPECT_EQ(d.mode.ShotChanges(), cuts + 1);
}

TEST(CinematicCameraTest, TheFinishAndTheWinnerCutInAtOnce) {
    Director d;
    double t = 3;
    d.At(t, {100});
    d.At(t += 0.1, {300});
    EXPECT_EQ(d.mode.Shot(), S::Early);
    // From 65 % the head-on view waits for the hold; from 88 % the finish does not.
    d.At(t += 0.1, {450});
    EXPECT_EQ(d.mode.Shot(), S::Early);
    d.At(t += 0.1, {0.9 * 680});
    EXPECT_EQ(d.mode.Shot(), S::Finish);
    d.At(40.0, {680});
    EXPECT_EQ(d.mode.Shot(), S::Finish);
    d.At(42.5, {700}, RacePhase::Finished);
    EXPECT_EQ(d.mode.Shot(), S::Winner);
    const int32_t cuts = d.mode.ShotChanges();
    // The orbit circles the winner from 7 lane-widths closing to 5.2 over six seconds.
    for (int i = 0; i < 70; ++i) d.At(42.5 + 0.1 * (i + 1), {700}, RacePhase::Finished);
    const Vector3 focus = d.f.context.Horses[0].Position + Vector3{0, 1.4f, 0};
    const Vector3 seen = d.f.object.Transform().Position();
    EXPECT_NEAR(Vector3::Distance(Vector3{seen.x, focus.y, seen.z}, focus), 5.2f, 0.05f);
    EXPECT_NEAR(seen.y - focus.y, 1.5f, 0.05f);
    EXPECT_EQ(d.mode.ShotChanges(), cuts);
    EXPECT_EQ(d.f.camera.FieldOfView(), 42);

    // Entering again picks afresh without counting a cut.
    d.mode.Enter(d.f.context);
    d.At(50, {700}, RacePhase::Finished);
    EXPECT_EQ(d.mode.ShotChanges(), cuts);
    EXPECT_FALSE(d.mode.Cut().Active());
}

TEST(CinematicCameraTest, TheShotCamerasFrameTheField) {
    CameraFixture f;
    f.Place({200, 190, 180}, 15);
    const float half = f.path.TrackWidth() / 2;
    // Side tracking: in the infield, 6 to 11 lane widths inside the inner edge, 1.3 to 2.1 high.
    SideTrackingCameraMode side;
    side.Enter(f.context);
    side.Tick(f.context, 1 / 60.0f);
    {
        const float s = f.context.Horses[2].S + (f.context.Horses[0].S - f.context.Horses[2].S) * 0.7f + 4;
        Vector3 centre, forward;
        f.path.Centerline(s, centre, forward);
        const float inside = -Vector3::Dot(side.LastPose().Position - centre, TrackPath::Right(forward));
        EXPECT_GE(inside, half + 6 - 1e-3f);
        EXPECT_LE(inside, half + 11 + 1e-3f);
        EXPECT_EQ(side.LastPose().Fov, 38);
    }
    // Head-on: 24 ahead of the leader, 3 inside the inner edge, looking back at him.
    HeadOnCameraMode headOn;
    headOn.Enter(f.context);
    headOn.Tick(f.context, 1 / 60.0f);
    {
        Vector3 centre, forward;
        f.path.Centerline(f.context.Horses[0].S + 24, centre, forward);
        const Vector3 expected = centre - TrackPath::Right(forward) * (3 + half) + Vector3{0, 2, 0};
        EXPECT_TRUE(Vector3::ApproxEqual(headOn.LastPose().Position, expected, 1e-3f));
        const Vector3 look = headOn.LastPose().Rotation * Vector3::Forward();
        EXPECT_LT(Vector3::Dot(look, forward), -0.5f);
    }
    // The orbit starts 0.6 rad round from straight ahead of an invalid winner's stand-in, the leader.
    f.context.WinnerLane = 9;
    OrbitCameraMode orbit;
    orbit.Enter(f.context);
    orbit.Tick(f.context, 1 / 60.0f);
    const Vector3 heading = CameraMath::Flat(f.context.Horses[0].Forward);
    EXPECT_NEAR(orbit.Angle(), std::atan2(heading.x, heading.z) + 0.6f, 1e-5f);
}

}  // namespace

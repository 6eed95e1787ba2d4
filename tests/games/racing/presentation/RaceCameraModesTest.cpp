/*
 * Pins the race camera modes, and the planners that work out their shots, to exact numbers. The
 * mode tests share one pattern: Place() sets the runners in the fixture's context, Enter() starts
 * a mode, Tick() moves the camera, and the result is read from LastPose() or from the fixture's
 * camera and object. The planner tests call static functions directly, with no ticking. Modes
 * smooth their motion over small steps, so a test wanting the final pose either reads the first
 * tick after Enter(), runs many ticks, or passes a 0.6 second step, which jumps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/engine/RaceFraming.h"
#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/FinishCameraMode.h"
#include "games/racing/presentation/HorseFollowCameraMode.h"
#include "games/racing/presentation/JockeyCameraMode.h"
#include "games/racing/presentation/MainRaceCameraMode.h"
#include "games/racing/presentation/TracksideCameraMode.h"
#include "tests/games/racing/presentation/CameraFixture.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::CameraFixture;
using Kit::Vector3;

// Input whose look drag the test sets by hand. Zoom and pan stay at zero, so a change of view can
// only come from the look value or the race itself.
class DragInput : public ICameraInput {
public:
    Kit::Vector2 look{0, 0};
    Kit::Vector2 Look() const override { return look; }
    float Zoom() const override { return 0; }
    Kit::Vector2 Pan() const override { return {0, 0}; }
};

Vector3 CameraForward(const CameraFixture& f) { return f.object.Transform().Forward(); }

TEST(RaceCameraModesTest, TheBroadcastViewFramesALevelFieldFromBehindAndAbove) {
    CameraFixture f;
    f.Place({0});
    MainRaceCameraMode mode(27, 7, 0.35f);
    mode.Enter(f.context);
    mode.Tick(f.context, 1 / 60.0f);
    const CameraPose& pose = mode.LastPose();

    Vector3 centre, forward;
    f.path.Centerline(f.context.Horses[0].S, centre, forward);
    // The plan looks 7 ahead of the field from as far as the track's width needs...
    const CameraPose planned =
        MainRaceCameraPlanner::Plan(centre, centre, forward, 12, 60, 16.0f / 9.0f, 27, 7);
    EXPECT_TRUE(Vector3::ApproxEqual(planned.Focus, centre + forward * 7, 1e-4f));
    // The first argument is half the track width of 12 given to Plan plus a margin of 1.5, so 7.5;
    // the second is the 7 ahead plus 5, so 12.
    EXPECT_FLOAT_EQ(planned.Distance, RaceFraming::CameraDistance(6 + 1.5f, 7 + 5, 60, 16.0f / 9.0f, 44));
    // ...and the fit comes as near as the eight abreast allow: across they fill much of the view,
    // in its middle, nobody is cut, and nobody comes nearer than the nearest depth.
    float x0 = 1, x1 = 0;
    for (const auto& horse : f.context.Horses)
        for (float up : {0.0f, MainRaceCameraPlanner::RunnerHeight}) {
            const Vector3 seen = f.camera.WorldToViewportPoint(horse.Position + Vector3{0, up, 0});
            // The bounds start reversed, at 1 and 0, so the first point inside the view replaces
            // both.
            x0 = std::min(x0, seen.x), x1 = std::max(x1, seen.x);
            EXPECT_GT(seen.y, 0.05f);
            EXPECT_LT(seen.y, 0.95f);
        }
    // This and the check of the middle below together hold the field across the view: no edge can
    // lie further than Fill / 2 + 0.015 from the centre.
    EXPECT_LE(x1 - x0, MainRaceCameraPlanner::Fill + 0.01f);
    EXPECT_GT(x1 - x0, 0.35f);
    // High enough to pass over the finish gantry.
    EXPECT_GE(f.object.Transform().Position().y - pose.Focus.y, MainRaceCameraPlanner::MinHeight - 1e-3f);
    // The dot product with the view direction measures depth along the view, not straight-line
    // distance, so a runner at the side counts by how far in front of the camera he is.
    for (const auto& horse : f.context.Horses)
        EXPECT_GE(Vector3::Dot(horse.Position - f.object.Transform().Position(), CameraForward(f)),
                  MainRaceCameraPlanner::NearestDepth - 1e-3f);
    EXPECT_NEAR((x0 + x1) / 2, 0.5f, 0.01f);
    EXPECT_GE(pose.Distance, MainRaceCameraPlanner::MinDistance);
    // Looking along the track, 27 degrees down, from above the ground.
    EXPECT_NEAR(std::asin(-CameraForward(f).y) * 57.29578f, 27, 1e-3f);
    EXPECT_GT(Vector3::Dot(CameraForward(f), forward), 0.8f);
    // Ties the height to the distance: the eye lies on the 27 degree line through the focus. As
    // sin 27 is about 0.454, a distance of 20 means a height of about 9.1.
    EXPECT_NEAR(f.object.Transform().Position().y - pose.Focus.y, std::sin(27 / 57.29578f) * pose.Distance,
                1e-3f);
    EXPECT_EQ(f.camera.FieldOfView(), 60);
}

// Runs three modes through a small step, which smooths, and then two steps of 0.6 seconds. The
// first long step must move the view and the second must not, since a camera still easing would go
// on moving.
TEST(RaceCameraModesTest, AStalledFrameJumpsToTheTarget) {
    CameraFixture f;
    MainRaceCameraMode main(27, 7, 0.35f);
    HorseFollowCameraMode follow;
    TracksideCameraMode trackside;
    for (IRaceCameraMode* mode : std::initializer_list<IRaceCameraMode*>{&main, &follow, &trackside}) {
        // The fixture is shared by all three modes, so the runners are put back before each Enter;
        // otherwise the later modes would start from the moved field.
        f.Place({100}, 12);
        mode->Enter(f.context);
        mode->Tick(f.context, 1 / 60.0f);
        f.Place({110, 130}, 12);
        mode->Tick(f.context, 1 / 60.0f);
        // Position and a point 10 units along the view.
        auto view = [&] { return f.object.Transform().Position() + CameraForward(f) * 10; };
        const Vector3 smoothed = view();
        mode->Tick(f.context, 0.6f);
        const Vector3 snapped = view();
        mode->Tick(f.context, 0.6f);
        // Because the compared point is 10 units along the view, turning counts as well as moving:
        // a turn of about 3 degrees is already enough to pass 0.5.
        EXPECT_GT((snapped - smoothed).Magnitude(), 0.5f) << static_cast<int>(mode->Kind());
        EXPECT_TRUE(Vector3::ApproxEqual(view(), snapped, 1e-4f)) << static_cast<int>(mode->Kind());
    }
}

// The distance back grows from 5.4 to 7 and the height from 2.4 to 2.8 as speed goes from 0 to 18.
// Speed 9 is halfway, giving 5.4 + 0.8 = 6.2 and 2.4 + 0.2 = 2.6; speed 25 is held at the values
// for 18.
TEST(RaceCameraModesTest, TheChaseCameraPullsBackAsItSpeedsUp) {
    struct Case {
        float speed, back, height;
    } cases[] = {{0, 5.4f, 2.4f}, {9, 6.2f, 2.6f}, {18, 7, 2.8f}, {25, 7, 2.8f}};
    for (const Case& c : cases) {
        const CameraSnapshot shot =
            HorseFollowPlanner::Plan({10, 0, 20}, 90, CameraMath::Speed01(c.speed), 55);
        // A heading of 90 faces along +x, so pulling back only lowers x.
        EXPECT_TRUE(Vector3::ApproxEqual(shot.Position, {10 - c.back, c.height, 20}, 1e-4f)) << c.speed;
        EXPECT_EQ(shot.Fov, 55);
        const Vector3 look = shot.Rotation * Vector3::Forward();
        // The look point is 6 ahead of the runner and 0.8 up, whatever the speed.
        EXPECT_TRUE(Vector3::ApproxEqual(look, (Vector3{16, 0.8f, 20} - shot.Position).Normalized(), 1e-4f));
    }
}

TEST(RaceCameraModesTest, TheChaseCameraFollowsTheChosenRunnerOrItsAnchor) {
    CameraFixture f;
    // Speed 0 keeps the camera at its closest, 5.4 back and 2.4 up, which the distances below rely
    // on.
    f.Place({100, 120, 140}, 0);
    HorseFollowCameraMode mode;
    f.context.FollowLane = 1;
    mode.Enter(f.context);
    mode.Tick(f.context, 1 / 60.0f);
    const HorseWorldPose& followed = f.context.Horses[1];
    EXPECT_NEAR((mode.LastPose().Position - (followed.Position - followed.Forward * 5.4f)).y, 2.4f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(mode.LastPose().Position, followed.Position + Vector3{0, 2.4f, 0}), 5.4f,
                1e-3f);

    // An override beyond the field is clamped to the last lane; an anchor gives x and z.
    Kit::SceneObject& anchor = Kit::SceneObject::Create("CameraRoot");
    // The height of 50 must not reach the result: the expected position takes its height from the
    // runner.
    anchor.Transform().SetPosition({1, 50, 2});
    f.context.CameraRoots[7] = &anchor.Transform();
    // FollowLane is still 1, so this also shows that the override wins over it. Lane 12 becomes 7,
    // the index of the last runner.
    mode.SetLaneOverride(12);
    mode.Enter(f.context);
    mode.Tick(f.context, 1 / 60.0f);
    // The 5.4 comes off along world z, the forward direction of an anchor that was never rotated.
    const Vector3 expected =
        Vector3{1, f.context.Horses[7].Position.y, 2} - Vector3{0, 0, 5.4f} + Vector3{0, 2.4f, 0};
    EXPECT_TRUE(Vector3::ApproxEqual(mode.LastPose().Position, expected, 1e-4f));
}

TEST(RaceCameraModesTest, TheRidersViewLooksRoundWithinItsLimitsAndWidensWithSpeed) {
    CameraFixture f;
    f.Place({200}, 18);
    DragInput input;
    f.context.Input = &input;
    JockeyCameraMode mode;
    mode.Enter(f.context);
    EXPECT_EQ(mode.HintRemaining(), 5);
    // Both drags are long enough to run into the limits, so the angles can be compared exactly.
    // Yaw stops at 150 either way, but pitch is uneven: 35 one way and 55 the other.
    input.look = {2000, -1000};
    mode.Tick(f.context, 0.6f);
    EXPECT_EQ(mode.LookYaw(), 150);
    EXPECT_EQ(mode.LookPitch(), 35);
    input.look = {-4000, 1000};
    mode.Tick(f.context, 0.6f);
    EXPECT_EQ(mode.LookYaw(), -150);
    EXPECT_EQ(mode.LookPitch(), -55);
    // Two steps of 0.6 seconds off the 5 seconds leave 3.8; the hint counts long steps in full.
    EXPECT_NEAR(mode.HintRemaining(), 3.8f, 1e-5f);
    EXPECT_EQ(f.camera.NearClipPlane(), 0.1f);
    // Eye 2.3 above the runner without a head anchor.
    EXPECT_TRUE(
        Vector3::ApproxEqual(mode.LastPose().Position, f.context.Horses[0].Position + Vector3{0, 2.3f, 0}));

    // The view eases from 66 towards 74 at rate 3 a second.
    mode.Enter(f.context);
    // Entering again clears the look angles and restarts the hint, so a rider's view left turned
    // does not come back turned.
    EXPECT_EQ(mode.LookYaw(), 0);
    EXPECT_EQ(mode.HintRemaining(), 5);
    input.look = {0, 0};
    JockeyCameraMode fresh;
    fresh.Enter(f.context);
    fresh.Tick(f.context, 0.25f);
    // One step of 0.25 at rate 3 covers 1 - exp(-0.75), about 0.53 of the 8 degrees, so the view
    // stands near 70.2.
    EXPECT_NEAR(f.camera.FieldOfView(), 66 + 8 * (1 - std::exp(-0.75f)), 1e-4f);
    // Twelve seconds in steps of 0.1 leave a remainder far below the tolerance.
    for (int i = 0; i < 120; ++i) fresh.Tick(f.context, 0.1f);
    EXPECT_NEAR(f.camera.FieldOfView(), 74, 1e-3f);
    f.Place({200}, 0);
    for (int i = 0; i < 120; ++i) fresh.Tick(f.context, 0.1f);
    EXPECT_NEAR(f.camera.FieldOfView(), 66, 1e-3f);
}

TEST(RaceCameraModesTest, TracksideStationsStandInTheInfieldAlongTheRace) {
    CameraFixture f;
    const float shares[] = {0.12f, 0.5f, 0.86f};
    for (int stage = 0; stage < 3; ++stage) {
        const Vector3 station = TracksideShots::PositionFor(f.path, stage);
        // Shares are measured from the start line and not from the path's zero, so StartS() has to
        // be added.
        const float s = f.path.StartS() + shares[stage] * f.path.RaceLength();
        Vector3 centre, forward;
        f.path.Centerline(s, centre, forward);
        // Taking off the eye height of 1.7 leaves a flat offset, which is then split into a part
        // across the track and a part along it.
        const Vector3 across = station - centre - Vector3{0, 1.7f, 0};
        EXPECT_NEAR(Vector3::Dot(across, TrackPath::Right(forward)), -(8 + 6), 1e-3f) << stage;
        EXPECT_NEAR(Vector3::Dot(across, forward), 0, 1e-3f) << stage;
        EXPECT_FLOAT_EQ(station.y, 1.7f);
    }
    // A stage beyond the last one is held at stage 2.
    EXPECT_EQ(TracksideShots::PositionFor(f.path, 9), TracksideShots::PositionFor(f.path, 2));
    struct Case {
        double progress;
        int stage;
    } cases[] = {{0, 0}, {0.3399, 0}, {0.34, 1}, {0.6799, 1}, {0.68, 2}, {1.2, 2}};
    // A boundary belongs to the stage it opens: 0.34 is already stage 1 and 0.68 stage 2. Progress
    // past the finish, such as 1.2, stays in stage 2.
    for (const Case& c : cases) EXPECT_EQ(TracksideShots::StageFor(c.progress), c.stage) << c.progress;
}

TEST(RaceCameraModesTest, TheTracksideCameraGlidesToTheNextStation) {
    CameraFixture f;
    TracksideCameraMode mode;
    // Distances are shares of a race of 680. The stage changes at 0.34, or 231.2, so 224.4 here
    // and 238 below lie just either side of it.
    f.Place({0.33 * 680}, 16);
    mode.Enter(f.context);
    mode.Tick(f.context, 1 / 60.0f);
    EXPECT_EQ(mode.Stage(), 0);
    EXPECT_EQ(mode.LastPose().Fov, 42);
    const Vector3 first = TracksideShots::PositionFor(f.path, 0),
                  second = TracksideShots::PositionFor(f.path, 1);
    EXPECT_TRUE(Vector3::ApproxEqual(mode.LastPose().Position, first, 1e-4f));
    f.Place({0.35 * 680}, 16);
    mode.Tick(f.context, 1 / 60.0f);
    EXPECT_EQ(mode.Stage(), 1);
    // The stage number switches at once but the camera does not: after one small step it is still
    // within 1 unit of the old station.
    EXPECT_LT(Vector3::Distance(mode.LastPose().Position, first), 1);
    for (int i = 0; i < 600; ++i) mode.Tick(f.context, 1 / 60.0f);
    EXPECT_LT(Vector3::Distance(mode.LastPose().Position, second), 0.01f);
    // Looking at a point 70 % of the way from the last runner to the leader.
    const Vector3 look = mode.LastPose().Rotation * Vector3::Forward();
    const Vector3 target = f.context.Horses[0].Position + Vector3{0, 1, 0};
    EXPECT_TRUE(Vector3::ApproxEqual(look, (target - mode.LastPose().Position).Normalized(), 1e-3f));
}

TEST(RaceCameraModesTest, FinishShotWeighsInOverTheLastStretch) {
    struct Case {
        double progress;
        float weight;
    } cases[] = {{0.5, 0}, {0.78, 0}, {0.84, 0.5f}, {0.9, 1}, {1.1, 1}};
    // The weight rises between 0.78 and 0.9, so 0.84 gives 0.06 / 0.12 = 0.5; outside that stretch
    // it is held at 0 or 1.
    for (const Case& c : cases)
        EXPECT_NEAR(FinishShot::ApproachWeight(c.progress), c.weight, 1e-5f) << c.progress;

    const Vector3 line{0, 1.2f, -40}, leader{-10, 0, -40}, winner{3, 0, -40}, up{0, 1, 0};
    // The approach turns towards the line over the last 15 %.
    EXPECT_EQ(FinishShot::LookTarget(false, false, line, leader, winner, 0.85, -5), (leader + up));
    // At progress 1 the target is 60 % of the way from the point above the leader to the line:
    // from (-10, 1, -40) to (0, 1.2, -40) that is (-4, 1.12, -40).
    EXPECT_TRUE(Vector3::ApproxEqual(FinishShot::LookTarget(false, false, line, leader, winner, 1, -5),
                                     Vector3::LerpUnclamped(leader + up, line, 0.6f)));
    // Once the winner is over, it is watched; in a close finish only after 1.2 s.
    EXPECT_EQ(FinishShot::LookTarget(true, false, line, leader, winner, 1, 0), (winner + up));
    EXPECT_NE(FinishShot::LookTarget(true, true, line, leader, winner, 1, 1.1), (winner + up));
    // The wait includes its end: 1.1 seconds is still too early and exactly 1.2 is enough.
    EXPECT_EQ(FinishShot::LookTarget(true, true, line, leader, winner, 1, 1.2), (winner + up));

    CameraFixture f;
    Vector3 centre, forward;
    f.path.Centerline(f.path.FinishS() + 14, centre, forward);
    // The vantage stands 14 past the finish, so the camera looks back at the runners coming to the
    // line.
    EXPECT_TRUE(Vector3::ApproxEqual(FinishShot::Vantage(f.path),
                                     centre - TrackPath::Right(forward) * 12 + Vector3{0, 2.3f, 0}));
    EXPECT_TRUE(Vector3::ApproxEqual(FinishShot::FinishPoint(f.path), {0, 1.2f, -40}, 1e-4f));
}

TEST(RaceCameraModesTest, TheFinishCameraIsTheBroadcastViewUntilTheLastStretch) {
    CameraFixture f;
    FinishCameraMode finish;
    // The comparison holds only while these three settings agree with the broadcast view that the
    // finish camera uses.
    MainRaceCameraMode main(27, 7, 0.35f);
    // Progress 0.7 lies below 0.78, where the finish shot has no weight yet.
    f.Place({0.7 * 680}, 17);
    finish.Enter(f.context);
    finish.Tick(f.context, 1 / 60.0f);
    const CameraSnapshot early = finish.LastPose();
    main.Enter(f.context);
    main.Tick(f.context, 1 / 60.0f);
    EXPECT_TRUE(Vector3::ApproxEqual(early.Position, main.LastPose().Position, 1e-4f));
    EXPECT_EQ(finish.Weight(), 0);

    // From 90 % the finish vantage holds wholly, with its own field of view.
    f.Place({0.95 * 680}, 17);
    // The 0.6 second step skips the smoothing, so the pose can be compared with the vantage
    // straight away.
    finish.Tick(f.context, 0.6f);
    EXPECT_EQ(finish.Weight(), 1);
    EXPECT_TRUE(Vector3::ApproxEqual(finish.LastPose().Position, FinishShot::Vantage(f.path), 1e-4f));
    EXPECT_EQ(f.camera.FieldOfView(), 46);
    // No winner known: the leader is watched, pulled towards the line as far as the view's shape
    // keeps him in it.
    const Vector3 look = finish.LastPose().Rotation * Vector3::Forward();
    // The winner is left empty because the target does not depend on it while the first flag is
    // false. Reach() turns the view's aspect into the limit on the pull towards the line, so it
    // must be given the same camera's aspect.
    const Vector3 target =
        FinishShot::LookTarget(false, false, FinishShot::FinishPoint(f.path), f.context.Horses[0].Position,
                               {}, 0.95, 0, FinishShot::Reach(f.camera.Aspect()));
    EXPECT_TRUE(Vector3::ApproxEqual(look, (target - FinishShot::Vantage(f.path)).Normalized(), 1e-3f));
}

}  // namespace

/*
 * Checks the dog race cameras: the menu and its modes, the trackside stations, and the chase view
 * behind a runner. Rig joins a track, a camera and three runners in a RaceCameraContext, and Place
 * moves the runners along their lanes. A mode is entered on that context and then ticked with a
 * frame time, after which a test reads its LastPose or the camera it wrote to. Expected poses come
 * from DogChasePlanner::Plan and DogTracksideShots::PositionFor, which are themselves checked
 * against plain numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/dogracing/presentation/DogCameraSet.h"
#include "games/dogracing/presentation/DogChaseCameraMode.h"
#include "games/dogracing/presentation/DogTracksideCameraMode.h"
#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/presentation/HorseGaitModel.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::HorseWorldPose;
using Kit::Vector3;

// The context keeps pointers to the camera and to this object's own path, so both must be declared
// above it, and a copied Rig would still point at the first one's path.
struct Rig {
    TrackPath path = DogTrackBuilder::CreatePath(390);
    Kit::Gfx::Camera* camera = &Kit::SceneObject::Create("Camera").AddComponent<Kit::Gfx::Camera>();
    RaceCameraContext context{camera, &path, 3};

    // Runner i at simulated metres, in its lane, heading along the track.
    void Place(int lane, double metres, float speed) {
        const auto sample = path.SampleHorse(lane, metres);
        // Lanes count from 0 and runner numbers from 1, so lane 2 holds runner 3.
        context.Horses[static_cast<size_t>(lane)] = {lane + 1, sample.Position, sample.Forward,
                                                     metres,   speed,           sample.S};
    }
};

TEST(DogCameraTest, TheMenuHasSixDogCamerasWithTheirLabels) {
    using K = RaceCameraKind;
    const std::vector<K> menu = {K::MainRace, K::HorseFollow, K::Trackside, K::Finish, K::Cinematic, K::Free};
    EXPECT_EQ(DogCameraSet::Menu(), menu);
    // Jockey is absent from the menu but must still have a label, and it shares FREE with the free
    // camera.
    const std::pair<K, const char*> labels[] = {
        {K::MainRace, "BROADCAST"}, {K::HorseFollow, "DOG CHASE"}, {K::Trackside, "LOW TRACK"},
        {K::Finish, "FINISH"},      {K::Cinematic, "CINEMATIC"},   {K::Jockey, "FREE"},
        {K::Free, "FREE"}};
    for (const auto& [kind, label] : labels) EXPECT_EQ(DogCameraSet::LabelOf(kind), label);
    bool jockey = false, chase = false, low = false;
    std::vector<K> kinds;
    for (const auto& mode : DogCameraSet::CreateModes()) {
        kinds.push_back(mode->Kind());
        jockey |= mode->Kind() == K::Jockey;
        // Class and kind must match on the same mode; a failed cast gives null and leaves the flag
        // unchanged.
        chase |= dynamic_cast<DogChaseCameraMode*>(mode.get()) && mode->Kind() == K::HorseFollow;
        low |= dynamic_cast<DogTracksideCameraMode*>(mode.get()) && mode->Kind() == K::Trackside;
    }
    EXPECT_EQ(kinds, menu);
    EXPECT_FALSE(jockey);
    EXPECT_TRUE(chase);
    EXPECT_TRUE(low);
}

TEST(DogCameraTest, TracksideStationsWaitThreePercentAheadOfTheLeader) {
    // The pairs straddle the switching points: 0.03 + 0.03 = 0.06 just reaches station 0, so it
    // stays, while 0.0301 moves on to station 1. A progress of 1.2 holds at the last station, 9.
    const std::pair<double, int> cases[] = {{0, 0},      {0.03, 0},   {0.0301, 1}, {0.5, 5},
                                            {0.7899, 8}, {0.7901, 9}, {1.2, 9}};
    for (const auto& [progress, stage] : cases)
        EXPECT_EQ(DogTracksideShots::StageFor(progress), stage) << progress;
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    // Station 0 stands at 6 % of the race, 3.6 inside the lanes and one unit up.
    const Vector3 p = DogTracksideShots::PositionFor(path, 0);
    const Vector3 expected =
        path.PointAtS(path.StartS() + 0.06f * path.RaceLength(), -(path.TrackWidth() / 2 + 3.6f));
    EXPECT_NEAR((p - expected - Vector3{0, 1, 0}).Magnitude(), 0, 1e-3f);
    EXPECT_EQ(DogTracksideShots::PositionFor(path, 42), DogTracksideShots::PositionFor(path, 9));
}

TEST(DogCameraTest, ALongFrameSnapsBothDogCamerasToTheirTargets) {
    Rig rig;
    for (int lane = 0; lane < 3; ++lane) rig.Place(lane, 10.0 + lane, 12);
    DogChaseCameraMode chase;
    DogTracksideCameraMode trackside;
    chase.Enter(rig.context);
    trackside.Enter(rig.context);
    chase.Tick(rig.context, 0.016f);
    trackside.Tick(rig.context, 0.016f);
    // Move the field on a long way: a normal frame lags, a frame above half a second snaps.
    for (int lane = 0; lane < 3; ++lane) rig.Place(lane, 200.0 + lane, 16);
    // Copied before the jump is ticked, so both chases start from the same state and differ only
    // in frame time.
    DogChaseCameraMode lagging = chase;
    lagging.Tick(rig.context, 0.016f);
    chase.Tick(rig.context, 0.6f);
    // Both modes write to the one camera, so trackside must tick last for the camera checks below
    // to see its pose.
    trackside.Tick(rig.context, 0.6f);
    EXPECT_EQ(rig.camera->Transform().Position(), trackside.LastPose().Position);
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), DogTracksideCameraMode::FieldOfView);
    // A new mode has no earlier pose to ease from, so its first tick gives the target that a snap
    // should reach.
    DogChaseCameraMode fresh;
    fresh.Enter(rig.context);
    fresh.Tick(rig.context, 0.016f);
    EXPECT_NEAR((chase.LastPose().Position - fresh.LastPose().Position).Magnitude(), 0, 1e-4f);
    EXPECT_GT((lagging.LastPose().Position - fresh.LastPose().Position).Magnitude(), 1);
    const Vector3 station = DogTracksideShots::PositionFor(rig.path, trackside.Stage());
    EXPECT_NEAR((trackside.LastPose().Position - station).Magnitude(), 0, 1e-4f);
}

TEST(DogCameraTest, TheChaseSitsLowBehindTheFollowedDogClampedToTheField) {
    Rig rig;
    for (int lane = 0; lane < 3; ++lane) rig.Place(lane, 30.0 * (lane + 1), 0);
    rig.context.FollowLane = 7;  // beyond the field: the last runner
    DogChaseCameraMode chase;
    chase.Enter(rig.context);
    chase.Tick(rig.context, 0.016f);
    const HorseWorldPose& dog = rig.context.Horses[2];
    // atan2 of x over z gives a heading of 0 degrees along +z and 90 along +x; 57.29578 turns
    // radians into degrees.
    const CameraSnapshot expected =
        DogChasePlanner::Plan(dog.Position, std::atan2(dog.Forward.x, dog.Forward.z) * 57.29578f, 0, 62);
    EXPECT_NEAR((chase.LastPose().Position - expected.Position).Magnitude(), 0, 1e-3f);
    // At rest: 4.2 behind and 1.5 above; at full speed 5.4 and 1.9.
    const CameraSnapshot rest = DogChasePlanner::Plan({0, 0, 0}, 0, 0, 62);
    const CameraSnapshot full = DogChasePlanner::Plan({0, 0, 0}, 0, 3, 62);
    EXPECT_NEAR((rest.Position - Vector3{0, 1.5f, -4.2f}).Magnitude(), 0, 1e-5f);
    EXPECT_NEAR((full.Position - Vector3{0, 1.9f, -5.4f}).Magnitude(), 0, 1e-5f);
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 62);
}

TEST(DogCameraTest, TheChaseFollowsTheDogsCameraAnchorWhenItHasOne) {
    Rig rig;
    for (int lane = 0; lane < 3; ++lane) rig.Place(lane, 50, 8);
    auto& anchor = Kit::SceneObject::Create("Anchor");
    anchor.Transform().SetPosition({5, 3, 7});
    anchor.Transform().SetRotation(Kit::Quaternion::AngleAxis(90, Vector3::Up()));
    rig.context.CameraRoots = {&anchor.Transform(), nullptr, nullptr};
    rig.context.FollowLane = 0;
    DogChaseCameraMode chase;
    chase.Enter(rig.context);
    chase.Tick(rig.context, 0.016f);
    const float s = Games::HorseRacing::HorseGaitModel::Speed01(8);
    // The anchor supplies x, z and the heading of 90, but the height comes from the runner, so the
    // anchor's own y of 3 must not lift the camera.
    const CameraSnapshot expected =
        DogChasePlanner::Plan({5, rig.context.Horses[0].Position.y, 7}, 90, s, 62);
    EXPECT_NEAR((chase.LastPose().Position - expected.Position).Magnitude(), 0, 1e-3f);
}

}  // namespace

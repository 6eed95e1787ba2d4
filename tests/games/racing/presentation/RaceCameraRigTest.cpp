/*
 * Exercises the camera rig, its blends, the race context's lookups and the camera math on plain
 * numbers, with no rendering. The rig tests share one path: Setup binds a track and a runner
 * count, SetMode picks a view and starts a blend, and Tick lets the active mode write to the
 * camera before the blend is seen in the object's position. Setup has to come first, since the rig
 * has no context until then. The remaining tests call the transition, the context and the math
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/MainRaceCameraMode.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "tests/games/racing/presentation/CameraFixture.h"
#include "tests/support/ErrorOf.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::CameraFixture;
using K = RaceCameraKind;
using Kit::Vector3;

// Puts the camera at a fixed point and counts how often it was entered.
class StillMode : public IRaceCameraMode {
public:
    StillMode(K kind, Vector3 at) : kind_(kind), at_(at) {}
    K Kind() const override { return kind_; }
    void Enter(RaceCameraContext&) override { ++entered; }
    // The mode writes straight to the camera transform in the context, so a test can compare the
    // camera's position exactly with the point given here.
    void Tick(RaceCameraContext& context, float) override { context.Camera->Transform().SetPosition(at_); }
    int entered = 0;

private:
    K kind_;
    Vector3 at_;
};

// Member order matters: the subscription is made from the rig above it and is destroyed before the
// counter it increments. The callback holds this, so a fixture must stay where it was built.
struct RigFixture : CameraFixture {
    RaceCameraRig& rig = object.AddComponent<RaceCameraRig>();
    int changes = 0;
    Kit::Subscription subscription = rig.ModeChanged().Subscribe([this](K) { ++changes; });

    // Setup runs before Place because Place fills the context that Setup returns. The reference is
    // to the rig's own context, so later changes through it are seen by the next Tick.
    RaceCameraContext& SetupAt(double distance) {
        RaceCameraContext& c = rig.Setup(path, 8);
        Place(c, {distance}, 10);
        return c;
    }
};

// The duration depends on both ends of a switch, not on the target alone: Finish takes 0.75 s from
// Jockey but 0.8 s from Trackside, and Free takes 0.75 s from Jockey but 0.5 s from MainRace.
// Staying on the same kind needs no blend.
TEST(RaceCameraRigTest, BlendDurationsByKind) {
    struct Case {
        K from, to;
        float seconds;
    } cases[] = {
        {K::MainRace, K::MainRace, 0},   {K::Jockey, K::Free, 0.75f},
        {K::Free, K::Jockey, 0.75f},     {K::Jockey, K::Finish, 0.75f},
        {K::MainRace, K::Free, 0.5f},    {K::Finish, K::Trackside, 0.6f},
        {K::Trackside, K::Finish, 0.8f}, {K::MainRace, K::Cinematic, 0.8f},
        {K::Free, K::MainRace, 0.6f},    {K::MainRace, K::HorseFollow, 0.6f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CameraTransition::DurationFor(c.from, c.to), c.seconds)
            << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to);
}

TEST(RaceCameraRigTest, SetupMakesTheBroadcastViewActive) {
    RigFixture f;
    EXPECT_FALSE(f.rig.SetMode(K::HorseFollow));  // before Setup
    EXPECT_EQ(f.rig.Context(), nullptr);
    // A tick with no context must do nothing instead of failing, as an object may be updated
    // before its race is set up.
    f.rig.Tick(0.1f);

    RaceCameraContext& context = f.SetupAt(0);
    EXPECT_EQ(f.rig.Context(), &context);
    EXPECT_EQ(f.rig.Camera(), &f.camera);
    EXPECT_EQ(f.rig.ActiveKind(), K::MainRace);
    EXPECT_EQ(f.rig.Menu(), RaceCameraRig::MenuOrder());
    EXPECT_EQ(RaceCameraRig::MenuOrder()[2], K::Jockey);
    for (K kind : RaceCameraRig::MenuOrder())
        EXPECT_TRUE(f.rig.Modes().IsImplemented(kind)) << static_cast<int>(kind);
    EXPECT_EQ(context.Horses.size(), 8u);
    EXPECT_EQ(context.WinnerLane, -1);
    EXPECT_EQ(context.Phase, RacePhase::Ready);
    // The input is dereferenced without a check, so the context must hold one by now, and with
    // nobody steering it reads zero.
    EXPECT_EQ(context.Input->Look().x, 0);

    // A kind without a mode changes nothing.
    EXPECT_FALSE(f.rig.SetMode(static_cast<K>(7)));
    EXPECT_EQ(f.rig.ActiveKind(), K::MainRace);
    // The subscription was made before Setup, so zero shows that neither the initial MainRace view
    // nor the refused kind raised ModeChanged.
    EXPECT_EQ(f.changes, 0);
}

TEST(RaceCameraRigTest, ChoosingTheActiveKindAgainKeepsTheBlend) {
    RigFixture f;
    f.SetupAt(100);
    f.rig.Tick(1 / 60.0f);
    ASSERT_TRUE(f.rig.SetMode(K::HorseFollow));
    EXPECT_EQ(f.changes, 1);
    EXPECT_FLOAT_EQ(f.rig.Transition().Duration(), 0.6f);
    // A step of 0.1 s out of 0.6 s leaves the blend partly done, which the next checks need.
    f.rig.Tick(0.1f);
    const float progress = f.rig.Transition().Progress();
    EXPECT_GT(progress, 0);
    EXPECT_LT(progress, 1);
    // Choosing the active kind again still reports success, but raises no event and leaves the
    // running blend alone. A restart would put the progress back to 0.
    EXPECT_TRUE(f.rig.SetMode(K::HorseFollow));
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.rig.Transition().Progress(), progress);
}

TEST(RaceCameraRigTest, TheTransitionScaleStretchesOrRemovesTheBlend) {
    RigFixture f;
    f.SetupAt(100);
    f.rig.SetTransitionScale(0);
    ASSERT_TRUE(f.rig.SetMode(K::Trackside));
    EXPECT_FALSE(f.rig.Transition().Active());
    f.rig.SetTransitionScale(0.005f);
    ASSERT_TRUE(f.rig.SetMode(K::MainRace));
    EXPECT_TRUE(f.rig.Transition().Active());
    // This is a lower bound, not a product: even the longest duration in the table above, 0.8 s,
    // times 0.005 is only 0.004 s. A scale of 0 is the separate case that removes the blend.
    EXPECT_FLOAT_EQ(f.rig.Transition().Duration(), 0.01f);
}

TEST(RaceCameraRigTest, ASwitchDuringABlendStartsFromTheBlendedView) {
    RigFixture f;
    f.SetupAt(200);
    f.rig.Tick(1 / 60.0f);
    const Vector3 broadcast = f.object.Transform().Position();
    ASSERT_TRUE(f.rig.SetMode(K::HorseFollow));
    // A third of the 0.6 s blend, so the camera is between the two views when the next switch
    // comes.
    f.rig.Tick(0.2f);
    const Vector3 blended = f.object.Transform().Position();
    EXPECT_GT((blended - broadcast).Magnitude(), 0.1f);
    ASSERT_TRUE(f.rig.SetMode(K::Trackside));
    // A tick of zero seconds shows the very start of the new blend. Had it started from the full
    // HorseFollow or broadcast view, the camera would jump away from the blended position here.
    f.rig.Tick(0);
    EXPECT_TRUE(Vector3::ApproxEqual(f.object.Transform().Position(), blended, 1e-4f));
    // And it settles on the trackside view.
    for (int i = 0; i < 60; ++i) f.rig.Tick(1 / 60.0f);
    // Sixty ticks make one second, longer than the longest duration in the table above.
    EXPECT_FALSE(f.rig.Transition().Active());
}

TEST(RaceCameraRigTest, EveryTickStartsFromTheCamerasOwnFieldOfViewAndNearDistance) {
    RigFixture f;
    // Both values differ from what the jockey view sets, so anything that view leaves behind on
    // the camera shows up in the last two checks.
    f.camera.SetFieldOfView(50);
    f.camera.SetNearClipPlane(0.5f);
    f.SetupAt(100);
    f.rig.SetTransitionScale(0);
    ASSERT_TRUE(f.rig.SetMode(K::Jockey));
    f.rig.Tick(1 / 60.0f);
    EXPECT_EQ(f.camera.NearClipPlane(), 0.1f);
    EXPECT_GE(f.camera.FieldOfView(), 66);
    ASSERT_TRUE(f.rig.SetMode(K::MainRace));
    f.rig.Tick(1 / 60.0f);
    // The jockey view changed the near distance to 0.1 and widened the field of view on the same
    // camera. The broadcast view must get the camera's own values back, or each visit to the
    // jockey view would leak into the others.
    EXPECT_EQ(f.camera.NearClipPlane(), 0.5f);
    EXPECT_EQ(f.camera.FieldOfView(), 50);
}

TEST(RaceCameraRigTest, CustomModesReplaceTheDefaults) {
    RigFixture f;
    auto follow = std::make_shared<StillMode>(K::HorseFollow, Vector3{1, 2, 3});
    auto trackside = std::make_shared<StillMode>(K::Trackside, Vector3{4, 5, 6});
    const std::vector<std::shared_ptr<IRaceCameraMode>> modes = {follow, trackside};
    const std::vector<K> menu = {K::Trackside, K::HorseFollow};
    f.object.Transform().SetPosition({9, 9, 9});
    f.rig.Setup(f.path, 8, &modes, &menu);
    EXPECT_EQ(f.rig.Menu(), menu);
    EXPECT_EQ(f.rig.Modes().Count(), 2);
    // With the default modes Setup starts on MainRace, but this set has no such mode, so nothing
    // is active and the tick below leaves the camera where it was.
    EXPECT_FALSE(f.rig.ActiveKind().has_value());
    f.rig.Tick(0.1f);
    EXPECT_EQ(f.object.Transform().Position(), (Vector3{9, 9, 9}));

    // The first switch has nothing to blend from.
    ASSERT_TRUE(f.rig.SetMode(K::Trackside));
    EXPECT_FALSE(f.rig.Transition().Active());
    f.rig.Tick(0.1f);
    EXPECT_EQ(f.object.Transform().Position(), (Vector3{4, 5, 6}));
    EXPECT_EQ(trackside->entered, 1);
    // Setting the active mode again through the registry succeeds without entering it a second
    // time, so the count stays at 1.
    EXPECT_TRUE(f.rig.Modes().TrySet(K::Trackside, *f.rig.Context()));
    EXPECT_EQ(trackside->entered, 1);
    EXPECT_EQ(follow->entered, 0);
    EXPECT_EQ(TestSupport::ErrorOf([&] { f.rig.Register(nullptr); }), "mode");
}

TEST(RaceCameraRigTest, BlendStepsEaseFromTheStartToAMovingTarget) {
    CameraTransition blend;
    // A blend that was never started counts as complete, so an idle transition does not hold the
    // camera back.
    EXPECT_EQ(blend.Progress(), 1);
    const CameraSnapshot from({0, 0, 0}, Kit::Quaternion::Identity(), 40);
    blend.Start(from, 1);
    const CameraSnapshot target({10, 0, 0}, Kit::Quaternion::Identity(), 60);
    // Halfway the eased weight is also 0.5, which gives x = 10 * 0.5 = 5 and a field of view of 40
    // + 20 * 0.5 = 50.
    CameraSnapshot half = blend.Step(target, 0.5f);
    EXPECT_FLOAT_EQ(half.Position.x, 5);
    EXPECT_FLOAT_EQ(half.Fov, 50);
    EXPECT_FLOAT_EQ(blend.Progress(), 0.5f);
    EXPECT_FLOAT_EQ(blend.Step(target, -1).Position.x, 5);  // a negative step counts as none
    // The blend runs from the fixed start to whatever target this step is given. At 0.75 s the
    // weight is 0.84375, so a target that has moved to 20 gives x = 16.875.
    const CameraSnapshot quarter = blend.Step({{20, 0, 0}, Kit::Quaternion::Identity(), 60}, 0.25f);
    EXPECT_FLOAT_EQ(quarter.Position.x, 20 * CameraTransition::Ease(0.75f));
    // The last step completes the second and must land on the target exactly, with no rounding
    // left over.
    EXPECT_EQ(blend.Step(target, 0.25f).Position, target.Position);
    EXPECT_FALSE(blend.Active());
    // The easing is the cubic 3t² - 2t³: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_EQ(CameraTransition::Ease(0.25f), 0.15625f);
}

TEST(RaceCameraRigTest, ContextFindsLeaderLastAndWinner) {
    CameraFixture f;
    // With no runners the lookups and the clamp still return 0, which is then not a valid index,
    // so callers must check for an empty field before using it.
    RaceCameraContext empty(&f.camera, &f.path, 0);
    EXPECT_EQ(empty.LeaderIndex(), 0);
    EXPECT_EQ(empty.LastIndex(), 0);
    EXPECT_EQ(empty.LeaderProgress(), 0);
    EXPECT_FALSE(empty.WinnerHasCrossed());
    EXPECT_EQ(CameraMath::ClampLane(empty, 5), 0);

    // Ties go to the lowest lane: lanes 1 and 2 share the lead at 340, lanes 3 and 4 share last
    // place at 250. The progress is 340 / 680 = 0.5.
    f.Place({300, 340, 340, 250, 250, 300, 320, 310});
    EXPECT_EQ(f.context.LeaderIndex(), 1);
    EXPECT_EQ(f.context.LastIndex(), 3);
    EXPECT_DOUBLE_EQ(f.context.LeaderProgress(), 0.5);
    f.context.WinnerLane = 2;
    EXPECT_FALSE(f.context.WinnerHasCrossed());
    // Reaching the line exactly counts as crossing it.
    f.context.Horses[2].Distance = 680;
    EXPECT_TRUE(f.context.WinnerHasCrossed());
    // Eight runners have lanes 0 to 7, so 8 names nobody and must answer false instead of reading
    // past the list.
    f.context.WinnerLane = 8;
    EXPECT_FALSE(f.context.WinnerHasCrossed());
    EXPECT_EQ(CameraMath::ClampLane(f.context, -3), 0);
    EXPECT_EQ(CameraMath::ClampLane(f.context, 12), 7);
}

TEST(RaceCameraRigTest, CameraGeometry) {
    // A vertical vector has no heading once its height is dropped, so the result falls back to +Z
    // instead of dividing by zero.
    EXPECT_EQ(CameraMath::Flat({0, 5, 0}), (Vector3{0, 0, 1}));
    // Without its height the vector is (3, 0, 4) with length 5, hence 0.6 and 0.8.
    EXPECT_TRUE(Vector3::ApproxEqual(CameraMath::Flat({3, 7, 4}), {0.6f, 0, 0.8f}));
    EXPECT_FLOAT_EQ(CameraMath::Yaw({1, 0, 0}), 90);
    EXPECT_FLOAT_EQ(CameraMath::Yaw({0, 0, 1}), 0);
    // Yaw 30, pitch 20 (down): forward (sin y cos p, -sin p, cos y cos p).
    const Vector3 forward = CameraMath::YawPitch(30, 20) * Vector3::Forward();
    EXPECT_TRUE(
        Vector3::ApproxEqual(forward, {0.5f * 0.9396926f, -0.3420201f, 0.8660254f * 0.9396926f}, 1e-5f));
    EXPECT_FLOAT_EQ(ShotScale::Of(TrackPath(8, 680, 1.5f)), 1);
    // The scale is the third argument over 1.5, here about 0.767. The other arguments differ from
    // the line above too and do not enter into it.
    EXPECT_FLOAT_EQ(ShotScale::Of(TrackPath(10, 390, 1.15f, 95)), 1.15f / 1.5f);
}

TEST(RaceCameraRigTest, SmoothDampIsCriticallyDampedAndNeverOvershoots) {
    float velocity = 0;
    // The velocity is passed by reference and carried between calls, so each damped value needs
    // its own, starting at zero. The numbers pin a rational approximation of the decay: an exact
    // exp(-0.2) would give about 0.1752, far outside the tolerance.
    EXPECT_NEAR(CameraMath::SmoothDamp(0, 10, velocity, 1, 0.1f), 0.172632f, 1e-5f);
    EXPECT_NEAR(velocity, 3.275791f, 1e-5f);
    velocity = 100;
    // At this velocity the step would run far past the remaining 0.01. The result is held at the
    // target and the velocity cleared, so the next call does not shoot on.
    EXPECT_EQ(CameraMath::SmoothDamp(9.99f, 10, velocity, 1, 0.1f), 10);
    EXPECT_EQ(velocity, 0);
    // The short way round: from 170 towards -170 goes up through 180.
    velocity = 0;
    EXPECT_GT(CameraMath::SmoothDampAngle(170, -170, velocity, 0.5f, 0.1f), 170);
}

}  // namespace

/*
 * Checks how dogs move, from the gait formulas up to the two animators. DogGaitModel turns state,
 * phase, speed and energy into a pose; DogAnimator advances the phase, smooths the acceleration,
 * picks the state and writes the pose to the bones. ClipDogAnimator instead blends idle, walk and
 * run clips by speed and sets their playback rates from the stride. Both animators keep state
 * between ticks, so the order of Tick calls and their frame times matter, and the first tick seeds
 * the smoothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/dogracing/presentation/ClipDogAnimator.h"
#include "games/dogracing/presentation/DogAnimator.h"
#include "games/dogracing/presentation/DogGaitModel.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::HorseAnimState;
using Games::HorseRacing::HorseFrame;
using Games::HorseRacing::RunnerPose;
using Kit::Quaternion;

// The defaults describe a fresh dog still racing, so a test names just the values that matter to
// it.
HorseFrame Frame(double speed, double energy = 1, bool finished = false) {
    HorseFrame f;
    f.Speed = speed;
    f.Energy = energy;
    f.HasFinished = finished;
    return f;
}

TEST(DogGaitModelTest, CycleRateRisesFromTheBreathToTheFullGallop) {
    EXPECT_FLOAT_EQ(DogGaitModel::CycleHz(0), 0.3f);
    EXPECT_FLOAT_EQ(DogGaitModel::CycleHz(0.49f), 0.3f);
    // The rate jumps at 0.5, from the breath's 0.3 to about 1.44; above that it is 1.4 + 1.6 x
    // speed / 18, with the speed held at 18.
    EXPECT_FLOAT_EQ(DogGaitModel::CycleHz(0.5f), 1.4f + 1.6f * 0.5f / 18);
    EXPECT_FLOAT_EQ(DogGaitModel::CycleHz(9), 2.2f);
    EXPECT_FLOAT_EQ(DogGaitModel::CycleHz(30), 3.0f);
}

TEST(DogGaitModelTest, AStandingDogOnlyBreathes) {
    for (const HorseAnimState state : {HorseAnimState::Idle, HorseAnimState::Finished}) {
        const RunnerPose pose = DogGaitModel::Evaluate(state, 0.25f, 12, 0.1f);  // speed ignored
        EXPECT_NEAR(pose.BodyBob, 0.004f, 1e-6f);
        EXPECT_NEAR(pose.NeckPitch, 7.5f, 1e-5f);
        EXPECT_NEAR(pose.TailYaw, 4, 1e-5f);
        EXPECT_EQ(pose.HeadPitch, 4);
        EXPECT_EQ(pose.TailPitch, -10);
        EXPECT_EQ(pose.BodyPitch, 0);
        EXPECT_EQ(pose.SpineFlex, 0);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(pose.Leg(n).Upper, 0);
            EXPECT_EQ(pose.Leg(n).Lower, 0);
            EXPECT_EQ(pose.Leg(n).Foot, 0);
        }
    }
}

TEST(DogGaitModelTest, TheGallopAtKnownPhases) {
    // Full speed, phase 0: c = 1; front left at theta 0, hind left half a cycle on.
    const RunnerPose run = DogGaitModel::Evaluate(HorseAnimState::Running, 3, 18, 1);
    // Phase 3 is a whole number of cycles, so it gives the pose of phase 0: a lean of 4 plus a
    // swing of 46.
    EXPECT_NEAR(run.FrontLeft.Upper, 4 + 46, 1e-4f);
    EXPECT_NEAR(run.FrontLeft.Lower, 0, 1e-4f);
    EXPECT_NEAR(run.HindLeft.Upper, -52 - 6, 1e-4f);
    EXPECT_NEAR(run.BodyBob, -0.03f, 1e-6f);
    EXPECT_NEAR(run.BodyPitch, -3, 1e-5f);
    EXPECT_NEAR(run.SpineFlex, 9, 1e-5f);
    EXPECT_NEAR(run.NeckPitch, 12 - 5, 1e-5f);
    EXPECT_NEAR(run.TailPitch, 6 + 22 - 8, 1e-5f);
    // A quarter on the front left leg is lifted: lower folds by the full flex, the paw follows.
    const RunnerPose lifted = DogGaitModel::Evaluate(HorseAnimState::Accelerating, 0.75f, 18, 1);
    EXPECT_NEAR(lifted.FrontLeft.Lower, -78, 1e-3f);
    EXPECT_NEAR(lifted.FrontLeft.Foot, 0.35f * 78, 1e-3f);
    // At this phase the stride's own neck term is zero, which leaves the lean of 12 and the
    // state's share: +8 when accelerating, -6 when braking.
    EXPECT_NEAR(lifted.NeckPitch, 12 + 8, 1e-4f);
    EXPECT_NEAR(lifted.BodyBob, 0.5f * 0.075f - 0.03f, 1e-6f);
    const RunnerPose braking = DogGaitModel::Evaluate(HorseAnimState::Decelerating, 0.75f, 18, 1);
    EXPECT_NEAR(braking.NeckPitch, 12 - 6, 1e-4f);
}

TEST(DogGaitModelTest, AFatiguedDogRunsAtMostOfItsSpeedWithTheTiredTermsInFull) {
    const RunnerPose tired = DogGaitModel::Evaluate(HorseAnimState::Fatigued, 0, 18, 1);
    // Fatigue holds the speed share at 0.88, but the tired lean of 10 is not scaled. The swing
    // also drops from 46 to 36: 3.52 + 10 + 31.68 = 45.2.
    EXPECT_NEAR(tired.FrontLeft.Upper, 4 * 0.88f + 10 + 36 * 0.88f, 1e-4f);
    EXPECT_NEAR(tired.NeckPitch, 10 + 12 * 0.88f - 5 * 0.88f, 1e-4f);
    EXPECT_NEAR(tired.BodyBob, -0.03f * 0.88f, 1e-6f);
    // Low energy while still running: half the tired terms at energy 0.
    const RunnerPose spent = DogGaitModel::Evaluate(HorseAnimState::Running, 0, 18, 0);
    EXPECT_NEAR(spent.NeckPitch, 5 + 12 - 5, 1e-4f);
    // The tired head nod runs 0.15 of a cycle ahead, so at phase 0 it is already about 3 + 3 x
    // 0.81 = 5.4.
    EXPECT_NEAR(spent.HeadPitch, 3 + 3 * std::sin(2 * 3.14159265f * 0.15f), 1e-4f);
}

// The bones hang flat under the model instead of in the skeleton's tree, which is enough for
// checking local angles. They must be stored in DogSkeleton order, since the rig finds them by
// index.
struct Bones {
    Kit::SceneObject& model = Kit::SceneObject::Create("Model");
    std::array<Kit::Transform*, DogSkeleton::Count> bones{};
    Bones() {
        for (size_t i = 0; i < DogSkeleton::Count; ++i)
            bones[i] = &Kit::SceneObject::Create(DogSkeleton::Names[i], &model).Transform();
    }
};

TEST(DogAnimatorTest, PhaseFollowsTheCycleRateAndNoFrameTimeChangesNothing) {
    Bones b;
    DogAnimator animator{DogRig(b.bones)};
    animator.Tick(Frame(0), 0.5f);
    // 0.3 cycles a second for half a second. The next tick adds 2.2 x 0.5 = 1.1, and the phase is
    // not wrapped at 1.
    EXPECT_NEAR(animator.Phase(), 0.15f, 1e-6f);
    EXPECT_EQ(animator.State(), HorseAnimState::Idle);
    animator.Tick(Frame(9), 0.5f);
    EXPECT_NEAR(animator.Phase(), 0.15f + 1.1f, 1e-5f);
    EXPECT_EQ(animator.LastPose().FrontLeft.Upper,
              DogGaitModel::Evaluate(animator.State(), animator.Phase(), 9, 1).FrontLeft.Upper);
    // A tick with zero or negative time must not disturb these; dividing a speed change by such a
    // time would spoil the acceleration.
    const float phase = animator.Phase(), acceleration = animator.Acceleration();
    for (const float dt : {0.0f, -0.1f}) {
        animator.Tick(Frame(17), dt);
        EXPECT_EQ(animator.Phase(), phase);
        EXPECT_EQ(animator.Acceleration(), acceleration);
    }
    // The leg bones carry the pose, negated.
    EXPECT_NEAR(b.bones[DogSkeleton::FlUpper]->LocalEulerAngles().x,
                std::fmod(360 - animator.LastPose().FrontLeft.Upper, 360.0f), 1e-2f);
}

TEST(DogAnimatorTest, AccelerationIsSmoothedAndClassifiesTheGait) {
    Bones b;
    DogAnimator animator{DogRig(b.bones)};
    animator.Tick(Frame(10), 0.1f);  // the first speed only seeds
    EXPECT_EQ(animator.Acceleration(), 0);
    animator.Tick(Frame(11), 0.1f);
    // The raw value is (11 - 10) / 0.1 = 10, and one step of smoothing lets through 1 - exp(-0.4),
    // about 0.33 of it, giving 3.3.
    EXPECT_NEAR(animator.Acceleration(), 10 * (1 - std::exp(-0.4f)), 1e-4f);
    EXPECT_EQ(animator.State(), HorseAnimState::Accelerating);
    animator.Tick(Frame(11, 0.1), 0.1f);
    EXPECT_EQ(animator.State(), HorseAnimState::Fatigued);
    // The speed falls sharply here, yet the finished flag wins over the braking.
    animator.Tick(Frame(0.5, 1, true), 0.1f);
    EXPECT_EQ(animator.State(), HorseAnimState::Finished);
}

// A clip that turns the "Leg" bone from 0 to 90 degrees about x over its length.
std::shared_ptr<Kit::Anim::AnimationClip> Swing(const char* name, float length) {
    auto clip = Kit::Anim::AnimationClip::Create(name, length, true);
    // The curve finds its bone by name, so this must match the child that ClipRig creates.
    clip->SetRotationCurve("Leg", {{0, Quaternion::Identity()}, {length, Quaternion::Euler(90, 0, 0)}});
    return clip;
}

// The set is shared and open to change, so a test can alter its bounds before building the
// animator. Passing false leaves idle and walk null.
struct ClipRig {
    Kit::SceneObject& model = Kit::SceneObject::Create("Dog model");
    Kit::SceneObject& leg = Kit::SceneObject::Create("Leg", &model);
    Kit::Anim::Animator& animator = model.AddComponent<Kit::Anim::Animator>();
    std::shared_ptr<DogModelSet> set = std::make_shared<DogModelSet>();

    explicit ClipRig(bool allClips = true) {
        set->run = Swing("run", 0.8f);
        if (allClips) {
            set->idle = Swing("idle", 2);
            set->walk = Swing("walk", 1);
        }
    }
};

TEST(ClipDogAnimatorTest, WeightsFollowTheSpeed) {
    struct Case {
        float speed, idle, walk, run;
    };
    // Weights add up to 1. Walk gives way to run between 3 and 7, so a speed of 5 lies halfway: (5
    // - 3) / (7 - 3) = 0.5.
    const Case cases[] = {
        {0, 1, 0, 0}, {2, 0.0343f, 0.9657f, 0}, {3, 0, 1, 0}, {5, 0, 0.5f, 0.5f}, {7, 0, 0, 1}, {18, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps one speed's smoothing out of the next.
        ClipRig rig;
        ClipDogAnimator animator(rig.animator, rig.set, 0.416f, 1.9f, 0);
        animator.Tick(Frame(c.speed), 1 / 60.0f);
        EXPECT_NEAR(animator.IdleWeight(), c.idle, 1e-3f) << c.speed;
        EXPECT_NEAR(animator.WalkWeight(), c.walk, 1e-3f) << c.speed;
        EXPECT_NEAR(animator.RunWeight(), c.run, 1e-6f) << c.speed;
        // Mixer inputs are ordered idle 0, walk 1, run 2.
        EXPECT_NEAR(rig.animator.Mixer().Weight(2), c.run, 1e-6f);
        EXPECT_NEAR(rig.animator.Mixer().Weight(1), c.walk, 1e-3f);
    }
}

TEST(ClipDogAnimatorTest, TheFirstTickTakesTheStrideRatesAndLaterOnesEaseTowardThem) {
    ClipRig rig;
    // 1 unit per metre, length scale 1: the run clip covers 1.3 m a cycle, the walk 0.38 m.
    ClipDogAnimator animator(rig.animator, rig.set, 1, 1, 0);
    animator.Tick(Frame(2.6), 0.1f);
    // 2.6 / 1.3 = 2 cycles a second, taken at once because there is no earlier rate to ease from.
    EXPECT_NEAR(animator.RunCadence(), 2.0f, 1e-5f);
    EXPECT_NEAR(animator.WalkCadence(), 2.4f, 1e-5f);  // 6.8 clamped
    EXPECT_NEAR(rig.animator.Mixer().Speed(2), 2.0f / 2.5f, 1e-5f);
    animator.Tick(Frame(3.9), 0.1f);
    const float k = 1 - std::exp(-0.6f);
    // The target is 3.9 / 1.3 = 3, and k is about 0.45, so the cadence reaches about 2.45.
    EXPECT_NEAR(animator.RunCadence(), 2 + (3 - 2) * k, 1e-5f);
    animator.Tick(Frame(30), 0.1f);  // far above: bounded by maxRunHz
    EXPECT_LT(animator.RunCadence(), 3.2f);
}

TEST(ClipDogAnimatorTest, BoundsOutOfOrderInTheModelSetStayDefined) {
    ClipRig rig;
    // std::clamp is undefined when the lower bound exceeds the upper, so such a set needs its own
    // handling; here the upper bound of 2 wins at both speeds.
    rig.set->minRunHz = 4;
    rig.set->maxRunHz = 2;
    ClipDogAnimator animator(rig.animator, rig.set, 1, 1, 0);
    animator.Tick(Frame(1), 0.1f);
    EXPECT_EQ(animator.RunCadence(), 2);
    animator.Tick(Frame(40), 0.1f);
    EXPECT_EQ(animator.RunCadence(), 2);
}

TEST(ClipDogAnimatorTest, WithoutIdleAndWalkTheRunClipPlaysEverySlotOutOfStep) {
    ClipRig rig(false);
    ClipDogAnimator animator(rig.animator, rig.set, 0.416f, 1.9f, 0.25f);
    const auto& mixer = rig.animator.Mixer();
    ASSERT_EQ(mixer.InputCount(), 3);
    for (int input = 0; input < 3; ++input) {
        EXPECT_EQ(mixer.Clip(input), rig.set->run);
        // A start offset of 0.25 into a clip of 0.8 seconds is 0.2, the same in every slot.
        EXPECT_NEAR(mixer.Time(input), 0.2, 1e-6);
        // Playback rates stay at zero until the first tick works out a cadence.
        EXPECT_EQ(mixer.Speed(input), 0);
    }
    EXPECT_EQ(mixer.Weight(0), 1);
    // Evaluated at once: the leg already shows the offset pose.
    EXPECT_NEAR(rig.leg.Transform().LocalEulerAngles().x, 22.5f, 0.5f);
    animator.Dispose();
    EXPECT_EQ(mixer.Weight(0), 0);
    // A second Dispose must do no harm. The mixer can still be read after the first because it
    // belongs to the rig's Animator.
    animator.Dispose();
    EXPECT_EQ(animator.Graph(), nullptr);
}

}  // namespace

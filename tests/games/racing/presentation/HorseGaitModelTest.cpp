/*
 * Pins the horse gait arithmetic to known numbers. Speed, acceleration, energy and the finished
 * flag choose a state, speed sets how fast the gait cycles, and Evaluate turns state, cycle
 * position, speed and energy into joint angles. The calls are static and keep nothing between
 * them, so each expectation follows from its arguments alone.
 */
#include <gtest/gtest.h>

#include "games/racing/presentation/HorseGaitModel.h"

namespace {

using namespace Games::HorseRacing;
using S = HorseAnimState;

TEST(HorseGaitModelTest, ClassifiesMotionInOrder) {
    // The first matching rule wins. A finished horse is judged by speed alone, with the split at
    // 1. Otherwise speed below 0.5 beats low energy, and energy below 0.2 beats acceleration. The
    // limits themselves, 0.6 either way and energy 0.2, still count as Running.
    struct Case {
        float speed, acceleration, energy;
        bool finished;
        S expected;
    } cases[] = {
        {0.9f, 5, 0.1f, true, S::Finished},        {1, -5, 0.1f, true, S::Finishing},
        {0.49f, 2, 0.1f, false, S::Idle},          {10, 2, 0.19f, false, S::Fatigued},
        {10, 0.61f, 0.5f, false, S::Accelerating}, {10, -0.61f, 0.5f, false, S::Decelerating},
        {10, 0.6f, 0.2f, false, S::Running},       {10, -0.6f, 1, false, S::Running},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HorseGaitModel::Classify(c.speed, c.acceleration, c.energy, c.finished), c.expected)
            << c.speed << " " << c.acceleration << " " << c.energy;
}

TEST(HorseGaitModelTest, CycleRateFollowsSpeed) {
    EXPECT_EQ(HorseGaitModel::CycleHz(0), 0.25f);
    EXPECT_EQ(HorseGaitModel::CycleHz(0.49f), 0.25f);
    // A moving horse follows 0.9 + 1.5 * speed / 18: 0.6 gives 0.95 and 9 gives 1.65. The rate
    // therefore jumps from 0.25 as the horse sets off, and stops growing at 18.
    EXPECT_NEAR(HorseGaitModel::CycleHz(0.6f), 0.95f, 1e-6f);
    EXPECT_NEAR(HorseGaitModel::CycleHz(9), 1.65f, 1e-6f);
    EXPECT_EQ(HorseGaitModel::CycleHz(18), 2.4f);
    EXPECT_EQ(HorseGaitModel::CycleHz(30), 2.4f);
    EXPECT_EQ(HorseGaitModel::Speed01(-3), 0);
}

TEST(HorseGaitModelTest, FullSpeedRunningPose) {
    const RunnerPose p = HorseGaitModel::Evaluate(S::Running, 3.0f, 18, 1);
    const float tolerance = 1e-3f;
    EXPECT_NEAR(p.BodyBob, 0.04f, tolerance);
    EXPECT_NEAR(p.BodyPitch, 2.5f, tolerance);
    EXPECT_NEAR(p.NeckPitch, 14.1145f, tolerance);
    EXPECT_NEAR(p.HeadPitch, 4.7553f, tolerance);
    EXPECT_NEAR(p.TailPitch, 31.6085f, tolerance);
    EXPECT_NEAR(p.TailYaw, 5.6631f, tolerance);
    // Front left is in its stance; front right lifting.
    EXPECT_NEAR(p.FrontLeft.Upper, -33.6843f, tolerance);
    EXPECT_NEAR(p.FrontLeft.Lower, 0, tolerance);
    EXPECT_NEAR(p.FrontRight.Upper, -26.3607f, tolerance);
    EXPECT_NEAR(p.FrontRight.Lower, -36.4427f, tolerance);
    // The foot turns back 0.4 of the lower leg's angle: 36.4427 * 0.4 = 14.5771.
    EXPECT_NEAR(p.FrontRight.Foot, 14.5771f, tolerance);
    EXPECT_NEAR(p.HindLeft.Upper, 32, tolerance);
    // The right hind leg is 0.12 of a cycle from the left one, which is at its peak of 0.9 * 40 -
    // 4 = 32; the cosine of 43.2 degrees is 0.728969.
    EXPECT_NEAR(p.HindRight.Upper, 0.9f * 40 * 0.728969f - 4, tolerance);
    EXPECT_EQ(&p.Leg(1), &p.FrontRight);
    // An index past 3 is accepted. 7 lands on the last leg whether it is wrapped or clamped, so
    // this does not tell the two apart.
    EXPECT_EQ(&p.Leg(7), &p.HindRight);
}

TEST(HorseGaitModelTest, StatesShiftTheirPoses) {
    // All four poses share cycle position, speed and energy, so the swinging parts cancel and the
    // differences are the states' fixed offsets.
    const RunnerPose running = HorseGaitModel::Evaluate(S::Running, 0, 18, 1);
    const RunnerPose accelerating = HorseGaitModel::Evaluate(S::Accelerating, 0, 18, 1);
    const RunnerPose decelerating = HorseGaitModel::Evaluate(S::Decelerating, 0, 18, 1);
    const RunnerPose finishing = HorseGaitModel::Evaluate(S::Finishing, 0, 18, 1);
    EXPECT_NEAR(accelerating.BodyPitch - running.BodyPitch, 3, 1e-4f);
    EXPECT_NEAR(accelerating.NeckPitch - running.NeckPitch, 6, 1e-4f);
    EXPECT_NEAR(decelerating.NeckPitch - running.NeckPitch, -8, 1e-4f);
    EXPECT_NEAR(finishing.TailPitch - running.TailPitch, -6, 1e-4f);

    // Tired: the head drops and the stride shortens to 85 %.
    const RunnerPose fatigued = HorseGaitModel::Evaluate(S::Fatigued, 0, 18, 0.1f);
    EXPECT_NEAR(fatigued.NeckPitch, 8.5f + 7 * 0.85f * 0.587785f + 14, 1e-3f);
    EXPECT_NEAR(fatigued.HindLeft.Upper, 0.9f * (6 + 34 * 0.85f) - 4 * 0.85f, 1e-3f);
    // Low energy weighs on a running horse too: half the fatigue at energy 0.
    const RunnerPose spent = HorseGaitModel::Evaluate(S::Running, 0, 18, 0);
    EXPECT_NEAR(spent.HeadPitch - running.HeadPitch, 3, 1e-3f);
}

TEST(HorseGaitModelTest, StandingHorsesBreathe) {
    for (S state : {S::Idle, S::Finished}) {
        // Speed 12 and energy 0.1 are passed on purpose: a standing state ignores both and keeps
        // its legs straight.
        const RunnerPose p = HorseGaitModel::Evaluate(state, 5.25f, 12, 0.1f);
        EXPECT_NEAR(p.BodyBob, 0.006f, 1e-6f);
        EXPECT_NEAR(p.NeckPitch, 5.5f, 1e-5f);
        EXPECT_EQ(p.HeadPitch, 6);
        EXPECT_EQ(p.TailPitch, -8);
        EXPECT_NEAR(p.TailYaw, 3, 1e-5f);
        for (int leg = 0; leg < 4; ++leg) {
            EXPECT_EQ(p.Leg(leg).Upper, 0);
            EXPECT_EQ(p.Leg(leg).Lower, 0);
        }
    }
}

}  // namespace

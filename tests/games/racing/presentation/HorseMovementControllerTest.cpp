/*
 * Drives a HorseMovementController by hand and reads the result from the scene objects. Each Apply
 * places the root, picks the motion state and, when no animator is set, advances a swing phase
 * that turns the fore and hind legs and lifts the body. With an animator set, the controller still
 * places the root and sets the state but hands the frame on and leaves legs, body and phase alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/presentation/HorseMovementController.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Quaternion;
using Kit::Vector3;

struct Rig {
    Kit::SceneObject& root = Kit::SceneObject::Create("Horse 1");
    Kit::SceneObject& body = Kit::SceneObject::Create("Body", &root);
    Kit::SceneObject& fore = Kit::SceneObject::Create("ForeLegs", &root);
    Kit::SceneObject& hind = Kit::SceneObject::Create("HindLegs", &root);
    HorseMovementController& movement = root.AddComponent<HorseMovementController>();

    Rig() {
        // The body stands at height 1 before Bind; the tests expect the bob to be added to that
        // height and the body to return to it.
        body.Transform().SetLocalPosition({0, 1, 0});
        movement.Bind(&body.Transform(), &fore.Transform(), &hind.Transform());
    }
    float ForeAngle() const {
        float angle;
        Vector3 axis;
        fore.Transform().LocalRotation().ToAngleAxis(angle, axis);
        // An angle and axis can express a backward swing as a positive angle about the opposite
        // axis, so the sign is taken from the axis.
        return axis.x < 0 ? -angle : angle;
    }
};

// Records what it is given and moves nothing, so any change to the legs or body would have to come
// from the controller.
class CountingAnimator : public IHorseAnimator {
public:
    HorseAnimState State() const override { return HorseAnimState::Running; }
    void Tick(const HorseFrame& frame, float deltaTime) override {
        ++ticks;
        lastDistance = frame.Distance;
        lastStep = deltaTime;
    }
    int ticks = 0;
    double lastDistance = 0;
    float lastStep = 0;
};

TEST(HorseMovementControllerTest, SwingsLegsAgainstEachOtherAndBobsTheBody) {
    Rig rig;
    const Quaternion heading = Quaternion::Euler(0, 90, 0);
    HorseFrame frame;
    frame.Speed = 8;
    rig.movement.Apply({3, 0, 4}, heading, frame, 0.1f);

    // The phase is 0.68, whose sine is about 0.629: the fore legs swing 11.9 degrees, the hind
    // legs the same the other way, and the body rises by 0.044.
    const float phase = 8 * 0.1f * 0.85f;
    EXPECT_NEAR(rig.movement.SwingPhase(), phase, 1e-6f);
    const float swing = std::sin(phase) * 38 * 0.5f;
    EXPECT_NEAR(rig.ForeAngle(), swing, 1e-3f);
    EXPECT_TRUE(Quaternion::ApproxEqual(rig.hind.Transform().LocalRotation(),
                                        Quaternion::AngleAxis(-swing, Vector3::Right())));
    EXPECT_NEAR(rig.body.Transform().LocalPosition().y, 1 + std::fabs(std::sin(phase)) * 0.07f, 1e-6f);
    EXPECT_EQ(rig.root.Transform().Position(), (Vector3{3, 0, 4}));
    EXPECT_TRUE(Quaternion::ApproxEqual(rig.root.Transform().Rotation(), heading));
    EXPECT_EQ(rig.movement.State(), HorseMotionState::Running);
    EXPECT_EQ(rig.movement.Speed(), 8);
    EXPECT_EQ(rig.movement.LastPosition(), (Vector3{3, 0, 4}));
}

TEST(HorseMovementControllerTest, BelowRunningSpeedLegsStayStraightAndTheBodyAtRest) {
    Rig rig;
    rig.movement.Apply({0, 0, 0}, 10.0f, 0.2f);
    // The phase must have left zero first; otherwise straight legs could just be the sine of zero.
    ASSERT_GT(rig.movement.SwingPhase(), 0);
    rig.movement.Apply({1, 0, 0}, 0.5f, 0.2f);
    EXPECT_EQ(rig.movement.State(), HorseMotionState::Idle);
    EXPECT_TRUE(Quaternion::ApproxEqual(rig.fore.Transform().LocalRotation(), Quaternion::Identity()));
    EXPECT_TRUE(Quaternion::ApproxEqual(rig.hind.Transform().LocalRotation(), Quaternion::Identity()));
    EXPECT_EQ(rig.body.Transform().LocalPosition().y, 1);
}

TEST(HorseMovementControllerTest, ThePhaseWrapsAfterAThousandTurns) {
    Rig rig;
    rig.movement.Apply({0, 0, 0}, 16.0f, 500.0f);
    // The raw phase is 6800 and a thousand full turns are 6283.1855, which leaves about 516.8.
    // Taking off whole turns keeps the number small without a jump in the legs, as the sine is the
    // same.
    EXPECT_NEAR(rig.movement.SwingPhase(), 16 * 500 * 0.85f - 6283.1855f, 1e-2f);
}

TEST(HorseMovementControllerTest, AnAnimatorTakesTheBodyOver) {
    Rig rig;
    CountingAnimator animator;
    rig.movement.SetAnimator(&animator);
    HorseFrame frame;
    frame.Speed = 12;
    frame.Distance = 250;
    rig.movement.Apply({5, 0, 1}, Quaternion::Identity(), frame, 1 / 60.0f);
    EXPECT_EQ(animator.ticks, 1);
    EXPECT_EQ(animator.lastDistance, 250);
    EXPECT_FLOAT_EQ(animator.lastStep, 1 / 60.0f);
    EXPECT_EQ(rig.movement.State(), HorseMotionState::Running);
    EXPECT_EQ(rig.root.Transform().Position(), (Vector3{5, 0, 1}));
    // Legs and body are the animator's.
    EXPECT_EQ(rig.movement.SwingPhase(), 0);
    EXPECT_EQ(rig.body.Transform().LocalPosition().y, 1);
}

}  // namespace

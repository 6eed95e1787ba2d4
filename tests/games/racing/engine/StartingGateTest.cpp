/*
 * Checks how far the starting gate stands open for a given phase and race time, and how the
 * controller turns that amount into door poses. Doors are placed first and then bound, and later
 * calls lift and turn them relative to the pose they were bound in.
 */
#include <gtest/gtest.h>

#include "games/racing/engine/StartingGate.h"
#include "kit/core/Transform.h"

namespace {

using namespace Games::HorseRacing;

TEST(StartingGateTest, ClosedBeforeTheRaceAndOpenOverTheFirstFifteenHundredths) {
    // While running, the amount is time / 0.15 held to 0..1, so 0.075 s gives 0.5 and -1 s gives
    // 0. In the other phases the phase decides and the time is ignored.
    const struct {
        RacePhase phase;
        double time;
        float amount;
    } cases[] = {
        {RacePhase::Ready, 5, 0},          {RacePhase::Countdown, 5, 0},  {RacePhase::Running, 0, 0},
        {RacePhase::Running, 0.075, 0.5f}, {RacePhase::Running, 0.15, 1}, {RacePhase::Finished, 30, 1},
        {RacePhase::Running, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(StartingGateState::OpenAmount(c.phase, c.time), c.amount) << c.time;
    }
}

TEST(StartingGateTest, DoorsLiftAndSwingFromTheirClosedPose) {
    auto& gate = Kit::SceneObject::Create("Gate");
    auto& controller = gate.AddComponent<StartingGateController>();
    EXPECT_EQ(controller.DoorCount(), 0);
    auto& left = Kit::SceneObject::Create("Door L", &gate);
    auto& right = Kit::SceneObject::Create("Door R", &gate);
    left.Transform().SetPosition({-1, 0, 5});
    // The doors start at different heights, and this one is also turned, so a pose set in absolute
    // terms would fail.
    right.Transform().SetPosition({1, 0.5f, 5});
    right.Transform().SetRotation(Kit::Quaternion::AngleAxis(90, Kit::Vector3::Up()));
    const Kit::Quaternion rightClosed = right.Transform().Rotation();
    controller.Bind({&left, &right});
    EXPECT_EQ(controller.DoorCount(), 2);

    controller.Apply(RacePhase::Running, 0.075);
    EXPECT_FLOAT_EQ(controller.OpenAmount(), 0.5f);
    // Fully open lifts a door by 2.2, so half open gives 0 + 1.1; the right door later reaches 0.5
    // + 2.2 = 2.7.
    EXPECT_NEAR(left.Transform().Position().y, 1.1f, 1e-5);

    controller.Apply(RacePhase::Finished, 3);
    EXPECT_NEAR(right.Transform().Position().y, 2.7f, 1e-5);
    EXPECT_NEAR(right.Transform().Position().x, 1.0f, 1e-5);
    // Multiplying on the right turns the door about its own right axis, after its closed rotation
    // of 90 degrees.
    const Kit::Quaternion expected = rightClosed * Kit::Quaternion::AngleAxis(-70, Kit::Vector3::Right());
    EXPECT_NEAR(Kit::Quaternion::Angle(right.Transform().Rotation(), expected), 0, 0.01);

    // Closing restores the bound pose exactly, so repeated calls do not add up.
    controller.SetOpenAmount(0);
    EXPECT_NEAR(left.Transform().Position().y, 0, 1e-6);
    EXPECT_NEAR(Kit::Quaternion::Angle(right.Transform().Rotation(), rightClosed), 0, 0.01);

    Kit::SceneObject::DestroyImmediate(left);
    controller.SetOpenAmount(1);  // a door gone with its venue is passed over
    EXPECT_NEAR(right.Transform().Position().y, 2.7f, 1e-5);
}

}  // namespace

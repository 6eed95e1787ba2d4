/*
 * Drives the camera through setup, an eased step and a jump, then checks its focus, distance and
 * final pose. The steps build on each other: each Follow starts from the focus the previous call
 * left. Field of view and aspect are set before Setup because the expected distances depend on
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/engine/RaceCameraController.h"
#include "games/racing/engine/RaceFraming.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Transform.h"
#include "kit/gfx/Camera.h"

namespace {

using namespace Games::HorseRacing;

TEST(RaceCameraControllerTest, JumpsOnSetupThenEasesAndSitsBehindAtItsPitch) {
    auto& object = Kit::SceneObject::Create("Race camera");
    auto& camera = object.AddComponent<Kit::Gfx::Camera>();
    camera.SetFieldOfView(50);
    camera.SetAspect(1.5f);
    auto& follow = object.AddComponent<RaceCameraController>();

    follow.Follow(0, 100, 0.1f);  // before Setup: nothing
    EXPECT_EQ(follow.FocusZ(), 0);

    const TrackLayout layout(10, 680);
    follow.Setup(layout);
    EXPECT_FLOAT_EQ(follow.FocusZ(), 6);
    EXPECT_FLOAT_EQ(follow.Distance(), RaceFraming::CameraDistance(9, 7, 50, 1.5f, 62));

    follow.Follow(40, 60, 0.1f);  // eased: part of the way to focus 56
    // Only the bounds are checked, so the easing rate can change without breaking this.
    EXPECT_GT(follow.FocusZ(), 6);
    EXPECT_LT(follow.FocusZ(), 56);
    follow.Follow(40, 60, 1.0f);  // a long frame jumps
    EXPECT_FLOAT_EQ(follow.FocusZ(), 56);
    const float distance = follow.Distance();
    // The span 40 to 60 has midpoint 50 and half-length 10; the expected focus is 6 more, 56, and
    // the framed extent 7 more, 17.
    EXPECT_FLOAT_EQ(distance, RaceFraming::CameraDistance(9, 17, 50, 1.5f, 62));

    const float pitch = 62 * 3.14159265f / 180;
    const auto position = object.Transform().Position();
    EXPECT_NEAR(position.x, 0, 1e-4);
    EXPECT_NEAR(position.y, std::sin(pitch) * distance, 1e-3);
    EXPECT_NEAR(position.z, 56 - std::cos(pitch) * distance, 1e-3);
    EXPECT_NEAR(object.Transform().EulerAngles().x, 62, 0.01);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "games/racing/presentation/CameraMath.h"
#include "games/racing/presentation/FreeCameraMode.h"
#include "games/racing/presentation/GestureCameraInput.h"
#include "kit/device/Input.h"
#include "kit/testing/Driver.h"
#include "tests/games/racing/presentation/CameraFixture.h"

namespace {

using namespace Games::HorseRacing;
using Games::HorseRacing::Testing::CameraFixture;
using Kit::Vector3;
using Kit::Device::Input;
using Kit::Device::InputEventType;

class Gesture : public ICameraInput {
public:
    Gesture(Kit::Vector2 look, float zoom, Kit::Vector2 pan) : look_(look), zoom_(zoom), pan_(pan) {}
    Kit::Vector2 Look() const override { return look_; }
    float Zoom() const override { return zoom_; }
    Kit::Vector2 Pan() const override { return pan_; }

private:
    Kit::Vector2 look_;
    float zoom_;
    Kit::Vector2 pan_;
};

TEST(FreeCameraTest, OrbitZoomAndPanStayWithinTheirLimits) {
    struct Case {
        Kit::Vector2 look;
        float zoom;
        Kit::Vector2 pan;
        float yaw, pitch, distance, pan_length;
    } cases[] = {
        // Dragging right turns, dragging up tilts towards the horizon.
        {{100, 0}, 0, {0, 0}, 15, 35, 18, 0},
        {{0, 100}, 0, {0, 0}, 0, 20, 18, 0},
        {{0, -1000}, 0, {0, 0}, 0, 80, 18, 0},
        {{0, 1000}, 0, {0, 0}, 0, 4, 18, 0},
        {{4800, 0}, 0, {0, 0}, 720, 35, 18, 0},
        {{0, 0}, 1, {0, 0}, 0, 35, 18 * std::exp(-0.12f), 0},
        {{0, 0}, 100, {0, 0}, 0, 35, 3, 0},
        {{0, 0}, -100, {0, 0}, 0, 35, 45, 0},
        // 0.04 a pixel at the starting distance of 18.
        {{0, 0}, 0, {100, 0}, 0, 35, 18, 4},
        {{0, 0}, 0, {5000, 5000}, 0, 35, 18, 30},
    };
    for (const Case& c : cases) {
        FreeCameraController controller;
        controller.Apply(Gesture(c.look, c.zoom, c.pan));
        EXPECT_NEAR(controller.Yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(controller.Pitch(), c.pitch, 1e-3f);
        EXPECT_NEAR(controller.Distance(), c.distance, 1e-3f);
        EXPECT_NEAR(controller.PanOffset().Magnitude(), c.pan_length, 1e-3f);
        EXPECT_EQ(controller.PanOffset().y, 0);
    }
    // The scene follows the finger: a drag to the right moves the focus to the left, twice as
    // fast from twice as far.
    FreeCameraController far(35, 36);
    far.SetYaw(90);
    far.Apply(Gesture({0, 0}, 0, {10, 0}));
    EXPECT_TRUE(Vector3::ApproxEqual(far.PanOffset(), {0, 0, 0.8f}, 1e-4f));
}

TEST(FreeCameraTest, TheCameraKeepsAboveTheGroundInsideTheVenueAndClearOfTheRunners) {
    const TrackPath path(10, 1000);
    const Kit::Gfx::Bounds box = FreeCameraController::BoundsFor(path);
    EXPECT_TRUE(Vector3::ApproxEqual(box.center, {0, 22, 0}));
    EXPECT_TRUE(Vector3::ApproxEqual(box.extents, {50 + 40 + 15 + 45, 22, 40 + 15 + 60}));

    const std::vector<Vector3> runners = {{0, 0, 0}, {box.Max().x - 1, 0, 0}};
    struct Case {
        Vector3 asked, expected;
    } cases[] = {
        {{10, -5, 10}, {10, 0.7f, 10}},
        {{10, 80, 10}, {10, 44, 10}},
        {{500, 3, -500}, {box.Max().x, 3, box.Min().z}},
        // Pushed out of the runner's body along the line from its centre, 1.1 up.
        {{1, 1.1f, 0}, {1.8f, 1.1f, 0}},
        {{0, 1.1f, 0}, {0, 2.9f, 0}},
        {{0.5f, 1.1f, 0.5f}, {1.8f / std::sqrt(2.0f), 1.1f, 1.8f / std::sqrt(2.0f)}},
        // Against the box edge the box wins over the clearance.
        {{box.Max().x - 0.5f, 1.1f, 0}, {box.Max().x, 1.1f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            Vector3::ApproxEqual(FreeCameraController::Constrain(runners, box, c.asked), c.expected, 1e-4f))
            << c.asked.x << "," << c.asked.y << "," << c.asked.z;

    // Close and low behind the followed runner, with another runner standing where the camera
    // would be: the camera still keeps 1.8 from its body, looking at the focus.
    FreeCameraController controller(4, 3);
    for (float yaw = 0; yaw < 360; yaw += 30) {
        controller.SetYaw(yaw);
        const CameraSnapshot free = controller.Compute({0, 0, 0}, {}, box, 50);
        const Vector3 inTheWay{free.Position.x, 0, free.Position.z};
        const CameraSnapshot shot = controller.Compute({0, 0, 0}, {{0, 0, 0}, inTheWay}, box, 50);
        EXPECT_GE(shot.Position.y, 0.7f);
        EXPECT_NEAR(Vector3::Distance(shot.Position, inTheWay + Vector3{0, 1.1f, 0}), 1.8f, 1e-4f) << yaw;
        EXPECT_TRUE(Vector3::ApproxEqual(shot.Rotation * Vector3::Forward(),
                                         (Vector3{0, 1, 0} - shot.Position).Normalized(), 1e-4f));
        EXPECT_EQ(shot.Fov, 50);
    }
}

TEST(FreeCameraTest, EnteringStartsFromThePreviousView) {
    struct Case {
        float away, distance;
    } cases[] = {{50, 30}, {5, 8}, {20, 20}};
    for (const Case& c : cases) {
        CameraFixture f;
        f.Place({100}, 0);
        f.context.FollowLane = 3;
        const Vector3 target = f.context.Horses[3].Position + Vector3{0, 1, 0};
        // Seen from the south-west of the runner, looking down at it.
        const Vector3 from = target + Vector3{-1, 1, -1}.Normalized() * c.away;
        f.object.Transform().SetPosition(from);
        f.object.Transform().SetRotation(CameraMath::LookRotation(from, target));
        FreeCameraMode mode;
        mode.Enter(f.context);
        EXPECT_NEAR(mode.Controller().Distance(), c.distance, 1e-3f) << c.away;
        EXPECT_NEAR(mode.Controller().Yaw(), 45, 1e-2f);
        EXPECT_NEAR(mode.Controller().Pitch(), std::atan(1 / std::sqrt(2.0f)) * 57.29578f, 1e-2f);
        EXPECT_EQ(mode.HintRemaining(), 5);
        mode.Tick(f.context, 1 / 60.0f);
        // Same side, same tilt: only the distance has changed.
        const Vector3 seen = f.object.Transform().Position();
        EXPECT_TRUE(Vector3::ApproxEqual((seen - target).Normalized(), (from - target).Normalized(), 1e-3f));
        EXPECT_NEAR(mode.HintRemaining(), 5 - 1 / 60.0f, 1e-5f);
    }
}

struct Gestures : testing::Test {
    Kit::Testing::Driver driver;
    GestureCameraInput input;

    void Frame() {
        driver.Step();
        input.Poll();
    }
};

TEST_F(Gestures, OneFingerLooksAndTwoFingersPinchAndPan) {
    Input::FeedTouch(InputEventType::PointerDown, 1, {100, 100});
    Frame();
    Input::FeedTouch(InputEventType::PointerMove, 1, {130, 90});
    Frame();
    EXPECT_FLOAT_EQ(input.Look().x, 30);
    EXPECT_FLOAT_EQ(input.Look().y, -10);
    EXPECT_EQ(input.Zoom(), 0);

    // The second finger's first frame never zooms; then 60 pixels of spread is one notch.
    Input::FeedTouch(InputEventType::PointerDown, 2, {230, 90});
    Frame();
    EXPECT_EQ(input.Zoom(), 0);
    EXPECT_EQ(input.Look().x, 0);
    Input::FeedTouch(InputEventType::PointerMove, 1, {100, 100});
    Input::FeedTouch(InputEventType::PointerMove, 2, {260, 100});
    Frame();
    EXPECT_FLOAT_EQ(input.Zoom(), 1);
    EXPECT_FLOAT_EQ(input.Pan().x, 0);
    EXPECT_FLOAT_EQ(input.Pan().y, 10);
    FreeCameraController controller;
    controller.Apply(input);
    EXPECT_NEAR(controller.Distance(), 18 * std::exp(-0.12f), 1e-4f);

    // A third finger is counted but ignored; lifting all but one looks again.
    Input::FeedTouch(InputEventType::PointerDown, 3, {500, 500});
    Input::FeedTouch(InputEventType::PointerMove, 3, {900, 900});
    Frame();
    EXPECT_EQ(input.Zoom(), 0);
    Input::FeedTouch(InputEventType::PointerUp, 2, {260, 100});
    Input::FeedTouch(InputEventType::PointerUp, 3, {900, 900});
    Frame();
    Input::FeedTouch(InputEventType::PointerMove, 1, {105, 100});
    Frame();
    EXPECT_FLOAT_EQ(input.Look().x, 5);
    EXPECT_EQ(input.Pan().x, 0);
}

TEST_F(Gestures, TheMouseDragsPansAndZoomsByTheWheel) {
    Frame();
    Input::FeedMouse(InputEventType::PointerMove, {200, 200});
    Frame();
    Input::FeedMouse(InputEventType::PointerDown, {200, 200}, 0);
    Input::FeedMouse(InputEventType::PointerMove, {220, 210});
    Frame();
    EXPECT_FLOAT_EQ(input.Look().x, 20);
    EXPECT_FLOAT_EQ(input.Look().y, 10);
    EXPECT_EQ(input.Pan().x, 0);
    Input::FeedMouse(InputEventType::PointerUp, {220, 210}, 0);
    Input::FeedMouse(InputEventType::PointerDown, {220, 210}, 1);
    Input::FeedMouse(InputEventType::PointerMove, {200, 210});
    Frame();
    EXPECT_EQ(input.Look().x, 0);
    EXPECT_FLOAT_EQ(input.Pan().x, -20);
    // One notch of the wheel (120 units) is one zoom notch, as a 60-pixel pinch.
    Input::FeedMouse(InputEventType::PointerUp, {200, 210}, 1);
    Input::FeedWheel({0, 1});
    Frame();
    EXPECT_FLOAT_EQ(input.Zoom(), 1);
    EXPECT_EQ(input.Pan().x, 0);
    Frame();
    EXPECT_EQ(input.Zoom(), 0);
    // A finger on the screen takes over from the mouse.
    Input::FeedMouse(InputEventType::PointerDown, {200, 210}, 0);
    Input::FeedTouch(InputEventType::PointerDown, 4, {10, 10});
    Input::FeedMouse(InputEventType::PointerMove, {300, 210});
    Input::FeedWheel({0, 2});
    Frame();
    EXPECT_EQ(input.Look().x, 0);
    EXPECT_EQ(input.Zoom(), 0);
}

}  // namespace

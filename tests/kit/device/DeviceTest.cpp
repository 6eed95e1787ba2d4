/*
 * Exercises the device layer: screen metrics from named profiles, the choice of addresses the
 * browser opens, clipboard and launch address, and input fed by hand. These services are reached
 * through static calls; phone tests pick a profile first, and the desktop test relies on the one
 * already in place. Input works in two stages: Feed calls queue events, and the next driver step
 * turns them into state that holds until the step after it.
 */
#include <gtest/gtest.h>

#include "kit/core/Log.h"
#include "kit/device/AppInfo.h"
#include "kit/device/Browser.h"
#include "kit/device/Clipboard.h"
#include "kit/device/Input.h"
#include "kit/device/Screen.h"
#include "kit/testing/Driver.h"

namespace {

using namespace Kit::Device;

// y counts up from the bottom edge, so a bottom inset raises y while a top inset only shortens the
// height.
void ExpectRect(const Kit::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST(ScreenTest, PhoneProfileGivesItsMetricsAndSafeAreaFromTheBottomLeft) {
    Screen::SetProfile(*DeviceProfile::Named("phone"));
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 2400);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 420);
    EXPECT_TRUE(Screen::Handheld());
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    // The usable band runs from 60 to 2290, which is 2230 high.
    ExpectRect(Screen::SafeArea(), 0, 60, 1080, 2400 - 110 - 60);  // notch at the top, bar at the bottom
}

TEST(ScreenTest, TurningAPhoneToLandscapeSwapsSizeAndMovesTheInsets) {
    Screen::SetProfile(*DeviceProfile::Named("phone"));
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::Width(), 2400);
    EXPECT_EQ(Screen::Height(), 1080);
    // The 110 inset now shifts x, and the width loses both insets: 2400 - 110 - 60 = 2230. Turned
    // the other way, the 60 inset is on the left and the width stays the same.
    ExpectRect(Screen::SafeArea(), 110, 0, 2400 - 110 - 60, 1080);  // the notch is now on the left
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    ExpectRect(Screen::SafeArea(), 60, 0, 2400 - 110 - 60, 1080);
}

TEST(ScreenTest, AutoRotationLeavesAForbiddenOrientation) {
    Screen::SetProfile(*DeviceProfile::Named("phone"));
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    // With both portrait forms forbidden, only landscape remains and the screen turns at once. The
    // request itself still reads as automatic, so the two getters answer different questions.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_GT(Screen::Width(), Screen::Height());
}

TEST(ScreenTest, DesktopKeepsItsWindowShapeAndHasNoOnScreenKeyboard) {
    int changes = 0;
    auto sub = Screen::Changed().Subscribe([&] { ++changes; });
    EXPECT_FALSE(Screen::Handheld());
    Screen::SetOrientation(ScreenOrientation::Portrait);
    // On a desktop profile a portrait request does not swap width and height.
    EXPECT_EQ(Screen::Width(), 1280);
    Screen::ShowKeyboard();
    EXPECT_FALSE(Screen::KeyboardVisible());
    Screen::SetSize(800, 600);
    ExpectRect(Screen::SafeArea(), 0, 0, 800, 600);
    // Two notices for three calls, so at least one of them raises none.
    EXPECT_EQ(changes, 2);
}

TEST(ScreenTest, HandheldKeyboardCoversTheBottomWhileShown) {
    Screen::SetProfile(*DeviceProfile::Named("phone-small"));
    Screen::ShowKeyboard();
    EXPECT_TRUE(Screen::KeyboardVisible());
    // The keyboard spans the full width and reaches 560 up from the bottom edge. Once hidden, its
    // area is all zeros rather than the last known one.
    ExpectRect(Screen::KeyboardArea(), 0, 0, 720, 560);
    Screen::HideKeyboard();
    ExpectRect(Screen::KeyboardArea(), 0, 0, 0, 0);
}

TEST(BrowserTest, OpensOnlyHttpAndHttpsAddresses) {
    Kit::LogCapture log;
    // Covers other schemes, web addresses without a host, and a space, newline or quote inside an
    // otherwise acceptable address, which a check of the scheme alone would let through.
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "ftp://host/x",          "https://", "https:///path",
        "http://a b",         "https://x\n",         "https://x\"; rm -rf ~", "",         "mailto:a@b"};
    for (const char* url : refused) EXPECT_FALSE(Browser::OpenUrl(url)) << url;
    EXPECT_TRUE(Browser::OpenUrl("https://example.com/account?tab=load&x=1"));
    // The scheme is matched without regard to case, and the address is recorded exactly as given.
    EXPECT_TRUE(Browser::OpenUrl("HTTP://127.0.0.1:8080/download/app.apk"));
    // Refused addresses leave no entry, so the list holds just the two accepted ones in call
    // order.
    EXPECT_EQ(Browser::Opened(), (std::vector<std::string>{"https://example.com/account?tab=load&x=1",
                                                           "HTTP://127.0.0.1:8080/download/app.apk"}));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Warning, "Browser:"));
}

TEST(DeviceTest, ClipboardLaunchUrlAndVersion) {
    Clipboard::SetText("join with KVCODE:xyz789!");
    EXPECT_EQ(Clipboard::Text(), "join with KVCODE:xyz789!");
    EXPECT_EQ(AppInfo::LaunchUrl(), "");
    AppInfo::SetLaunchUrl("korvessa://open?code=ab12");
    EXPECT_EQ(AppInfo::LaunchUrl(), "korvessa://open?code=ab12");
    EXPECT_EQ(AppInfo::Version(), KORVESSA_VERSION);
}

TEST(InputTest, FedEventsBecomeTheNextFramesInputAndEdgesLastOneFrame) {
    Kit::Testing::Driver driver;
    driver.Step();
    // The four Feed calls only queue. A key press and typed text are separate events, so feeding
    // the key does not produce the letter.
    Input::FeedMouse(InputEventType::PointerDown, {10, 20});
    Input::FeedKey(Key{'a'}, true);
    Input::FeedText("a");
    Input::FeedWheel({0, -1});
    driver.Step();
    EXPECT_EQ(Input::Events().size(), 4u);
    EXPECT_TRUE(Input::MouseButton(0));
    // MouseButton tells whether the button is held, MouseButtonDown only whether it went down in
    // this frame. KeyHeld and KeyDown differ in the same way.
    EXPECT_TRUE(Input::MouseButtonDown(0));
    EXPECT_TRUE(Input::KeyDown(Key{'a'}));
    EXPECT_EQ(Input::TextTyped(), "a");
    EXPECT_FLOAT_EQ(Input::ScrollDelta().y, -1);
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10);
    // A frame without new events: held buttons and keys stay, while edges, typed text and
    // scrolling go back to nothing.
    driver.Step();
    EXPECT_TRUE(Input::Events().empty());
    EXPECT_TRUE(Input::MouseButton(0));  // still held
    EXPECT_FALSE(Input::MouseButtonDown(0));
    EXPECT_TRUE(Input::KeyHeld(Key{'a'}));
    EXPECT_FALSE(Input::KeyDown(Key{'a'}));
    EXPECT_EQ(Input::TextTyped(), "");
    EXPECT_FLOAT_EQ(Input::ScrollDelta().y, 0);
    Input::FeedMouse(InputEventType::PointerUp, {12, 20});
    driver.Step();
    EXPECT_FALSE(Input::MouseButton(0));
    EXPECT_TRUE(Input::MouseButtonUp(0));
    // The release carries a position too, so the pointer moves from x 10 to 12 in this frame.
    EXPECT_FLOAT_EQ(Input::MouseDelta().x, 2);
}

TEST(InputTest, TouchesMoveThroughTheirPhasesAndLeaveAfterEnding) {
    Kit::Testing::Driver driver;
    // The id 7 ties the later events to this finger, so each of them must repeat it.
    Input::FeedTouch(InputEventType::PointerDown, 7, {100, 100});
    driver.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    Input::FeedTouch(InputEventType::PointerMove, 7, {110, 95});
    driver.Step();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    // The delta is measured from the previous position: 110 - 100 = 10 and 95 - 100 = -5.
    EXPECT_FLOAT_EQ(Input::Touches()[0].delta.x, 10);
    EXPECT_FLOAT_EQ(Input::Touches()[0].delta.y, -5);
    driver.Step();
    // No event came for the finger, but it is still down, so it stays in the list as stationary.
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    Input::FeedTouch(InputEventType::PointerUp, 7, {110, 95});
    driver.Step();
    // An ended touch stays for one frame so that readers can see the end; the next frame drops it.
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    driver.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace

namespace {

TEST(InputTest, ReadingBetweenFramesNeitherTakesNorLosesFedEvents) {
    Kit::Testing::Driver driver;
    driver.Step();
    Input::FeedKey(Kit::Device::Key::Return, true);
    // Reading here must not use up the queued key either, or the next frame would miss it.
    EXPECT_FALSE(Input::KeyDown(Kit::Device::Key::Return));  // still the last frame's input
    driver.Step();
    EXPECT_TRUE(Input::KeyDown(Kit::Device::Key::Return));
    // Exactly one event: the earlier read neither lost nor doubled it.
    EXPECT_EQ(Input::Events().size(), 1u);
}

}  // namespace

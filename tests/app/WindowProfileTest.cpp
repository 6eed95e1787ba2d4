// A device profile in a window: the window fits the display and the screens lay out as on the
// device (the same size in points), unless the display is too small for that.
#include <gtest/gtest.h>

#include "app/Backends.h"
#include "kit/device/Screen.h"
#include "platform/ui/ResponsiveLayout.h"

namespace {

using Korvessa::Program::FitProfile;
using Korvessa::UI::ResponsiveLayout;

// The profile set here belongs to the whole program and stays in place after the return, so the
// size read is that of the last profile passed, and a caller has to put another back itself.
std::pair<float, float> PointsOn(const Kit::Device::DeviceProfile& profile) {
    ResponsiveLayout::Reset();
    Kit::Device::Screen::SetProfile(profile);
    return ResponsiveLayout::LogicalSize();
}

TEST(WindowProfileTest, AHandheldProfileKeepsItsSizeInPointsInAWindowThatFitsTheDisplay) {
    const Korvessa::Program::Options window;
    for (const auto& device : Kit::Device::DeviceProfile::Known()) {
        // The portrait tablet needs 1280 points of height, more than the 1020 offered here, so it
        // cannot keep its size and has a test of its own below.
        if (!device.Handheld() || device.name == "tablet-portrait") continue;
        SCOPED_TRACE(device.name);
        const auto fitted = FitProfile(device, window, 1880, 1020);
        EXPECT_LE(fitted.width, 1880);
        EXPECT_LE(fitted.height, 1020);
        const auto [w, h] = PointsOn(fitted);
        const auto [deviceW, deviceH] = PointsOn(device);
        EXPECT_NEAR(w, deviceW, 1.0f);
        EXPECT_NEAR(h, deviceH, 1.0f);
        EXPECT_LE(fitted.insetTop, device.insetTop);
    }
    // The screen profile outlives the test, so the desktop is put back for whatever runs next in
    // this process.
    Kit::Device::Screen::SetProfile(Kit::Device::DeviceProfile::Desktop());
}

TEST(WindowProfileTest, ADisplayTooSmallForTheProfileShrinksTheWindowToFit) {
    const auto tablet = *Kit::Device::DeviceProfile::Named("tablet-portrait");  // 800 x 1280 points
    const auto fitted = FitProfile(tablet, {}, 1880, 1020);
    EXPECT_LE(fitted.height, 1020);
    EXPECT_GE(fitted.height, 1000);
    // The shape has to survive the shrinking: 1600 / 2560 is 0.625, so a height of 1020 goes with
    // a width of about 637. The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(static_cast<float>(fitted.width) / static_cast<float>(fitted.height), 1600.0f / 2560.0f,
                0.01f);
}

// Three cases pass through unfitted: an explicit 500 x 700 wins over the phone's own size, a
// headless run has no display to fit, and the desktop profile keeps its width even on an 800 x 600
// display.
TEST(WindowProfileTest, AGivenSizeHeadlessRunsAndTheDesktopKeepTheirPixels) {
    const auto phone = *Kit::Device::DeviceProfile::Named("phone");
    Korvessa::Program::Options sized;
    sized.width = 500;
    sized.height = 700;
    const auto given = FitProfile(phone, sized, 1880, 1020);
    EXPECT_EQ(given.width, 500);
    EXPECT_EQ(given.height, 700);
    Korvessa::Program::Options headless;
    headless.headless = true;
    EXPECT_EQ(FitProfile(phone, headless, 1880, 1020).height, phone.height);
    const auto desktop = Kit::Device::DeviceProfile::Desktop();
    EXPECT_EQ(FitProfile(desktop, {}, 800, 600).width, desktop.width);
}

}  // namespace

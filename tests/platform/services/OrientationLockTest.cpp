/*
 * Checks that forcing landscape changes the auto-rotation flags only where the lock applies, and
 * that restoring brings back the flags held before the first lock and turns the screen upright.
 * The tests set the static Screen state directly, then compare snapshots of its four flags taken
 * before and after. The saving lasts from the first lock to the next restore.
 */
#include <gtest/gtest.h>

#include "kit/device/Screen.h"
#include "platform/services/OrientationLock.h"

namespace {

using Kit::Device::DeviceProfile;
using Kit::Device::Screen;
using Kit::Device::ScreenOrientation;
using Korvessa::Services::OrientationLock;

struct Flags {
    bool portrait, upsideDown, left, right;
    bool operator==(const Flags&) const = default;
};

Flags Current() {
    return {Screen::AutorotateToPortrait(), Screen::AutorotateToPortraitUpsideDown(),
            Screen::AutorotateToLandscapeLeft(), Screen::AutorotateToLandscapeRight()};
}

TEST(OrientationLockTest, OnADesktopNothingChanges) {
    // No profile is chosen here, so the test relies on starting with one to which the lock does
    // not apply.
    Screen::SetAutorotateToPortrait(true);
    const Flags before = Current();
    EXPECT_FALSE(OrientationLock::Applies());
    OrientationLock::Landscape();
    EXPECT_EQ(Current(), before);
    EXPECT_FALSE(OrientationLock::Saved());
}

TEST(OrientationLockTest, LockingTwiceThenRestoringGivesBackTheFirstSettings) {
    Screen::SetProfile(*DeviceProfile::Named("phone"));
    Screen::SetAutorotateToPortrait(true);
    // The flags start as true, false, true, false. Locking gives false, false, true, true, so a
    // restore that did nothing would show in two of them.
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(false);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    const Flags before = Current();
    ASSERT_TRUE(OrientationLock::Applies());

    OrientationLock::Landscape();
    EXPECT_EQ(Current(), (Flags{false, false, true, true}));
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_GT(Screen::Width(), Screen::Height());
    OrientationLock::Landscape();  // keeps the first saving

    OrientationLock::Restore();
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
    // Turned back upright, although auto-rotation would allow the landscape it was left in.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_LT(Screen::Width(), Screen::Height());
    EXPECT_FALSE(OrientationLock::Saved());

    // The last saving held false for this flag, so a restore that used it again would undo this
    // change.
    Screen::SetAutorotateToLandscapeRight(true);
    OrientationLock::Restore();  // nothing saved: nothing happens
    EXPECT_TRUE(Screen::AutorotateToLandscapeRight());
}

}  // namespace

#include "platform/services/OrientationLock.h"

#include "kit/core/StaticResets.h"
#include "kit/device/Screen.h"

namespace Korvessa::Services {

namespace {

struct SavedFlags {
    bool saved = false;
    bool portrait = true;
    bool portraitUpsideDown = true;
    bool landscapeLeft = true;
    bool landscapeRight = true;
    // The way the screen faced before the lock: the screen the player leaves the game to was
    // laid out for it.
    Kit::Device::ScreenOrientation orientation = Kit::Device::ScreenOrientation::Portrait;
};

SavedFlags& S() {
    static SavedFlags s;
    return s;
}

}  // namespace

using Kit::Device::Screen;
using Kit::Device::ScreenOrientation;

bool OrientationLock::Applies() { return Screen::Handheld(); }

bool OrientationLock::Saved() { return S().saved; }

void OrientationLock::Landscape() {
    if (!Applies()) return;
    SavedFlags& s = S();
    if (!s.saved) {
        s.saved = true;
        s.portrait = Screen::AutorotateToPortrait();
        s.portraitUpsideDown = Screen::AutorotateToPortraitUpsideDown();
        s.landscapeLeft = Screen::AutorotateToLandscapeLeft();
        s.landscapeRight = Screen::AutorotateToLandscapeRight();
        s.orientation = Screen::Orientation();
    }
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

void OrientationLock::Restore() {
    SavedFlags& s = S();
    if (!Applies() || !s.saved) return;
    Screen::SetAutorotateToPortrait(s.portrait);
    Screen::SetAutorotateToPortraitUpsideDown(s.portraitUpsideDown);
    Screen::SetAutorotateToLandscapeLeft(s.landscapeLeft);
    Screen::SetAutorotateToLandscapeRight(s.landscapeRight);
    // Auto-rotation alone would keep the landscape screen (landscape stays allowed); the device is
    // turned back first, as the lock turned it.
    Screen::SetOrientation(s.orientation);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    s = SavedFlags{};
}

void OrientationLock::Reset() { S() = SavedFlags{}; }

KIT_STATIC_RESET(OrientationLock::Reset);

}  // namespace Korvessa::Services

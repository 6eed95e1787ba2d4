#pragma once
// Screen: the device screen's metrics (from the device profile and the window), orientation
// with its auto-rotation flags, and the on-screen keyboard's area. Pixels throughout; areas
// have their origin at the bottom-left corner, y up.

#include "kit/core/Event.h"
#include "kit/device/DeviceProfile.h"
#include "kit/math/Rect.h"

namespace Kit::Device {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int Width();
    static int Height();
    // Dots per inch (0 when the device reports none).
    static float Dpi();
    // The part of the screen not covered by notches, rounded corners or system bars.
    static Rect SafeArea();
    static bool Handheld();  // a phone or a tablet
    static DeviceKind Kind();
    static const DeviceProfile& Profile();

    // Applies a profile: size, density, safe area, keyboard, kind; orientation from its shape.
    static void SetProfile(const DeviceProfile& profile);
    // The window's (or the test's) size in pixels; the safe-area insets stay.
    static void SetSize(int width, int height);

    // The orientation asked for (AutoRotation lets the device turn within the allowed ones) and
    // the one the screen is in.
    static ScreenOrientation Orientation();
    static ScreenOrientation RequestedOrientation();
    static void SetOrientation(ScreenOrientation orientation);
    static bool AutorotateToPortrait();
    static bool AutorotateToPortraitUpsideDown();
    static bool AutorotateToLandscapeLeft();
    static bool AutorotateToLandscapeRight();
    static void SetAutorotateToPortrait(bool allowed);
    static void SetAutorotateToPortraitUpsideDown(bool allowed);
    static void SetAutorotateToLandscapeLeft(bool allowed);
    static void SetAutorotateToLandscapeRight(bool allowed);

    // The on-screen keyboard (handheld profiles only): shown while a text field wants it.
    static void ShowKeyboard();
    static void HideKeyboard();
    static bool KeyboardVisible();
    // Its area (empty when hidden), along the bottom edge.
    static Rect KeyboardArea();

    // Raised after the size, profile, orientation or keyboard changed.
    static Event<>& Changed();

    static void Reset();
};

}  // namespace Kit::Device

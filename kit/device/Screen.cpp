/*
 * Keeps one process-wide record of the device profile, window size, orientation, auto-rotation
 * flags and keyboard state, which the getters read straight from. Setters write the record first,
 * let the orientation settle where a request, flag or profile changed, and raise the change event
 * last, so listeners read finished values. A new window size skips the settling and takes the
 * orientation from its own shape. Safe and keyboard areas are not stored but worked out from the
 * record on each call.
 */
#include "kit/device/Screen.h"

#include <algorithm>

#include "kit/core/StaticResets.h"

namespace Kit::Device {
namespace {

struct State {
    // Must stay the first field: width and height below are initialised from it, and members are
    // built in declaration order.
    DeviceProfile profile = DeviceProfile::Desktop();
    int width = profile.width;
    int height = profile.height;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    ScreenOrientation requested = ScreenOrientation::AutoRotation;
    bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
    bool keyboard = false;
    Event<> changed;
};

State& S() {
    // Built on first call, so code running during static initialisation can use the screen
    // whatever the link order.
    static State state;
    return state;
}

bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

bool Allowed(ScreenOrientation o) {
    const State& s = S();
    switch (o) {
        case ScreenOrientation::Portrait:
            return s.portrait;
        case ScreenOrientation::PortraitUpsideDown:
            return s.portraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return s.landscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return s.landscapeRight;
        case ScreenOrientation::AutoRotation:
            // Auto-rotation is a request, not a position the screen can be in, so it never counts
            // as allowed.
            return false;
    }
    return false;
}

ScreenOrientation NaturalOrientation(const DeviceProfile& p) {
    // A square profile counts as portrait, since the test is strict.
    return p.width > p.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

// Quarter turns to the left from portrait.
int QuarterTurns(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::LandscapeLeft:
            return 1;
        case ScreenOrientation::PortraitUpsideDown:
            return 2;
        case ScreenOrientation::LandscapeRight:
            return 3;
        default:
            return 0;
    }
}

// Turns a handheld screen to `o`: width and height swap when its shape changes. A desktop
// window keeps its shape.
void TurnTo(ScreenOrientation o) {
    State& s = S();
    if (o == s.orientation) return;
    // Between the two landscapes, or the two portraits, the size stays. A handheld 1080 x 1920 in
    // portrait becomes 1920 x 1080 in either landscape.
    if (s.profile.Handheld() && IsLandscape(o) != IsLandscape(s.orientation)) std::swap(s.width, s.height);
    s.orientation = o;
}

// Under auto-rotation the screen stays put while its orientation is allowed, else takes the first allowed
// one.
void Settle() {
    State& s = S();
    // A fixed request wins over the flags: it is taken even when the flag for that orientation is
    // off.
    if (s.requested != ScreenOrientation::AutoRotation) {
        TurnTo(s.requested);
        return;
    }
    if (Allowed(s.orientation)) return;
    // The list order is the preference. With all four flags off nothing matches and the screen
    // stays as it is.
    for (ScreenOrientation o : {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft,
                                ScreenOrientation::LandscapeRight, ScreenOrientation::PortraitUpsideDown})
        if (Allowed(o)) return TurnTo(o);
}

void SetFlag(bool& flag, bool value) {
    if (flag == value) return;
    // Stored before settling, because Settle reads the flags through Allowed. The event is raised
    // even when the orientation did not move.
    flag = value;
    Settle();
    S().changed.Raise();
}

}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().profile.dpi; }
bool Screen::Handheld() { return S().profile.Handheld(); }
DeviceKind Screen::Kind() { return S().profile.kind; }
const DeviceProfile& Screen::Profile() { return S().profile; }

Rect Screen::SafeArea() {
    const State& s = S();
    const DeviceProfile& p = s.profile;
    float left = p.insetLeft, right = p.insetRight, top = p.insetTop, bottom = p.insetBottom;
    if (p.Handheld()) {
        // The insets belong to the profile's own orientation; each quarter turn of the device
        // to the left (portrait to landscape left) moves the top edge's inset to the left edge.
        const int turns = (QuarterTurns(s.orientation) - QuarterTurns(NaturalOrientation(p)) + 4) % 4;
        // For a portrait profile with top 100 and bottom 40, one turn gives left 100, right 40 and
        // nothing at top or bottom. A landscape profile held in portrait takes (0 - 1 + 4) % 4 = 3
        // turns.
        for (int i = 0; i < turns; ++i) {
            // All four are read before any is written, as each edge's new value comes from another
            // edge.
            const float l = top, b = left, r = bottom, t = right;
            left = l, bottom = b, right = r, top = t;
        }
    }
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Insets larger than the window give an empty area, not a negative size.
    return Rect(left, bottom, std::max(0.0f, w - left - right), std::max(0.0f, h - top - bottom));
}

void Screen::SetProfile(const DeviceProfile& profile) {
    State& s = S();
    s.profile = profile;
    s.width = profile.width;
    s.height = profile.height;
    // Size and orientation must agree before Settle runs, since TurnTo swaps the sides relative to
    // the current orientation. The requested orientation and the flags outlive the profile: with
    // LandscapeLeft requested, a 1080 x 1920 handheld profile ends up 1920 x 1080.
    s.orientation = NaturalOrientation(profile);
    s.keyboard = false;
    Settle();
    s.changed.Raise();
}

void Screen::SetSize(int width, int height) {
    State& s = S();
    // Clamped before the comparison, so a negative size on an already empty window raises nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == s.width && height == s.height) return;
    s.width = width;
    s.height = height;
    if (s.profile.Handheld())
        s.orientation = width > height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    s.changed.Raise();
}

ScreenOrientation Screen::Orientation() { return S().orientation; }
ScreenOrientation Screen::RequestedOrientation() { return S().requested; }

void Screen::SetOrientation(ScreenOrientation orientation) {
    // The event follows even when the same orientation is requested again.
    S().requested = orientation;
    Settle();
    S().changed.Raise();
}

bool Screen::AutorotateToPortrait() { return S().portrait; }
bool Screen::AutorotateToPortraitUpsideDown() { return S().portraitUpsideDown; }
bool Screen::AutorotateToLandscapeLeft() { return S().landscapeLeft; }
bool Screen::AutorotateToLandscapeRight() { return S().landscapeRight; }
void Screen::SetAutorotateToPortrait(bool allowed) { SetFlag(S().portrait, allowed); }
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) { SetFlag(S().portraitUpsideDown, allowed); }
void Screen::SetAutorotateToLandscapeLeft(bool allowed) { SetFlag(S().landscapeLeft, allowed); }
void Screen::SetAutorotateToLandscapeRight(bool allowed) { SetFlag(S().landscapeRight, allowed); }

void Screen::ShowKeyboard() {
    State& s = S();
    // Without a keyboard height there is no area to cover, so the keyboard stays hidden and no
    // event is raised.
    if (s.keyboard || !s.profile.Handheld() || s.profile.keyboardHeight <= 0) return;
    s.keyboard = true;
    s.changed.Raise();
}

void Screen::HideKeyboard() {
    if (!S().keyboard) return;
    S().keyboard = false;
    S().changed.Raise();
}

bool Screen::KeyboardVisible() { return S().keyboard; }

Rect Screen::KeyboardArea() {
    const State& s = S();
    if (!s.keyboard) return Rect();
    // Limited to the screen: a keyboard 800 high on a screen 600 high covers 600.
    const float height = std::min(static_cast<float>(s.profile.keyboardHeight), static_cast<float>(s.height));
    return Rect(0, 0, static_cast<float>(s.width), height);
}

Event<>& Screen::Changed() { return S().changed; }

void Screen::Reset() {
    // Restores the values State starts with, field by field, so a new field needs a line here too.
    // The event is cleared, not raised.
    State& s = S();
    s.profile = DeviceProfile::Desktop();
    s.width = s.profile.width;
    s.height = s.profile.height;
    s.orientation = ScreenOrientation::LandscapeLeft;
    s.requested = ScreenOrientation::AutoRotation;
    s.portrait = s.portraitUpsideDown = s.landscapeLeft = s.landscapeRight = true;
    s.keyboard = false;
    s.changed.Clear();
}

}  // namespace Kit::Device

KIT_STATIC_RESET(Kit::Device::Screen::Reset);

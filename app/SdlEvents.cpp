/*
 * Carries SDL's events into the kit: input to Input, drawable size to Screen, and quit, pause and
 * focus to App. StartSdlEvents hooks PumpOnce to the input stage of the frame, where it empties
 * SDL's queue through Handle and asks for a redraw after each event. When the loop is idle it
 * sleeps in WaitForEvent, which leaves the waking event queued for the next pump. The window and
 * both subscriptions sit in one shared Pump, so the window has to be set before an event is
 * handled and has to outlive the hooks.
 */
#include "app/SdlEvents.h"

#include <SDL.h>

#include <cmath>

#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Redraw.h"
#include "kit/device/Input.h"
#include "kit/device/Screen.h"

namespace Korvessa::Program {
namespace {

using Kit::Device::Input;
using Kit::Device::InputEventType;

// The window is borrowed: it comes from GlContext, which StopBackends destroys after the pump has
// stopped.
struct Pump {
    SDL_Window* window = nullptr;
    Kit::Subscription frame;
    Kit::Subscription settings;
};

Pump& P() {
    static Pump pump;
    return pump;
}

// Window points (y down) to drawable pixels (y up).
Kit::Vector2 ToPixels(float x, float y) {
    // On a high-density display the drawable is larger than the window. With an 800x600 window and
    // a 1600x1200 drawable the scale is 2, so the point (100, 50) becomes (200, 1200 - 100) =
    // (200, 1100).
    int w = 1, h = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(P().window, &w, &h);
    SDL_GL_GetDrawableSize(P().window, &dw, &dh);
    // Keeps the divisions below from dividing by zero.
    if (w <= 0 || h <= 0) return {x, y};
    const float sx = static_cast<float>(dw) / static_cast<float>(w);
    const float sy = static_cast<float>(dh) / static_cast<float>(h);
    return {x * sx, static_cast<float>(dh) - y * sy};
}

// Each KMOD mask covers the left and right key alike. Other state SDL reports, such as caps lock,
// is dropped.
uint32_t Modifiers(uint16_t mod) {
    uint32_t m = Kit::Device::ModNone;
    if (mod & KMOD_SHIFT) m |= Kit::Device::ModShift;
    if (mod & KMOD_CTRL) m |= Kit::Device::ModControl;
    if (mod & KMOD_ALT) m |= Kit::Device::ModAlt;
    if (mod & KMOD_GUI) m |= Kit::Device::ModSuper;
    return m;
}

// The kit counts left, right, middle as 0, 1, 2, while SDL puts middle before right. Other buttons
// give -1, which Handle ignores.
int Button(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Frames follow the refresh rate of the display the window is on (0 when SDL cannot tell).
void UpdateRefreshRate() {
    // If either query fails, the rate set earlier stays in force.
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(P().window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        Kit::App::SetDisplayRefreshRate(mode.refresh_rate);
}

void UpdateScreenSize() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(P().window, &dw, &dh);
    // A drawable without area is skipped, so the screen keeps its last size.
    if (dw > 0 && dh > 0) Kit::Device::Screen::SetSize(dw, dh);
}

void Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Kit::App::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Kit::App::NotifyPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Kit::App::NotifyPause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    UpdateRefreshRate();
                    break;  // maybe onto another display
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Kit::App::NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Kit::App::NotifyFocus(false);
                    break;
                // Minimizing counts as a pause, just like going to the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                    Kit::App::NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Kit::App::NotifyPause(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
            Input::FeedMouse(InputEventType::PointerMove,
                             ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse clicks out of touches; without this test a tap would be fed
            // twice, once as a mouse and once as a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = Button(e.button.button);
            if (button < 0) break;
            Input::FeedMouse(
                e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
                ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), button);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With flipped scrolling SDL reports the amounts with the opposite sign, so a y of -1
            // is turned back into 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::FeedWheel({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions run from 0 to 1 across the window with y down, so they scale by the
            // drawable directly instead of through ToPixels. On a 1600x1200 drawable (0.25, 0.25)
            // becomes (400, 900).
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(P().window, &dw, &dh);
            const Kit::Vector2 at{e.tfinger.x * static_cast<float>(dw),
                                  (1.0f - e.tfinger.y) * static_cast<float>(dh)};
            const InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                                        : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                                 : InputEventType::PointerMove;
            Input::FeedTouch(type, static_cast<int32_t>(e.tfinger.fingerId), at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            Kit::Device::InputEvent key;
            key.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            // The cast has no table behind it: it relies on the kit's key values being SDL's
            // keycodes, which follow the keyboard layout and not the physical position.
            key.key = static_cast<Kit::Device::Key>(e.key.keysym.sym);
            key.modifiers = Modifiers(e.key.keysym.mod);
            key.repeat = e.key.repeat != 0;
            Input::Feed(std::move(key));
            break;
        }
        // Typed text comes apart from the key events, as UTF-8 with layout and input method
        // already applied, and while text input is on.
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        default:
            break;
    }
}

void PumpOnce() {
    // Text input follows what the focused text field asks for.
    const bool wanted = Input::TextInputActive();
    // SDL is called only when the wanted state differs from the current one, not on every frame.
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) wanted ? SDL_StartTextInput() : SDL_StopTextInput();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
        Kit::Redraw::Request();  // input, or the window shown, exposed or resized: draw again
    }
}

// A still loop sleeps in SDL until the next event or the timeout.
void WaitForEvent(double seconds) {
    // Rounded up so that a short wait still sleeps: 0.0004 s becomes 1 ms, not 0. Zero or less
    // returns at once.
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    // With a null event pointer SDL leaves the event in its queue, where PumpOnce finds it.
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

void ApplySettings() {
    if (Kit::App::NeverSleep())
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace

void StartSdlEvents(SDL_Window* window) {
    Pump& p = P();
    // Set first, because the size and refresh rate updates below read the window through P().
    p.window = window;
    SDL_StopTextInput();  // SDL starts with text input on; fields turn it on when focused
    UpdateScreenSize();
    UpdateRefreshRate();
    Kit::App::SetIdleWait(WaitForEvent);
    p.frame = Kit::FrameHooks::At(Kit::FrameStage::Input).Subscribe(PumpOnce);
    p.settings = Kit::App::SettingsChanged().Subscribe(ApplySettings);
    // The subscription reports later changes only, so the current setting is applied once by hand.
    ApplySettings();
}

// StopBackends calls this after headless runs too, when no pump was hooked; an idle wait that Run
// installed is cleared here as well.
void StopSdlEvents() {
    Pump& p = P();
    // The hooks go before the window pointer is cleared, so no pump can run without a window.
    p.frame.Reset();
    p.settings.Reset();
    Kit::App::SetIdleWait(nullptr);
    p.window = nullptr;
}

}  // namespace Korvessa::Program

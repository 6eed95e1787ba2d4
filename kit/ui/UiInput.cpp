/*
 * Feeds the device's events of each frame to the panels, translating positions, pointer ids, keys
 * and modifiers on the way. Start subscribes Pump to the input stage; Pump sets the screen size,
 * routes the events in order, and then compares the focused elements with the last text input
 * state to switch the device's text input on or off. The hook and that state live in one
 * function-local static, which Reset clears.
 */
#include "kit/ui/UiInput.h"

#include "kit/core/FrameHooks.h"
#include "kit/core/StaticResets.h"
#include "kit/device/Input.h"
#include "kit/device/Screen.h"
#include "kit/gfx/Graphics.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextField.h"

namespace Kit::UI {
namespace {

using Kit::Device::InputEventType;
using Kit::Device::Key;

struct InputState {
    Kit::Subscription hook;
    // Whether text input was last switched on, so that Pump calls the device just when this
    // changes.
    bool textInput = false;
};

InputState& S() {
    static InputState state;
    return state;
}

// Named keys are matched one by one, the rest by range. A result of None means the panels have no
// code for the key, and Pump drops the event.
KeyCode Map(Key key) {
    switch (key) {
        case Key::Backspace:
            return KeyCode::Backspace;
        case Key::Tab:
            return KeyCode::Tab;
        case Key::Return:
            return KeyCode::Return;
        case Key::Escape:
            return KeyCode::Escape;
        case Key::Space:
            return KeyCode::Space;
        case Key::Delete:
            return KeyCode::Delete;
        case Key::Home:
            return KeyCode::Home;
        case Key::End:
            return KeyCode::End;
        case Key::PageUp:
            return KeyCode::PageUp;
        case Key::PageDown:
            return KeyCode::PageDown;
        case Key::Right:
            return KeyCode::RightArrow;
        case Key::Left:
            return KeyCode::LeftArrow;
        case Key::Down:
            return KeyCode::DownArrow;
        case Key::Up:
            return KeyCode::UpArrow;
        case Key::KeypadEnter:
            return KeyCode::KeypadEnter;
        default:
            break;
    }
    const auto v = static_cast<int32_t>(key);
    if (v > 32 && v < 127) return static_cast<KeyCode>(v);  // printable keys: their ASCII code
    return KeyCode::None;
}

uint8_t MapModifiers(uint32_t m) {
    uint8_t out = ModNone;
    if (m & Kit::Device::ModShift) out |= ModShift;
    if (m & Kit::Device::ModControl) out |= ModControl;
    if (m & Kit::Device::ModAlt) out |= ModAlt;
    if (m & Kit::Device::ModSuper) out |= ModCommand;
    return out;
}

}  // namespace

void UiInput::Start() {
    // An active subscription means the routing already runs; a second one would deliver every
    // event twice.
    if (S().hook.Active()) return;
    Panels::InstallFrameHooks();
    S().hook = Kit::FrameHooks::At(Kit::FrameStage::Input).Subscribe([] { Pump(); });
}

void UiInput::Pump() {
    const float w = static_cast<float>(Kit::Gfx::Graphics::ScreenWidth());
    const float h = static_cast<float>(Kit::Gfx::Graphics::ScreenHeight());
    // Set before any event is routed, so that the panels handle this frame's positions at the
    // current screen size.
    Panels::SetScreenSize(w, h);
    // Device positions have y up from the bottom; panels count y down from the top.
    auto screen = [h](Kit::Vector2 p) { return Vec2{p.x, h - p.y}; };
    for (const Kit::Device::InputEvent& e : Kit::Device::Input::Events()) {
        const PointerType type =
            e.pointer == Kit::Device::PointerKind::Touch ? PointerType::Touch : PointerType::Mouse;
        // The mouse keeps id 0 and touches move up by one, so the first finger, device id 0,
        // becomes 1 and is not mistaken for the mouse.
        const int32_t id = type == PointerType::Touch ? e.pointerId + 1 : 0;
        switch (e.type) {
            case InputEventType::PointerDown:
                Panels::PointerDown(screen(e.position), id, type, e.button);
                break;
            case InputEventType::PointerMove:
                Panels::PointerMove(screen(e.position), id, type);
                break;
            case InputEventType::PointerUp:
                Panels::PointerUp(screen(e.position), id, type, e.button);
                break;
            case InputEventType::PointerCancel:
                Panels::PointerCancel(id);
                break;
            case InputEventType::Wheel:
                // Takes the mouse position at the time of the call, not one from the event. The
                // vertical delta changes sign along with the y axis.
                Panels::Wheel(screen(Kit::Device::Input::MousePosition()), {e.delta.x, -e.delta.y});
                break;
            case InputEventType::KeyDown: {
                const KeyCode code = Map(e.key);
                // Passes character 0: the key and its text arrive as separate events, and text
                // goes through TypeText. Sending the character here as well would type it twice.
                if (code != KeyCode::None) Panels::KeyDown(code, 0, MapModifiers(e.modifiers));
                break;
            }
            case InputEventType::Text:
                Panels::TypeText(e.text);
                break;
            default:
                break;
        }
    }
    // Text input (and the on-screen keyboard) follows the focused field.
    bool wantText = false;
    // Static so that its storage is reused from frame to frame; Panels::All fills it.
    static std::vector<Panel*> panels;
    Panels::All(panels);
    for (Panel* p : panels)
        if (dynamic_cast<TextField*>(p->FocusedElement())) wantText = true;
    // Acts on a change only. Moving the focus from one text field to another leaves text input and
    // the keyboard on.
    if (wantText != S().textInput) {
        S().textInput = wantText;
        if (wantText) {
            Kit::Device::Input::StartTextInput();
            Kit::Device::Screen::ShowKeyboard();
        } else {
            Kit::Device::Input::StopTextInput();
            Kit::Device::Screen::HideKeyboard();
        }
    }
}

void UiInput::Reset() {
    // Dropping the subscription also makes Start able to hook in again.
    S().hook.Reset();
    S().textInput = false;
}

KIT_STATIC_RESET(Kit::UI::UiInput::Reset);

}  // namespace Kit::UI

#pragma once
// Input: pointer, touch, mouse button, wheel, key and text input, fed by the app's SDL event
// pump or by tests, read by the UI toolkit and the games. Positions are in pixels with the
// origin at the bottom-left corner, y up (as the screen's areas).
//
// Events fed since the last frame's input was taken become the next frame's input: at
// FrameStage::Input, or earlier in that frame when something reads first. So the order in which
// the pump and the readers run inside the Input stage does not matter and nothing is lost.
// Between frames (tests) reads give the last frame's input.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/math/Vector2.h"

namespace Kit::Device {

// Key codes: printable keys are their (lower-case) ASCII character, e.g. Key{'a'}.
enum class Key : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Delete = 127,
    F1 = 0x4000003A,
    Home = 0x4000004A,
    PageUp = 0x4000004B,
    End = 0x4000004D,
    PageDown = 0x4000004E,
    Right = 0x4000004F,
    Left = 0x40000050,
    Down = 0x40000051,
    Up = 0x40000052,
    KeypadEnter = 0x40000058,
    LeftControl = 0x400000E0,
    LeftShift = 0x400000E1,
    LeftAlt = 0x400000E2,
    RightControl = 0x400000E4,
    RightShift = 0x400000E5,
    RightAlt = 0x400000E6,
};

enum Modifiers : uint32_t { ModNone = 0, ModShift = 1, ModControl = 2, ModAlt = 4, ModSuper = 8 };

enum class InputEventType { PointerDown, PointerMove, PointerUp, PointerCancel, Wheel, KeyDown, KeyUp, Text };
enum class PointerKind { Mouse, Touch };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    PointerKind pointer = PointerKind::Mouse;
    int32_t pointerId = 0;  // the finger for touches; 0 for the mouse
    int button = 0;         // mouse: 0 left, 1 right, 2 middle
    Vector2 position;       // pointer events
    Vector2 delta;          // wheel: scroll amount, y up
    Key key = Key::None;
    uint32_t modifiers = ModNone;
    bool repeat = false;  // a key held down repeating
    std::string text;     // Text: UTF-8 typed text
};

struct Touch {
    int32_t id = 0;
    Vector2 position;
    Vector2 delta;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static void Feed(InputEvent event);
    // Shorthands for the pump and tests.
    static void FeedMouse(InputEventType type, Vector2 position, int button = 0);
    static void FeedTouch(InputEventType type, int32_t id, Vector2 position);
    static void FeedKey(Key key, bool down, uint32_t modifiers = ModNone);
    static void FeedText(std::string text);
    static void FeedWheel(Vector2 delta);

    // This frame's events, in the order they came.
    static std::span<const InputEvent> Events();

    static Vector2 MousePosition();
    static Vector2 MouseDelta();
    static bool MouseButton(int button);      // held
    static bool MouseButtonDown(int button);  // pressed this frame
    static bool MouseButtonUp(int button);    // released this frame
    // Wheel notches this frame, y away from the user.
    static Vector2 ScrollDelta();
    // The same in the common wheel units, 120 a notch.
    static constexpr float WheelUnitsPerNotch = 120;
    static Vector2 WheelUnits() { return ScrollDelta() * WheelUnitsPerNotch; }

    static const std::vector<Touch>& Touches();
    static int TouchCount();

    static bool KeyHeld(Key key);
    static bool KeyDown(Key key);
    static bool KeyUp(Key key);
    static uint32_t HeldModifiers();
    // Text typed this frame (UTF-8).
    static const std::string& TextTyped();

    // Whether a text field wants typed text (the pump turns SDL's text input on and off).
    static void StartTextInput();
    static void StopTextInput();
    static bool TextInputActive();

    static void Reset();
};

}  // namespace Kit::Device

/*
 * Turns fed events into a snapshot that stays the same for a whole frame. The Feed functions build
 * events and queue them; Sync, run by the Input stage hook or by the first input getter called in
 * a frame, takes the queue, clears the per-frame values and replays the events through Apply.
 * Events fed after that wait for the next frame. The input getters read through Sync, so they
 * agree with each other within a frame whatever their order.
 */
#include "kit/device/Input.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "kit/core/App.h"
#include "kit/core/FrameHooks.h"
#include "kit/core/Redraw.h"
#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"

namespace Kit::Device {

// Key values are SDL's key codes, so the pump passes them through unchanged.
static_assert(
    static_cast<int32_t>(Key::Left) == SDLK_LEFT && static_cast<int32_t>(Key::Right) == SDLK_RIGHT &&
    static_cast<int32_t>(Key::Up) == SDLK_UP && static_cast<int32_t>(Key::Down) == SDLK_DOWN &&
    static_cast<int32_t>(Key::Home) == SDLK_HOME && static_cast<int32_t>(Key::End) == SDLK_END &&
    static_cast<int32_t>(Key::PageUp) == SDLK_PAGEUP &&
    static_cast<int32_t>(Key::PageDown) == SDLK_PAGEDOWN &&
    static_cast<int32_t>(Key::KeypadEnter) == SDLK_KP_ENTER && static_cast<int32_t>(Key::F1) == SDLK_F1 &&
    static_cast<int32_t>(Key::LeftShift) == SDLK_LSHIFT && static_cast<int32_t>(Key::RightAlt) == SDLK_RALT &&
    static_cast<int32_t>(Key::Delete) == SDLK_DELETE && static_cast<int32_t>(Key::Return) == SDLK_RETURN);

namespace {

// queued waits for the next frame and current holds this frame's events. Buttons, held keys,
// modifiers, touches and the mouse position carry over between frames; the deltas, the down and up
// sets and the text last for one.
struct State {
    std::vector<InputEvent> queued;
    std::vector<InputEvent> current;
    // -1 matches no frame count, so the first Sync in a frame takes the queue.
    int64_t frame = -1;
    Vector2 mouse;
    Vector2 mouseDelta;
    Vector2 scroll;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    std::vector<Touch> touches;
    std::set<int32_t> held, down, up;
    uint32_t modifiers = ModNone;
    std::string text;
    bool textInput = false;
    Kit::Subscription hook;  // takes the input at FrameStage::Input
};

State& S() {
    static State state;
    return state;
}

void Apply(State& s, const InputEvent& e) {
    const bool mouse = e.pointer == PointerKind::Mouse;
    const bool validButton = e.button >= 0 && e.button < 3;
    auto touch = [&]() -> Touch* {
        for (Touch& t : s.touches)
            if (t.id == e.pointerId) return &t;
        return nullptr;
    };
    switch (e.type) {
        case InputEventType::PointerDown:
            if (mouse) {
                // Summed over the frame: moves from x 0 to 3 and then to 5 give 3 + 2 = 5.
                s.mouseDelta = s.mouseDelta + (e.position - s.mouse);
                s.mouse = e.position;
                // A press and release in one frame leave buttons false but both buttonsDown and
                // buttonsUp true, so a quick click is not lost.
                if (validButton) s.buttons[e.button] = s.buttonsDown[e.button] = true;
            } else if (Touch* t = touch()) {
                // The id may still be listed, for instance when a finger lifts and lands again
                // within one frame; its entry is reused so that ids stay unique.
                t->position = e.position;
                t->phase = TouchPhase::Began;
            } else {
                s.touches.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
            }
            break;
        case InputEventType::PointerMove:
            if (mouse) {
                s.mouseDelta = s.mouseDelta + (e.position - s.mouse);
                s.mouse = e.position;
            } else if (Touch* t = touch()) {
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                // A touch that began this frame keeps Began even if it also moves, so readers see
                // the start.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel:
            if (mouse) {
                s.mouseDelta = s.mouseDelta + (e.position - s.mouse);
                s.mouse = e.position;
                if (validButton) {
                    s.buttons[e.button] = false;
                    s.buttonsUp[e.button] = true;
                }
            } else if (Touch* t = touch()) {
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                // The entry stays listed for the rest of this frame so that its end can be read;
                // the next Sync that takes input removes it.
                t->phase = e.type == InputEventType::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        case InputEventType::Wheel:
            s.scroll = s.scroll + e.delta;
            break;
        case InputEventType::KeyDown:
            s.modifiers = e.modifiers;
            // Auto-repeat is not a new press, so it leaves down alone; held takes the key either
            // way.
            if (!e.repeat) s.down.insert(static_cast<int32_t>(e.key));
            s.held.insert(static_cast<int32_t>(e.key));
            break;
        case InputEventType::KeyUp:
            s.modifiers = e.modifiers;
            s.held.erase(static_cast<int32_t>(e.key));
            s.up.insert(static_cast<int32_t>(e.key));
            break;
        case InputEventType::Text:
            s.text += e.text;
            break;
    }
}

// Makes the input fed so far the current frame's, once per frame.
State& Sync() {
    State& s = S();
    const int64_t frame = Time::FrameCount();
    // Already taken this frame, or outside a frame: the last snapshot stands and the queue keeps
    // waiting.
    if (s.frame == frame || !App::InFrame()) return s;
    s.frame = frame;
    s.current = std::move(s.queued);
    s.queued.clear();
    s.mouseDelta = {};
    s.scroll = {};
    std::fill(std::begin(s.buttonsDown), std::end(s.buttonsDown), false);
    std::fill(std::begin(s.buttonsUp), std::end(s.buttonsUp), false);
    s.down.clear();
    s.up.clear();
    s.text.clear();
    // Must come before the new events are applied, or touches that end in this frame would vanish
    // unread.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    for (const InputEvent& e : s.current) Apply(s, e);
    return s;
}

}  // namespace

void Input::Feed(InputEvent event) {
    State& s = S();
    // The hook makes frames take their input even if no getter is called. It is checked at each
    // feed because Reset replaces the State that holds it.
    if (!s.hook.Active()) s.hook = FrameHooks::At(FrameStage::Input).Subscribe([] { Sync(); });
    s.queued.push_back(std::move(event));
    Redraw::Request();  // input arrived
}

void Input::FeedMouse(InputEventType type, Vector2 position, int button) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.button = button;
    Feed(std::move(e));
}

void Input::FeedTouch(InputEventType type, int32_t id, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.pointer = PointerKind::Touch;
    e.pointerId = id;
    e.position = position;
    Feed(std::move(e));
}

void Input::FeedKey(Key key, bool down, uint32_t modifiers) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    e.modifiers = modifiers;
    Feed(std::move(e));
}

void Input::FeedText(std::string text) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = std::move(text);
    Feed(std::move(e));
}

void Input::FeedWheel(Vector2 delta) {
    InputEvent e;
    e.type = InputEventType::Wheel;
    e.delta = delta;
    Feed(std::move(e));
}

// The span points into State and holds only until a later frame takes its input.
std::span<const InputEvent> Input::Events() { return Sync().current; }
Vector2 Input::MousePosition() { return Sync().mouse; }
Vector2 Input::MouseDelta() { return Sync().mouseDelta; }
// The range test comes first, so a bad index gives false without reading the array.
bool Input::MouseButton(int button) { return button >= 0 && button < 3 && Sync().buttons[button]; }
bool Input::MouseButtonDown(int button) { return button >= 0 && button < 3 && Sync().buttonsDown[button]; }
bool Input::MouseButtonUp(int button) { return button >= 0 && button < 3 && Sync().buttonsUp[button]; }
Vector2 Input::ScrollDelta() { return Sync().scroll; }
const std::vector<Touch>& Input::Touches() { return Sync().touches; }
int Input::TouchCount() { return static_cast<int>(Sync().touches.size()); }
bool Input::KeyHeld(Key key) { return Sync().held.contains(static_cast<int32_t>(key)); }
bool Input::KeyDown(Key key) { return Sync().down.contains(static_cast<int32_t>(key)); }
bool Input::KeyUp(Key key) { return Sync().up.contains(static_cast<int32_t>(key)); }
uint32_t Input::HeldModifiers() { return Sync().modifiers; }
const std::string& Input::TextTyped() { return Sync().text; }

// A flag that Sync does not touch; it lasts until StopTextInput or Reset.
void Input::StartTextInput() { S().textInput = true; }
void Input::StopTextInput() { S().textInput = false; }
bool Input::TextInputActive() { return S().textInput; }

void Input::Reset() { S() = State{}; }

}  // namespace Kit::Device

KIT_STATIC_RESET(Kit::Device::Input::Reset);

#pragma once
// UI events. An event travels from the panel's root down to its target (trickle-down), reaches
// the target, then climbs back to the root (bubble-up). Handlers register for one phase.

#include <cstdint>
#include <string>

#include "kit/ui/Geometry.h"

namespace Kit::UI {

class Element;
class Panel;

enum class EventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    PointerEnter,
    PointerLeave,
    Click,
    Wheel,
    KeyDown,
    KeyUp,
    FocusIn,
    FocusOut,
    GeometryChanged,
    AttachToPanel,
    DetachFromPanel,
    PointerCaptureOut,
    ChangeBool,
    ChangeString,
    ChangeFloat,
    Submit,
    Count
};

enum class PropagationPhase : uint8_t { None, TrickleDown, AtTarget, BubbleUp };
// Where a handler listens: while the event goes down (before the target) or up (target and after).
enum class TrickleDown : uint8_t { No, Yes };

enum class PointerType : uint8_t { Mouse, Touch };

// Key codes (the values most keyboards' layers agree on; letters are their lower-case ASCII).
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    A = 97,
    C = 99,
    V = 118,
    X = 120,
    Z = 122,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281
};

enum Modifiers : uint8_t { ModNone = 0, ModShift = 1, ModControl = 2, ModAlt = 4, ModCommand = 8 };

class EventBase {
public:
    explicit EventBase(EventType type, bool bubbles = true, bool tricklesDown = true)
        : type_(type), bubbles_(bubbles), tricklesDown_(tricklesDown) {}
    virtual ~EventBase() = default;

    EventType Type() const { return type_; }
    Element* Target() const { return target_; }
    Element* CurrentTarget() const { return currentTarget_; }
    PropagationPhase Phase() const { return phase_; }
    bool Bubbles() const { return bubbles_; }
    bool TricklesDown() const { return tricklesDown_; }

    // Stops the event after the handlers of the current element.
    void StopPropagation() { propagationStopped_ = true; }
    // Stops the event now: no further handler, on this element or any other, sees it.
    void StopImmediatePropagation() { propagationStopped_ = immediateStopped_ = true; }
    // Keeps the controls' own reaction (a button's click, a field's typing) from happening.
    void PreventDefault() { defaultPrevented_ = true; }
    bool IsPropagationStopped() const { return propagationStopped_; }
    bool IsImmediatePropagationStopped() const { return immediateStopped_; }
    bool IsDefaultPrevented() const { return defaultPrevented_; }

private:
    friend class Element;
    friend class Panel;
    friend class EventDispatch;
    EventType type_;
    bool bubbles_, tricklesDown_;
    bool propagationStopped_ = false, immediateStopped_ = false, defaultPrevented_ = false;
    Element* target_ = nullptr;
    Element* currentTarget_ = nullptr;
    PropagationPhase phase_ = PropagationPhase::None;
};

template <EventType T>
class TypedEvent : public EventBase {
public:
    static constexpr EventType kType = T;
    explicit TypedEvent(bool bubbles = true, bool trickles = true) : EventBase(T, bubbles, trickles) {}
};

// Pointer events carry positions in panel coordinates; LocalPosition() is in the current target's.
template <EventType T>
class PointerEventOf : public TypedEvent<T> {
public:
    using TypedEvent<T>::TypedEvent;
    int32_t pointerId = 0;
    PointerType pointerType = PointerType::Mouse;
    int button = 0;  // 0 left (or touch), 1 right, 2 middle
    Vec2 position;   // panel space
    Vec2 deltaPosition;
    int clickCount = 0;
    uint8_t modifiers = ModNone;
    bool IsMouse() const { return pointerType == PointerType::Mouse; }
    Vec2 LocalPosition() const;
};

using PointerDownEvent = PointerEventOf<EventType::PointerDown>;
using PointerMoveEvent = PointerEventOf<EventType::PointerMove>;
using PointerUpEvent = PointerEventOf<EventType::PointerUp>;
using PointerCancelEvent = PointerEventOf<EventType::PointerCancel>;
using PointerEnterEvent = PointerEventOf<EventType::PointerEnter>;
using PointerLeaveEvent = PointerEventOf<EventType::PointerLeave>;
using ClickEvent = PointerEventOf<EventType::Click>;

class WheelEvent : public PointerEventOf<EventType::Wheel> {
public:
    Vec2 delta;  // lines scrolled; positive y scrolls content up (towards the end)
};

template <EventType T>
class KeyEventOf : public TypedEvent<T> {
public:
    KeyCode keyCode = KeyCode::None;
    char32_t character = 0;  // a typed character, or 0 for a key without one
    uint8_t modifiers = ModNone;
    bool Ctrl() const { return (modifiers & (ModControl | ModCommand)) != 0; }
    bool Shift() const { return (modifiers & ModShift) != 0; }
};
using KeyDownEvent = KeyEventOf<EventType::KeyDown>;
using KeyUpEvent = KeyEventOf<EventType::KeyUp>;

template <EventType T>
class FocusEventOf : public TypedEvent<T> {
public:
    Element* relatedTarget = nullptr;  // the element losing (for in) or gaining (for out) the focus
};
using FocusInEvent = FocusEventOf<EventType::FocusIn>;
using FocusOutEvent = FocusEventOf<EventType::FocusOut>;

class GeometryChangedEvent : public TypedEvent<EventType::GeometryChanged> {
public:
    GeometryChangedEvent() : TypedEvent(false, false) {}
    RectF oldRect, newRect;
};

class AttachToPanelEvent : public TypedEvent<EventType::AttachToPanel> {
public:
    AttachToPanelEvent() : TypedEvent(false, false) {}
    Panel* panel = nullptr;
};
class DetachFromPanelEvent : public TypedEvent<EventType::DetachFromPanel> {
public:
    DetachFromPanelEvent() : TypedEvent(false, false) {}
    Panel* panel = nullptr;
};

class PointerCaptureOutEvent : public TypedEvent<EventType::PointerCaptureOut> {
public:
    PointerCaptureOutEvent() : TypedEvent(false, false) {}
    int32_t pointerId = 0;
};

template <EventType T, typename V>
class ChangeEventOf : public TypedEvent<T> {
public:
    V previousValue{};
    V newValue{};
};
using ChangeEventBool = ChangeEventOf<EventType::ChangeBool, bool>;
using ChangeEventString = ChangeEventOf<EventType::ChangeString, std::string>;
using ChangeEventFloat = ChangeEventOf<EventType::ChangeFloat, float>;

// Enter in a single-line text field.
class SubmitEvent : public TypedEvent<EventType::Submit> {};

}  // namespace Kit::UI

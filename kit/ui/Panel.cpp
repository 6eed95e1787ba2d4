/*
 * Runs trees of elements laid over the screen. A panel turns changed styles into transitions,
 * layout and geometry events, and turns pointer and key input into events sent along the path from
 * its root to a target. The static half lists the live panels, converts window pixels to panel
 * units and routes input from the highest sort order down. Constructing a panel installs the frame
 * hooks that run the scheduler and the updates. Both halves share one state object: screen size,
 * the panel that took each press, animating elements and reused buffers. Handlers can change the
 * tree during a dispatch, so event paths, geometry lists and presses hold weak references.
 */
#include "kit/ui/Panel.h"

// Index: Panel (settings and scale; update; picking; dispatch; focus and capture; input);
// Panels (registry, routing, frame hooks).

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/core/FrameHooks.h"
#include "kit/core/Redraw.h"
#include "kit/core/StaticResets.h"
#include "kit/ui/FlexLayout.h"
#include "kit/ui/StyleEngine.h"
#include "kit/ui/TextField.h"

namespace Kit::UI {

namespace {

// Sets who pointed, with what and where (panel space) on a pointer event.
template <EventType T>
void SetPointer(PointerEventOf<T>& ev, int32_t pointerId, PointerType type, Vec2 pos) {
    ev.pointerId = pointerId;
    ev.pointerType = type;
    ev.position = pos;
}

// One instance, reached through P(), serves all panels. The panel pointers can be plain because a
// panel adds itself in its constructor and removes itself in its destructor.
struct PanelsState {
    // Kept in order of registration; Panels::All sorts a copy.
    std::vector<Panel*> panels;
    Vec2 screen{1280, 720};
    // The panel that took each pointer's press, so the release goes there even when the pointer
    // has since moved off it.
    std::map<int32_t, Kit::Weak<Panel>> downPanel;
    // Non-empty means the hooks are installed, which is what InstallFrameHooks tests.
    std::vector<Kit::Subscription> hooks;
    // Lives on between frames: the elements with a running transition, across all panels.
    std::vector<Kit::Weak<Element>> scratchAnimating;
    std::vector<Kit::Weak<Element>> scratchStarted;
    // Set by Unregister and taken by ConsumeVisualChange, since a destroyed panel can no longer
    // report that the picture changed.
    bool panelRemoved = false;
    // The focused fields and whether their carets showed in the last drawn frame.
    std::vector<std::pair<Kit::Weak<Element>, bool>> carets;
    std::vector<std::pair<Kit::Weak<Element>, bool>> scratchCarets;
    // The walk and the changed boxes of RaiseGeometryEvents, lent to one call at a time.
    std::vector<Element*> scratchGeometryWalk;
    // The rectangle is the box before the change, which becomes the event's oldRect.
    std::vector<std::pair<Kit::Weak<Element>, RectF>> scratchGeometryChanged;
    // The paths of the events being dispatched, innermost dispatch last.
    std::vector<Kit::Weak<Element>> scratchPaths;
};

// The state is made on the first call, so a panel built during static initialization finds it
// ready.
PanelsState& P() {
    static PanelsState state;
    return state;
}

// The events a disabled element does not hear. PointerCancel, PointerLeave and the focus events
// are left out, so a control disabled in the middle of a press still learns that it ended.
bool IsInputEvent(EventType t) {
    switch (t) {
        case EventType::PointerDown:
        case EventType::PointerMove:
        case EventType::PointerUp:
        case EventType::Click:
        case EventType::Wheel:
        case EventType::KeyDown:
        case EventType::KeyUp:
            return true;
        default:
            return false;
    }
}

// The root element of a panel is a plain element that lets the pointer through.
class PanelRoot : public Element {
public:
    // Otherwise a press on an empty part of the panel would hit the root, and panels below would
    // not be offered it.
    PanelRoot() { SetPickingMode(PickingMode::Ignore); }
    std::string_view TypeName() const override { return "PanelRoot"; }
};

}  // namespace

// ---- EventDispatch: invokes the handlers of one element for one phase ----------------------

class EventDispatch {
public:
    // The two flags choose which handlers run: on the way down only trickle handlers, on the way
    // up only the others, and at the target both, in list order.
    static void Invoke(Element& e, EventBase& ev, PropagationPhase phase, bool trickleHandlers,
                       bool bubbleHandlers) {
        if (!e.HasCallbacks(ev.Type())) return;
        // Only this element is passed over; the event goes on along its path.
        if (IsInputEvent(ev.Type()) && !e.EnabledInHierarchy()) return;
        ev.currentTarget_ = &e;
        ev.phase_ = phase;
        Kit::Weak<Element> alive(&e);
        // A handler may add or remove callbacks here, so the loop runs over a copy. One added now
        // first runs for the next event, and one removed now still runs for this one.
        const auto snapshot = e.callbacks_;
        for (const auto& c : snapshot) {
            if (c.type != ev.Type()) continue;
            const bool trickle = c.trickle == TrickleDown::Yes;
            if ((trickle && !trickleHandlers) || (!trickle && !bubbleHandlers)) continue;
            c.fn(ev);
            // Plain stopped propagation lets the element's other handlers finish, as Dispatch
            // tests that between elements. If the handler destroyed the element, the loop ends
            // without touching it again.
            if (ev.IsImmediatePropagationStopped() || !alive) break;
        }
    }
};

template <EventType T>
Vec2 PointerEventOf<T>::LocalPosition() const {
    // Each handler on the path gets the point relative to its own element. After the dispatch
    // there is no current target, so the event's target is used instead.
    const Element* t = this->CurrentTarget() ? this->CurrentTarget() : this->Target();
    return t ? t->WorldToLocal(position) : position;
}
// The body above is visible only in this source file, so a pointer event type needs its
// instantiation here or calls to its LocalPosition from elsewhere fail to link.
template class PointerEventOf<EventType::PointerDown>;
template class PointerEventOf<EventType::PointerMove>;
template class PointerEventOf<EventType::PointerUp>;
template class PointerEventOf<EventType::PointerCancel>;
template class PointerEventOf<EventType::PointerEnter>;
template class PointerEventOf<EventType::PointerLeave>;
template class PointerEventOf<EventType::Click>;
template class PointerEventOf<EventType::Wheel>;

// ---- Panel: settings and scale -------------------------------------------------------------

Panel::Panel() : root_(std::make_unique<PanelRoot>()) {
    // Starts from the size last set for all panels, so a panel made after a resize does not wait
    // for the next one.
    screen_ = P().screen;
    Panels::Register(this);
    Panels::InstallFrameHooks();  // a panel's schedulers and updates run with the frame loop
    root_->AttachRecursive(this);
    root_->Style().position = Position::Absolute;
}

Panel::~Panel() {
    Panels::Unregister(this);
    // The tree is detached while the panel's members still exist, because ElementDetached works on
    // the focus, capture and press records.
    root_->DetachRecursive();
    root_.reset();
}

void Panel::SetSettings(const PanelSettings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    RequestUpdate();
    // Set apart from the update request because some settings, such as the sort order, change the
    // picture without changing any layout.
    visualChanged_ = true;
}

void Panel::SetScreenSize(float widthPx, float heightPx) {
    if (screen_ == Vec2{widthPx, heightPx}) return;
    screen_ = {widthPx, heightPx};
    RequestUpdate();
    visualChanged_ = true;
}

// Mixes the two ratios as logarithms, so opposite changes cancel. With a 1920x1080 reference, a
// 3840x1080 screen gives logW 1 and logH 0: match 0 scales by 2, match 1 by 1, and match 0.5 by
// about 1.41. At match 0.5 a screen twice as wide and half as tall scales by 1.
float Panel::Scale() const {
    if (settings_.scaleMode == PanelScaleMode::ConstantPixelSize)
        return settings_.scale > 0 ? settings_.scale : 1.0f;
    const Vec2 ref = settings_.referenceResolution;
    // The logarithm needs positive ratios, and Size divides by the result, so unusable sizes count
    // as scale 1.
    if (ref.x <= 0 || ref.y <= 0 || screen_.x <= 0 || screen_.y <= 0) return 1.0f;
    const float logW = std::log2(screen_.x / ref.x);
    const float logH = std::log2(screen_.y / ref.y);
    const float match = std::clamp(settings_.match, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

// A 3840x1080 screen at scale 2 is 1920x540 panel units.
Vec2 Panel::Size() const {
    const float s = Scale();
    return {screen_.x / s, screen_.y / s};
}

Vec2 Panel::ScreenToPanel(Vec2 p) const { return p * (1.0f / Scale()); }
Vec2 Panel::PanelToScreen(Vec2 p) const { return p * Scale(); }

// ---- Panel: update --------------------------------------------------------------------------

bool Panel::NeedsUpdate() const {
    // A running transition keeps this true from frame to frame. The last layout size starts at -1,
    // so a new panel counts as changed. A change deep in the tree counts only when it reaches the
    // root's flags or requests an update.
    return updateRequested_ || transitionsRunning_ || (root_->dirty_ != 0) || Size() != lastLayoutSize_;
}

void Panel::Update() {
    stats_ = {};
    // Geometry handlers may change styles or layout again, and further passes settle that within
    // the same frame. The limit of four stops handlers that keep undoing each other; style work
    // still left stays in the root's flags for the next frame.
    for (int pass = 0; pass < 4; ++pass) {
        // Cleared before the work, so a request made by a handler during this pass survives until
        // the test at its end.
        updateRequested_ = false;
        const Vec2 size = Size();
        // The order matters: resolving styles can start transitions, transitions can change values
        // that layout reads, and layout then sees the outcome of both.
        if (root_->dirty_ & (Element::DirtyStyle | Element::DirtySubtreeStyle | Element::DirtyChildStyle))
            ResolveStyles();
        RunTransitions();
        const bool sizeChanged = size != lastLayoutSize_;
        if (sizeChanged || root_->node_->dirty) {
            lastLayoutSize_ = size;
            RunLayout();
            RaiseGeometryEvents();
        }
        // A request alone does not repeat the pass; there must also be dirty styles or a dirty
        // layout for it to work on.
        const bool again = updateRequested_ &&
                           ((root_->dirty_ &
                             (Element::DirtyStyle | Element::DirtySubtreeStyle | Element::DirtyChildStyle)) ||
                            root_->node_->dirty);
        if (!again) break;
    }
    updateRequested_ = false;
}

void Panel::ResolveStyles() {
    std::vector<Kit::Weak<Element>>& started = P().scratchStarted;
    started.clear();
    StyleEngine::Resolve(*root_, stats_, started);
    // Adds only elements not yet in the shared list, since one listed twice would be advanced
    // twice per update.
    for (auto& w : started) {
        bool listed = false;
        for (const auto& existing : P().scratchAnimating) listed |= existing.Get() == w.Get();
        if (!listed) P().scratchAnimating.push_back(w);
    }
}

void Panel::RunTransitions() {
    // The shared list holds elements of every panel; each panel advances its own.
    auto& list = P().scratchAnimating;
    if (list.empty()) {
        transitionsRunning_ = false;
        return;
    }
    // Read once, so all of this panel's transitions advance to the same moment.
    const double now = Scheduler::NowMs();
    bool any = false;
    for (auto& w : list) {
        Element* e = w.Get();
        // Elements of another panel, or of none at the moment, keep their place in the list.
        if (!e || e->GetPanel() != this) continue;
        const bool running = StyleEngine::Advance(*e, now);
        visualChanged_ = true;
        if (!running) {
            // Only emptied here, because erasing would disturb the running loop. The sweep below
            // removes these entries together with those of destroyed elements.
            w.Reset();
        } else {
            any = true;
        }
    }
    std::erase_if(list, [](const Kit::Weak<Element>& w) { return w.Expired(); });
    transitionsRunning_ = any;
}

void Panel::RunLayout() {
    const Vec2 size = Size();
    // Pins the root to the panel's origin; the size passed on is in panel units, not pixels.
    root_->node_->rect.x = root_->node_->rect.y = 0;
    FlexLayout::Run(*root_, size.x, size.y, stats_);
    visualChanged_ = true;
}

// Works in two steps: the walk collects the changed boxes and calls no handlers, then the events
// go out. A handler may add or destroy elements, which would invalidate the plain pointers on the
// walk's stack.
void Panel::RaiseGeometryEvents() {
    // Taken out while in use: a handler that updates a panel again gets fresh ones.
    std::vector<Element*> stack = std::move(P().scratchGeometryWalk);
    std::vector<std::pair<Kit::Weak<Element>, RectF>> changed = std::move(P().scratchGeometryChanged);
    stack.clear();
    changed.clear();
    stack.push_back(root_.get());
    while (!stack.empty()) {
        Element* e = stack.back();
        stack.pop_back();
        if (!(e->Layout() == e->lastReportedLayout_)) {
            // The old box is saved before the next line overwrites it. The reported box moves on
            // even when nobody listens, so a handler added later hears only of later changes.
            if (e->HasCallbacks(EventType::GeometryChanged)) changed.emplace_back(e, e->lastReportedLayout_);
            e->lastReportedLayout_ = e->Layout();
            e->MarkDrawChanged();
        }
        for (const auto& c : e->children_) stack.push_back(c.get());
    }
    for (auto& [w, old] : changed) {
        Element* e = w.Get();
        // An earlier handler may have destroyed this element or moved it out of the panel.
        if (!e || e->GetPanel() != this) continue;
        GeometryChangedEvent ev;
        ev.oldRect = old;
        // Read now and not during the walk, so the event carries the current box if an earlier
        // handler ran the layout again.
        ev.newRect = e->Layout();
        Dispatch(ev, e);
    }
    // Emptied before it goes back, so only the capacity is kept and no old references.
    changed.clear();
    P().scratchGeometryWalk = std::move(stack);
    P().scratchGeometryChanged = std::move(changed);
}

// Reading clears the flag, so a second reader in the same frame would be told that nothing
// changed.
bool Panel::ConsumeVisualChange() {
    const bool changed = visualChanged_;
    visualChanged_ = false;
    return changed;
}

// ---- Panel: picking ---------------------------------------------------------------------------

namespace {

// Takes the point in the parent's space and brings it into the element's own on the way down.
// Children are asked before the element, last one first, so the topmost hit wins. The right and
// bottom edges are excluded: for an untransformed box at x 100 and 30 wide, point 130 becomes
// local 30 and misses, while a neighbour starting at 130 gets local 0 and is hit.
Element* PickIn(Element& e, Vec2 parentPoint) {
    const ComputedStyle& s = e.Resolved();
    if (s.display == Display::None) return nullptr;
    const Vec2 local = e.LocalTransform().Inverse().Apply(parentPoint);
    const RectF& r = e.Layout();
    const bool inside = local.x >= 0 && local.y >= 0 && local.x < r.width && local.y < r.height;
    // Clipped children cannot be hit outside the box, so the whole subtree is skipped. Without
    // clipping, a child that sticks out of its parent can still be hit.
    if (s.overflow == Overflow::Hidden && !inside) return nullptr;
    const auto& kids = e.HierarchyChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Element* hit = PickIn(**it, local)) return hit;
    // Picking mode and visibility rule out only this element. Its children have already been
    // tried, which is how elements under the ignoring root are found.
    if (inside && e.Picking() == PickingMode::Position && s.visibility == Visibility::Visible) return &e;
    return nullptr;
}

}  // namespace

Element* Panel::Pick(Vec2 panelPos) { return PickIn(*root_, panelPos); }

bool Panel::HasPointerOver(Vec2 pos) { return Pick(pos) != nullptr; }

// ---- Panel: dispatch -------------------------------------------------------------------------

void Panel::Dispatch(EventBase& ev, Element* target) {
    if (!target) return;
    ev.target_ = target;
    // The path (root first, target last) sits at the end of a shared list that keeps its room; a
    // handler's own dispatch stacks its path above this one and takes it off again, so the list is
    // read by index, never through a reference kept across a handler.
    std::vector<Kit::Weak<Element>>& paths = P().scratchPaths;
    // Where this dispatch's path begins. If an outer dispatch holds three entries, one nested in
    // it starts at 3, and the erase at the end cuts the list back to 3.
    const size_t base = paths.size();
    // Fixed before any handler runs, so moving elements about does not change who hears the event.
    // Elements destroyed on the way read as null and are skipped.
    for (Element* e = target; e; e = e->parent_) paths.emplace_back(e);
    std::reverse(paths.begin() + static_cast<std::ptrdiff_t>(base), paths.end());
    const size_t n = paths.size() - base;
    const auto at = [&paths, base](size_t i) { return paths[base + i].Get(); };
    if (ev.TricklesDown()) {
        // Stops one short of the target. For a path of three, this visits 0 and 1, the target
        // phase takes 2, and bubbling visits 1 and then 0.
        for (size_t i = 0; i + 1 < n && !ev.IsPropagationStopped(); ++i)
            if (Element* e = at(i)) EventDispatch::Invoke(*e, ev, PropagationPhase::TrickleDown, true, false);
    }
    if (!ev.IsPropagationStopped())
        if (Element* e = at(n - 1)) EventDispatch::Invoke(*e, ev, PropagationPhase::AtTarget, true, true);
    if (ev.Bubbles()) {
        // The test comes before the decrement, so index 0 is still visited and a path holding only
        // the target runs no step.
        for (size_t i = n - 1; i-- > 0 && !ev.IsPropagationStopped();)
            if (Element* e = at(i)) EventDispatch::Invoke(*e, ev, PropagationPhase::BubbleUp, false, true);
    }
    paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(base), paths.end());
    // The event outlives the dispatch, and callers still read its flags, so it must not go on
    // naming an element as current.
    ev.currentTarget_ = nullptr;
    ev.phase_ = PropagationPhase::None;
}

// ---- Panel: focus and capture -----------------------------------------------------------------

void Panel::SetFocus(Element* element) {
    Element* old = focused_.Get();
    if (old == element) return;
    // Changed before any event goes out, so a focus-out handler already sees the new element as
    // focused.
    focused_ = element;
    if (old) {
        old->SetPseudoFlag(PseudoFocus, false);
        FocusOutEvent out;
        out.relatedTarget = element;
        Dispatch(out, old);
    }
    // The focus-out handler may have moved the focus again or destroyed the new element. Either
    // way this no longer matches, and the focus-in is left out.
    if (element && focused_.Get() == element) {
        element->SetPseudoFlag(PseudoFocus, true);
        FocusInEvent in;
        in.relatedTarget = old;
        Dispatch(in, element);
    }
}

Element* Panel::CapturingElement(int32_t pointerId) const {
    auto it = captures_.find(pointerId);
    // A capturing element that was destroyed reads as null, so input falls back to picking.
    return it == captures_.end() ? nullptr : it->second.Get();
}

void Panel::CapturePointer(int32_t pointerId, Element* element) {
    Element* old = CapturingElement(pointerId);
    if (old == element) return;
    // The new owner is recorded before the old one is told, so the old one's handler sees who
    // holds the pointer now.
    captures_[pointerId] = element;
    if (old) {
        PointerCaptureOutEvent ev;
        ev.pointerId = pointerId;
        Dispatch(ev, old);
    }
}

void Panel::ReleasePointer(int32_t pointerId, Element* element) {
    auto it = captures_.find(pointerId);
    // A null element releases whoever holds the pointer. A given element releases only its own
    // capture, so it cannot end one that another element has since taken over.
    if (it == captures_.end() || (element && it->second.Get() != element)) return;
    Element* old = it->second.Get();
    // Erased before the event, so the handler finds the pointer free and may capture it anew.
    captures_.erase(it);
    if (old) {
        PointerCaptureOutEvent ev;
        ev.pointerId = pointerId;
        Dispatch(ev, old);
    }
}

// Works silently: no focus-out, capture-out or leave event is sent for what is dropped here.
void Panel::ElementDetached(Element* element) {
    // A detached element keeps neither focus nor capture nor hover.
    if (focused_.Get() == element) {
        element->SetPseudoFlag(PseudoFocus, false);
        focused_.Reset();
    }
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (it->second.Get() == element || it->second.Expired())
            it = captures_.erase(it);
        else
            ++it;
    }
    // The entries stay but become empty, so a later release finds no pressed element and makes no
    // click.
    for (auto* map : {&pressed_, &hovered_, &active_})
        for (auto& [id, w] : *map)
            if (w.Get() == element) w.Reset();
}

// ---- Panel: input ----------------------------------------------------------------------------

void Panel::UpdateHover(Vec2 pos, int32_t pointerId, PointerType type) {
    // Only a mouse hovers. Any other pointer type counts as being over nothing, which ends a hover
    // already recorded for its id.
    Element* now = type == PointerType::Mouse ? Pick(pos) : nullptr;
    Element* old = hovered_[pointerId].Get();
    if (now == old) return;
    hovered_[pointerId] = now;
    // The hover flag covers an element and its ancestors. Moving from A to B, both inside C,
    // clears A, leaves C alone and then sets B.
    for (Element* e = old; e; e = e->parent_)
        if (!now || (e != now && !e->IsAncestorOf(now))) e->SetPseudoFlag(PseudoHover, false);
    for (Element* e = now; e; e = e->parent_) e->SetPseudoFlag(PseudoHover, true);
    if (old) {
        PointerLeaveEvent leave;
        SetPointer(leave, pointerId, type, pos);
        Dispatch(leave, old);
    }
    if (now) {
        PointerEnterEvent enter;
        SetPointer(enter, pointerId, type, pos);
        Dispatch(enter, now);
    }
}

void Panel::EndPress(int32_t pointerId) {
    pressed_.erase(pointerId);
    if (Element* a = active_[pointerId].Get())
        for (Element* e = a; e; e = e->parent_) e->SetPseudoFlag(PseudoActive, false);
    active_.erase(pointerId);
}

bool Panel::PointerDown(Vec2 pos, int32_t pointerId, PointerType type, int button) {
    // A capture goes before picking, so the capturing element gets the press wherever it lands.
    Element* target = CapturingElement(pointerId);
    if (!target) target = Pick(pos);
    if (!target) return false;
    Kit::Weak<Element> weak(target);
    pressed_[pointerId] = target;
    active_[pointerId] = target;
    for (Element* e = target; e; e = e->parent_) e->SetPseudoFlag(PseudoActive, true);
    // Focus follows the press: the nearest focusable element, or none.
    Element* focusTarget = target;
    while (focusTarget && !(focusTarget->Focusable() && focusTarget->EnabledInHierarchy()))
        focusTarget = focusTarget->parent_;
    SetFocus(focusTarget);
    // Moving the focus runs handlers that may destroy the target. The press still counts as used,
    // so it is not offered to panels below.
    if (!weak) return true;
    PointerDownEvent ev;
    SetPointer(ev, pointerId, type, pos);
    ev.button = button;
    ev.clickCount = 1;
    Dispatch(ev, weak.Get());
    return true;
}

bool Panel::PointerMove(Vec2 pos, int32_t pointerId, PointerType type) {
    // Hover follows what lies under the pointer even during a capture. It runs first, so a capture
    // made by an enter or leave handler already applies to this move.
    UpdateHover(pos, pointerId, type);
    Element* target = CapturingElement(pointerId);
    if (!target) target = Pick(pos);
    if (!target) return false;
    PointerMoveEvent ev;
    SetPointer(ev, pointerId, type, pos);
    Dispatch(ev, target);
    return true;
}

bool Panel::PointerUp(Vec2 pos, int32_t pointerId, PointerType type, int button) {
    Element* captured = CapturingElement(pointerId);
    Element* picked = Pick(pos);
    Element* target = captured ? captured : picked;
    // Copied before EndPress erases the record, because the click is decided only after the
    // release handlers have run.
    Kit::Weak<Element> pressed = pressed_[pointerId];
    EndPress(pointerId);
    Kit::Weak<Element> pickedWeak(picked);
    if (target) {
        PointerUpEvent ev;
        SetPointer(ev, pointerId, type, pos);
        ev.button = button;
        Dispatch(ev, target);
    }
    // A click is a press and release over the same element.
    Element* p = pressed.Get();
    Element* over = pickedWeak.Get();
    // A pointer that another element took over (a scroll view's drag) makes no click.
    const bool takenOver = captured && captured != p && !(p && p->IsAncestorOf(captured));
    // Releasing over a descendant counts, so a press on a button released over its label clicks
    // the button. The reverse, pressed on the label and released on the button outside it, does
    // not.
    if (p && over && !takenOver && (over == p || p->IsAncestorOf(over)) && p->GetPanel() == this) {
        ClickEvent click;
        SetPointer(click, pointerId, type, pos);
        click.button = button;
        click.clickCount = 1;
        Dispatch(click, p);
    }
    // A capture ends with the release even if its owner never lets go. It comes after the click,
    // so click handlers still find the capture in place.
    if (CapturingElement(pointerId)) ReleasePointer(pointerId, nullptr);
    if (type == PointerType::Touch) UpdateHover(pos, pointerId, type);
    return target != nullptr || p != nullptr;
}

void Panel::PointerCancel(int32_t pointerId) {
    Element* target = CapturingElement(pointerId);
    // Read before EndPress erases the press. Without a capture, the element that was pressed hears
    // of the cancel.
    if (!target) target = pressed_[pointerId].Get();
    EndPress(pointerId);
    if (target) {
        PointerCancelEvent ev;
        ev.pointerId = pointerId;
        Dispatch(ev, target);
    }
    if (CapturingElement(pointerId)) ReleasePointer(pointerId, nullptr);
}

bool Panel::Wheel(Vec2 pos, Vec2 delta) {
    Element* target = Pick(pos);
    if (!target) return false;
    WheelEvent ev;
    ev.position = pos;
    ev.delta = delta;
    Dispatch(ev, target);
    return true;
}

bool Panel::KeyDown(KeyCode key, char32_t character, uint8_t modifiers) {
    Element* target = focused_.Get();
    KeyDownEvent ev;
    ev.keyCode = key;
    ev.character = character;
    ev.modifiers = modifiers;
    // With nothing focused the key goes to the root, so handlers there can serve the whole panel.
    // The result is still false, as no focused element took it.
    Dispatch(ev, target ? target : root_.get());
    // Tab that nobody used moves the focus through the focusable elements in tree order.
    if (key == KeyCode::Tab && !ev.IsPropagationStopped() && !ev.IsDefaultPrevented())
        FocusNext(modifiers & ModShift);
    return target != nullptr;
}

// Lists the focusable elements depth first, parents before children, and steps from the focused
// one. Children are pushed in reverse so the first comes off the stack first.
void Panel::FocusNext(bool backwards) {
    std::vector<Element*> order;
    std::vector<Element*> stack{root_.get()};
    while (!stack.empty()) {
        Element* e = stack.back();
        stack.pop_back();
        // A hidden or disabled element takes its whole subtree out of the order, while an
        // invisible one below leaves out only itself.
        if (!e->IsDisplayed() || !e->EnabledInHierarchy()) continue;
        if (e->Focusable() && e->Resolved().visibility == Visibility::Visible) order.push_back(e);
        const auto& kids = e->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), focused_.Get());
    size_t next = 0;
    // With no focus, or a focused element outside the order, the walk enters at the first element,
    // or at the last when going backwards.
    if (at == order.end())
        next = backwards ? order.size() - 1 : 0;
    else {
        const auto i = static_cast<size_t>(at - order.begin());
        // Wraps at both ends. The size is added before subtracting because the index is unsigned:
        // of three elements, going back from 0 gives (0 + 3 - 1) % 3 = 2.
        next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    }
    SetFocus(order[next]);
}

bool Panel::KeyUp(KeyCode key, uint8_t modifiers) {
    Element* target = focused_.Get();
    KeyUpEvent ev;
    ev.keyCode = key;
    ev.modifiers = modifiers;
    Dispatch(ev, target ? target : root_.get());
    return target != nullptr;
}

bool Panel::TypeText(std::string_view s) {
    bool used = false;
    for (size_t i = 0; i < s.size();) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative against
        // the lead-byte limits below.
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < s.size() + 0) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                 (s[i + 3] & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            // Example: the bytes E2 82 AC give 2 << 12, 2 << 6 and 0x2C, which together make
            // 0x20AC, the euro sign.
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        }
        i += len;
        // The focus is looked up anew for each character, so if a handler moves it, the rest of
        // the text goes to the newly focused element.
        used |= KeyDown(KeyCode::None, cp);
    }
    return used;
}

// ---- Panels -------------------------------------------------------------------------------------

void Panels::Register(Panel* panel) { P().panels.push_back(panel); }

void Panels::Unregister(Panel* panel) {
    std::erase(P().panels, panel);
    P().panelRemoved = true;
}

std::vector<Panel*> Panels::All() {
    std::vector<Panel*> all;
    All(all);
    return all;
}

void Panels::All(std::vector<Panel*>& out) {
    out.clear();
    // By sort order, stably (an insertion sort: there are only ever a few, and it needs no buffer).
    for (Panel* panel : P().panels) {
        // Moves back only past strictly higher orders, so equal ones stay in order of
        // registration. Panels registered with orders 0, 5, 0 come out as first, third, second.
        auto at = out.end();
        while (at != out.begin() && (*(at - 1))->Settings().sortOrder > panel->Settings().sortOrder) --at;
        out.insert(at, panel);
    }
}

void Panels::SetScreenSize(float w, float h) {
    P().screen = {w, h};
    for (Panel* p : P().panels) p->SetScreenSize(w, h);
}

Vec2 Panels::ScreenSize() { return P().screen; }

void Panels::UpdateAll() {
    // A buffer kept for the frame loop's calls; a nested call (from an update's callback) makes its own.
    static std::vector<Panel*> kept;
    static bool updating = false;
    std::vector<Panel*> own;
    // Refilling the kept buffer in a nested call would invalidate the iterators of the outer loop.
    std::vector<Panel*>& panels = updating ? own : kept;
    const bool outer = !updating;
    updating = true;
    // Clears the flag on every way out, exceptions included, and only for the outermost call.
    struct Done {
        bool outer;
        ~Done() {
            if (outer) updating = false;
        }
    } done{outer};
    All(panels);
    for (Panel* p : panels)
        if (p->NeedsUpdate()) p->Update();
}

bool Panels::PointerDown(Vec2 screenPx, int32_t pointerId, PointerType type, int button) {
    Kit::Redraw::Request();  // input arrived
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Panel* p = *it;
        if (p->PointerDown(p->ScreenToPanel(screenPx), pointerId, type, button)) {
            P().downPanel[pointerId] = p;
            return true;
        }
    }
    // Nobody took the press, so an older entry must not draw the coming release to its panel.
    P().downPanel.erase(pointerId);
    return false;
}

bool Panels::PointerMove(Vec2 screenPx, int32_t pointerId, PointerType type) {
    Kit::Redraw::Request();  // input arrived
    auto all = All();
    // A panel holding the capture gets the move alone, and hover in the other panels stays as it
    // was.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->CapturingElement(pointerId))
            return (*it)->PointerMove((*it)->ScreenToPanel(screenPx), pointerId, type);
    bool used = false;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Panel* p = *it;
        const Vec2 pos = p->ScreenToPanel(screenPx);
        // Once a panel has used the move, those below get a point far outside their content, so
        // their hover ends and only the topmost hit shows one.
        if (!used)
            used = p->PointerMove(pos, pointerId, type);
        else
            p->UpdateHover({-1e9f, -1e9f}, pointerId, type);
    }
    return used;
}

bool Panels::PointerUp(Vec2 screenPx, int32_t pointerId, PointerType type, int button) {
    Kit::Redraw::Request();  // input arrived
    Panel* down = nullptr;
    if (auto it = P().downPanel.find(pointerId); it != P().downPanel.end()) down = it->second.Get();
    P().downPanel.erase(pointerId);
    // The panel of the press gets the release wherever it happens. If that panel was destroyed,
    // the release is offered from the top down like other input.
    if (down) return down->PointerUp(down->ScreenToPanel(screenPx), pointerId, type, button);
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->PointerUp((*it)->ScreenToPanel(screenPx), pointerId, type, button)) return true;
    return false;
}

void Panels::PointerCancel(int32_t pointerId) {
    Kit::Redraw::Request();  // input arrived
    // Goes to all panels, since each keeps its own record of presses and captures for the pointer.
    for (Panel* p : All()) p->PointerCancel(pointerId);
    P().downPanel.erase(pointerId);
}

bool Panels::Wheel(Vec2 screenPx, Vec2 delta) {
    Kit::Redraw::Request();  // input arrived
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Wheel((*it)->ScreenToPanel(screenPx), delta)) return true;
    return false;
}

bool Panels::KeyDown(KeyCode key, char32_t character, uint8_t modifiers) {
    Kit::Redraw::Request();  // input arrived
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->FocusedElement()) return (*it)->KeyDown(key, character, modifiers);
    // Without a focus anywhere, the top panel's root hears the key, but the caller is told that it
    // went unused.
    if (!all.empty()) all.back()->KeyDown(key, character, modifiers);
    return false;
}

bool Panels::TypeText(std::string_view utf8) {
    Kit::Redraw::Request();  // input arrived
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->FocusedElement()) return (*it)->TypeText(utf8);
    return false;
}

bool Panels::IsPointerOverUi(Vec2 screenPx) { return Pick(screenPx) != nullptr; }

Element* Panels::Pick(Vec2 screenPx) {
    const auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Element* hit = (*it)->Pick((*it)->ScreenToPanel(screenPx))) return hit;
    return nullptr;
}

bool Panels::ConsumeVisualChange() {
    PanelsState& s = P();
    bool changed = std::exchange(s.panelRemoved, false);
    auto& carets = s.scratchCarets;
    carets.clear();
    for (Panel* p : s.panels) {
        // Joined with |= so each panel's flag is read and cleared. Stopping at the first change
        // would leave flags set and cause another redraw later.
        changed |= p->NeedsUpdate();
        changed |= p->ConsumeVisualChange();
        if (auto* field = dynamic_cast<TextField*>(p->FocusedElement()))
            carets.emplace_back(field, field->CaretVisible());
    }
    // The sizes are compared first because std::equal reads as many entries from the second list
    // as the first one has.
    const bool caretsChanged =
        carets.size() != s.carets.size() ||
        !std::equal(carets.begin(), carets.end(), s.carets.begin(), [](const auto& a, const auto& b) {
            return a.first.Get() == b.first.Get() && a.second == b.second;
        });
    if (caretsChanged) {
        changed = true;
        std::swap(s.carets, carets);
    }
    return changed;
}

double Panels::MsUntilDue() {
    double ms = Scheduler::MsUntilDue();
    for (Panel* p : P().panels) {
        // Also covers running transitions, which NeedsUpdate includes.
        if (p->NeedsUpdate()) return 0;
        if (auto* field = dynamic_cast<TextField*>(p->FocusedElement()))
            ms = std::min(ms, field->MsUntilCaretBlink());
    }
    return ms;
}

void Panels::InstallFrameHooks() {
    if (!P().hooks.empty()) return;
    P().hooks.push_back(Kit::FrameHooks::At(Kit::FrameStage::Schedulers).Subscribe([] {
        // Scheduled items run first, so what they change is laid out in the same stage.
        Scheduler::Update();
        UpdateAll();
    }));
    // Picks up what changed since the Schedulers stage; panels with nothing pending are skipped.
    P().hooks.push_back(Kit::FrameHooks::At(Kit::FrameStage::LateUpdate).Subscribe([] { UpdateAll(); }));
}

// The panel list is left alone, as live panels remove themselves when destroyed. With the hooks
// cleared, the next panel constructed installs them again.
void Panels::Reset() {
    P().hooks.clear();
    P().screen = {1280, 720};
    P().downPanel.clear();
    P().scratchAnimating.clear();
    P().panelRemoved = false;
    P().carets.clear();
    P().scratchCarets.clear();
}

KIT_STATIC_RESET(Kit::UI::Panels::Reset);

}  // namespace Kit::UI

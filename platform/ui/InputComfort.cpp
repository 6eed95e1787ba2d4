/*
 * Handles Enter, touch drags and the on-screen keyboard for a screen through listeners on its root
 * element. Install makes one State for a root, and its listeners share it: pointer events fill the
 * drag records that the click listener reads, and focus events pick the field that a repeating job
 * keeps above the keyboard. The actions for Enter live in separate tables keyed by root or field,
 * so OnSubmit and OnEnter can be called before or after Install. The input listeners run on the
 * way down, so root acts ahead of the controls inside it.
 */
#include "platform/ui/InputComfort.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kit/core/StaticResets.h"
#include "kit/core/Time.h"
#include "kit/core/Weak.h"
#include "kit/device/Screen.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/ScrollView.h"

namespace Korvessa::UI {

using namespace Kit::UI;

namespace {

// The listeners on root share ownership of this, while it points back at root only weakly, so the
// two don't keep each other alive.
struct State {
    Kit::Weak<Element> root;
    std::map<int32_t, Vec2> down;
    // Pointers that have moved past the threshold since their last press. An id stays here after
    // release, because the click comes later and must still find it.
    std::set<int32_t> dragged;
    Kit::Weak<TextField> focused;
    float shift = 0;
    bool following = false;
    double lastRun = 0;
    ScheduledItem job;
};

struct Tables {
    // Weakly keyed: an entry whose key is gone is dead and dropped on the next write.
    std::vector<std::pair<Kit::Weak<Element>, std::shared_ptr<State>>> installed;
    std::vector<std::pair<Kit::Weak<Element>, InputComfort::SubmitAction>> submits;
    std::vector<std::pair<Kit::Weak<TextField>, std::function<void()>>> ownEnter;
};

Tables& T() {
    static Tables tables;
    return tables;
}

template <typename V>
void Prune(V& table) {
    std::erase_if(table, [](const auto& entry) { return !entry.first.Get(); });
}

// The pointer returned leads into the vector, so it holds only until an entry is added or erased.
template <typename V, typename K>
auto Lookup(V& table, const K* key) -> decltype(&table.front().second) {
    for (auto& entry : table)
        if (entry.first.Get() == key) return &entry.second;
    return nullptr;
}

TextField* FieldOf(Element* e) { return Query::Closest<TextField>(e); }

bool IsEnter(const KeyDownEvent& ev) {
    return ev.keyCode == KeyCode::Return || ev.keyCode == KeyCode::KeypadEnter || ev.character == 10 ||
           ev.character == 13;
}

void Enter(Element* root, TextField* field) {
    if (auto* own = Lookup(T().ownEnter, field); own && *own) {
        // Copied before anything runs: Blur or the action itself may register a new action, which
        // would replace or move the one being called.
        auto action = *own;
        field->Blur();
        action();
        return;
    }
    Element* scope = root;
    for (Element* e = field->HierarchyParent(); e && e != root; e = e->HierarchyParent())
        if (e->HasClass("dlg")) {
            scope = e;
            break;
        }
    std::vector<TextField*> fields;
    Query::Walk(*scope, [&](Element& e) {
        auto* f = dynamic_cast<TextField*>(&e);
        if (f && f->EnabledInHierarchy() && f->Resolved().display != Display::None &&
            f->WorldBound().height > 0)
            fields.push_back(f);
    });
    // Writing k + 1 < size keeps an empty list from underflowing. The last field, or one that the
    // filter left out, finds no match and falls through to the blur.
    for (size_t k = 0; k + 1 < fields.size(); ++k)
        if (fields[k] == field) {
            fields[k + 1]->Focus();
            return;
        }
    field->Blur();
    // A dialog's last field is only blurred; the submit action belongs to the screen's own form.
    if (scope == root)
        if (auto* submit = Lookup(T().submits, root); submit && *submit) {
            auto action = *submit;
            action(field);
        }
}

void FollowStep(const std::shared_ptr<State>& s) {
    Element* root = s->root.Get();
    if (!root) return;
    const double now = Kit::Time::UnscaledTime();
    float dt = static_cast<float>(now - s->lastRun);
    dt = dt < 0 ? 0 : (dt > 0.1f ? 0.1f : dt);
    s->lastRun = now;
    const float h = root->Layout().height;
    float target = 0;
    TextField* field = s->focused.Get();
    if (field && field->GetPanel() && h > 0) {
        const auto [top, bottom] = InputComfort::KeyboardCover();
        const float ty = root->Resolved().translate.y.Resolve(h);
        if (bottom > 0) {
            const float margin = std::fmax(0.015f * h, 8.0f);
            const RectF bound = field->WorldBound();
            // WorldBound already includes the current slide, so subtracting ty gives the field's
            // place at rest; otherwise the target would chase its own movement. With h 800, bottom
            // 0.4 and a resting lower edge at 600, margin is 12, need 612 and visible 480, which
            // gives a target of 132.
            const float need = margin + (bound.YMax() - ty);
            const float visible = h * (1 - bottom);
            if (need > visible) {
                target = need - visible;
                // Caps the slide so that the field's top edge stays a margin below the screen's
                // top, and then so that root never rises by more than the keyboard's height.
                target = std::fmin(target, (bound.YMin() - ty) - h * top - margin);
                target = std::fmin(target, h * bottom);
            }
            if (target < 0) target = 0;
        }
    }
    float next = target;
    // Eases by elapsed time, not by frame count: at dt 0.016 a step covers about 20 % of the gap.
    // Inside half a unit it lands on the target exactly, which lets the shift reach 0 and the job
    // stop.
    if (std::abs(target - s->shift) >= 0.5f) next = s->shift + (target - s->shift) * (1 - std::exp(-14 * dt));
    if (next != s->shift) {
        s->shift = next;
        root->Style().translate = Translate{Length::Px(0), Length::Px(-next)};
    }
    // With a field still focused the job keeps running even at shift 0, because the keyboard may
    // open later.
    if (!s->focused.Get() && s->shift <= 0) {
        s->following = false;
        s->job.Pause();
    }
}

void StartFollowing(const std::shared_ptr<State>& s) {
    if (s->following) return;
    Element* root = s->root.Get();
    if (!root) return;
    s->following = true;
    s->lastRun = Kit::Time::UnscaledTime();
    if (!s->job) {
        // Weak, since the state itself holds the job.
        std::weak_ptr<State> weak = s;
        s->job = root->Schedule([weak] {
            if (auto state = weak.lock()) FollowStep(state);
        });
        s->job.Every(16);
    } else {
        s->job.Resume();
    }
}

}  // namespace

float InputComfort::DragThreshold(const Element& root) {
    return std::fmax(0.018f * root.Layout().height, 10.0f);
}

std::pair<float, float> InputComfort::KeyboardCover() {
    const int h = Kit::Device::Screen::Height();
    if (!Kit::Device::Screen::KeyboardVisible() || h <= 0) return {0.0f, 0.0f};
    float b = Kit::Device::Screen::KeyboardArea().height / static_cast<float>(h);
    b = b < 0 ? 0 : (b > 0.85f ? 0.85f : b);
    return {0.0f, b};
}

void InputComfort::Install(Element* root) {
    if (!root || IsInstalled(root)) return;
    Prune(T().installed);
    auto s = std::make_shared<State>();
    s->root = root;
    T().installed.emplace_back(root, s);

    root->RegisterCallback<PointerDownEvent>(
        [s](PointerDownEvent& ev) {
            s->down[ev.pointerId] = ev.position;
            s->dragged.erase(ev.pointerId);
        },
        TrickleDown::Yes);
    root->RegisterCallback<PointerMoveEvent>(
        [s](PointerMoveEvent& ev) {
            Element* r = s->root.Get();
            if (!r || ev.IsMouse() || s->dragged.count(ev.pointerId)) return;
            auto it = s->down.find(ev.pointerId);
            if (it == s->down.end()) return;
            const float dx = ev.position.x - it->second.x, dy = ev.position.y - it->second.y;
            if (std::sqrt(dx * dx + dy * dy) < DragThreshold(*r)) return;
            s->dragged.insert(ev.pointerId);
            Kit::UI::Panel* panel = r->GetPanel();
            if (!panel) return;
            Element* captured = panel->CapturingElement(ev.pointerId);
            // Taking the capture away from the control is what frees the scroll view above it to
            // follow the finger; a ScrollView that already holds the pointer keeps it.
            if (captured && !dynamic_cast<ScrollView*>(captured) &&
                Query::Closest<ScrollView>(captured->HierarchyParent()))
                captured->ReleasePointer(ev.pointerId);
        },
        TrickleDown::Yes);
    root->RegisterCallback<ClickEvent>(
        [s](ClickEvent& ev) {
            if (s->dragged.count(ev.pointerId)) {
                ev.StopImmediatePropagation();
                ev.PreventDefault();
            }
        },
        TrickleDown::Yes);
    root->RegisterCallback<PointerUpEvent>([s](PointerUpEvent& ev) { s->down.erase(ev.pointerId); },
                                           TrickleDown::Yes);
    root->RegisterCallback<KeyDownEvent>(
        [s](KeyDownEvent& ev) {
            if (!IsEnter(ev)) return;
            TextField* field = FieldOf(ev.Target());
            Element* r = s->root.Get();
            // Leaving before the event is stopped lets a multiline field take Enter as a line
            // break.
            if (!field || field->Multiline() || !r) return;
            ev.StopPropagation();
            ev.PreventDefault();
            // One press can arrive twice, once with a key code and once as a character alone. Both
            // are consumed, but only the first kind acts, or focus would skip a field.
            if (ev.keyCode != KeyCode::None) Enter(r, field);
        },
        TrickleDown::Yes);
    root->RegisterCallback<FocusInEvent>(
        [s](FocusInEvent& ev) {
            if (!Kit::Device::Screen::Handheld()) return;
            if (TextField* field = FieldOf(ev.Target())) {
                s->focused = field;
                StartFollowing(s);
            }
        },
        TrickleDown::Yes);
    root->RegisterCallback<FocusOutEvent>(
        [s](FocusOutEvent& ev) {
            TextField* focused = s->focused.Get();
            // Only the tracked field may clear this, so a late focus-out from the previous field
            // can't drop the new one.
            if (focused && FieldOf(ev.Target()) == focused) s->focused = nullptr;
        },
        TrickleDown::Yes);
    root->RegisterCallback<DetachFromPanelEvent>([s](DetachFromPanelEvent&) {
        Element* r = s->root.Get();
        std::erase_if(T().submits,
                      [r](const auto& entry) { return !entry.first.Get() || entry.first.Get() == r; });
    });
}

// The null test guards Lookup, where a dead weak key also reads as null and would match.
bool InputComfort::IsInstalled(const Element* root) { return root && Lookup(T().installed, root) != nullptr; }

void InputComfort::OnSubmit(Element* root, SubmitAction submit) {
    if (!root) return;
    Prune(T().submits);
    if (auto* existing = Lookup(T().submits, root)) {
        *existing = std::move(submit);
        return;
    }
    T().submits.emplace_back(root, std::move(submit));
}

void InputComfort::OnEnter(TextField* field, std::function<void()> submit) {
    if (!field) return;
    Prune(T().ownEnter);
    if (auto* existing = Lookup(T().ownEnter, field)) {
        *existing = std::move(submit);
        return;
    }
    T().ownEnter.emplace_back(field, std::move(submit));
}

float InputComfort::Shift(const Element* root) {
    auto* s = Lookup(T().installed, root);
    return s ? (*s)->shift : 0.0f;
}

void InputComfort::Reset() {
    T().installed.clear();
    T().submits.clear();
    T().ownEnter.clear();
}

KIT_STATIC_RESET(Korvessa::UI::InputComfort::Reset);

}  // namespace Korvessa::UI

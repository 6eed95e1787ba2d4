/*
 * Keeps the element tree, in which each element owns its children and mirrors their order in a
 * linked list of layout nodes. Changes to the tree, names, classes, states or styles compute
 * nothing at once: they set dirty flags on the element, flag its ancestors and ask the panel for
 * an update. Joining or leaving a panel runs through the whole subtree with events on the way.
 * Events go through the panel when there is one and otherwise reach only the element itself.
 * Elements without a panel still collect flags, and attaching marks them afresh.
 */
#include "kit/ui/Element.h"

#include <algorithm>
#include <stdexcept>

#include "kit/ui/Atom.h"
#include "kit/ui/Panel.h"
#include "kit/ui/StyleEngine.h"
#include "kit/ui/StyleSheet.h"

namespace Kit::UI {

Element::Element() : node_(LayoutNode::Make(this)) {}

Element::~Element() {
    // Children go first, so that each one's detachment sees its parent still alive (and no layout
    // walks into their released nodes meanwhile).
    node_->firstChild = nullptr;
    while (!children_.empty()) children_.pop_back();
    // An element taken out through RemoveFromHierarchy has no panel by now; one destroyed in place
    // still has, and the panel must not keep a pointer to it.
    if (panel_) panel_->ElementDetached(this);
}

// ---- tree ---------------------------------------------------------------------------------

int Element::ChildCount() { return static_cast<int>(ContentContainer()->children_.size()); }

// Indices here and in Insert count the children of ContentContainer, which may be another element;
// HierarchyInsert and HierarchyIndex count the direct children of the real parent.
Element* Element::ChildAt(int index) {
    auto& kids = ContentContainer()->children_;
    if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
    return kids[static_cast<size_t>(index)].get();
}

int Element::IndexOf(const Element* child) {
    auto& kids = ContentContainer()->children_;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == child) return static_cast<int>(i);
    return -1;
}

int Element::HierarchyIndex() const {
    if (!parent_) return -1;
    const auto& kids = parent_->children_;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == this) return static_cast<int>(i);
    return -1;
}

Element* Element::Insert(int index, std::unique_ptr<Element> child) {
    return ContentContainer()->HierarchyInsert(index, std::move(child));
}

// Takes ownership of the child; an index below 0 or past the end appends. The checks come before
// the first change, so a throw leaves this element's children as they were.
Element* Element::HierarchyInsert(int index, std::unique_ptr<Element> child) {
    if (!child) throw std::invalid_argument("Element: cannot add a null child");
    if (child.get() == this || child->IsAncestorOf(this))
        throw std::invalid_argument("Element: cannot add an element to itself or its descendant");
    Element* raw = child.get();
    if (raw->parent_) throw std::logic_error("Element: the child still has a parent; use Reparent");
    const int count = static_cast<int>(children_.size());
    if (index < 0 || index > count) index = count;
    children_.insert(children_.begin() + index, std::move(child));
    LayoutNode* node = raw->node_.get();
    const size_t at = static_cast<size_t>(index);
    // Keeps the node list in step with children_: X inserted at 1 in [A, B] points to B, and A
    // points to X. At 0 the parent's firstChild is set instead.
    node->next = at + 1 < children_.size() ? children_[at + 1]->node_.get() : nullptr;
    (at > 0 ? children_[at - 1]->node_->next : node_->firstChild) = node;
    raw->parent_ = this;
    raw->MarkSubtreeStyleDirty();
    MarkLayoutDirty();
    MarkDrawChanged();
    // Comes last because attaching runs callbacks, which then find the child fully linked.
    if (panel_ != raw->panel_) raw->SetPanelRecursive(panel_);
    return raw;
}

Element* Element::InsertBefore(Element* sibling, std::unique_ptr<Element> child) {
    if (!sibling || !sibling->parent_) throw std::invalid_argument("Element: the sibling has no parent");
    return sibling->parent_->HierarchyInsert(sibling->HierarchyIndex(), std::move(child));
}

Element* Element::InsertAfter(Element* sibling, std::unique_ptr<Element> child) {
    if (!sibling || !sibling->parent_) throw std::invalid_argument("Element: the sibling has no parent");
    return sibling->parent_->HierarchyInsert(sibling->HierarchyIndex() + 1, std::move(child));
}

std::unique_ptr<Element> Element::RemoveFromHierarchy() {
    if (!parent_) return nullptr;
    Element* parent = parent_;
    auto& kids = parent->children_;
    // The search always succeeds, since an element with a parent is in that parent's list. The
    // link that led to this node is then passed on to the next one.
    auto it = std::find_if(kids.begin(), kids.end(), [this](const auto& c) { return c.get() == this; });
    (it != kids.begin() ? (*(it - 1))->node_->next : parent->node_->firstChild) = node_->next;
    node_->next = nullptr;
    // Ownership moves out before the erase; erasing the filled slot would destroy this element in
    // the middle of its own method.
    std::unique_ptr<Element> self = std::move(*it);
    kids.erase(it);
    parent_ = nullptr;
    parent->MarkLayoutDirty();
    parent->MarkDrawChanged();
    // parent_ is already null, so detach callbacks see an element without a parent, still kept
    // alive by self.
    if (panel_) SetPanelRecursive(nullptr);
    return self;
}

// The pointer each removal returns is dropped, which destroys the child, but only after its
// subtree has been detached from the panel with the usual events.
void Element::Clear() {
    Element* content = ContentContainer();
    while (!content->children_.empty()) content->children_.back()->RemoveFromHierarchy();
}

void Element::BringToFront() {
    if (!parent_) return;
    Element* parent = parent_;
    if (parent->children_.back().get() == this) return;
    // The move is a real removal and insertion, so on a panel the whole subtree is detached and
    // attached again. The parent was saved beforehand because removal clears parent_.
    parent->HierarchyInsert(-1, RemoveFromHierarchy());
}

void Element::SendToBack() {
    if (!parent_) return;
    Element* parent = parent_;
    if (parent->children_.front().get() == this) return;
    parent->HierarchyInsert(0, RemoveFromHierarchy());
}

// The index counts after the removal: in [A, B, C], moving A to index 2 of the same parent gives
// [B, C, A].
void Element::Reparent(Element* newParent, int index) {
    if (!newParent) throw std::invalid_argument("Element: cannot reparent to null");
    std::unique_ptr<Element> self = RemoveFromHierarchy();
    if (!self) throw std::logic_error("Element: only an element with a parent can be reparented");
    newParent->Insert(index, std::move(self));
}

// An element is not its own ancestor here, so callers that care about that case test it
// separately.
bool Element::IsAncestorOf(const Element* other) const {
    for (const Element* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Element::SetPanelRecursive(Panel* panel) {
    if (panel_ == panel) return;
    if (panel_) DetachRecursive();
    if (panel) AttachRecursive(panel);
}

void Element::DetachRecursive() {
    // Leaves first, the reverse of attaching.
    for (auto& c : children_)
        if (c->panel_) c->DetachRecursive();
    Panel* old = panel_;
    DetachFromPanelEvent ev;
    ev.panel = old;
    SendEvent(ev);
    OnDetachFromPanel();
    // panel_ is still set up to this point, so the event above travels through the old panel and
    // callbacks can still reach it.
    old->ElementDetached(this);
    panel_ = nullptr;
}

void Element::AttachRecursive(Panel* panel) {
    panel_ = panel;
    // Its parent may have restyled while it was away: its style is worked out afresh.
    styledParent_ = nullptr;
    dirty_ |= DirtyStyle;
    // Needed although insertion has marked the element too: one that was already dirty before it
    // got this parent skips the walk up, and its new ancestors would miss the flag.
    MarkAncestorsFlag(DirtyChildStyle);
    node_->dirty |= LayoutNode::Dirty;
    node_->cache.valid = false;
    for (Element* p = parent_; p && !(p->node_->dirty & LayoutNode::ChildDirty); p = p->parent_)
        p->node_->dirty |= LayoutNode::ChildDirty;
    panel->RequestUpdate();
    OnAttachToPanel();
    AttachToPanelEvent ev;
    ev.panel = panel;
    SendEvent(ev);
    // A child added by one of the callbacks above is already on the panel, since panel_ was set
    // first; the test keeps it from being attached twice.
    for (auto& c : children_)
        if (c->panel_ != panel) c->AttachRecursive(panel);
}

// ---- identity ------------------------------------------------------------------------------

void Element::SetName(std::string name) {
    name_ = std::move(name);
    nameAtom_ = Intern(name_);
    MarkSubtreeStyleDirty();
}

uint32_t Element::TypeAtom() const {
    // Looked up on first use, not in the constructor, where the virtual TypeName would still give
    // the base type's name. The result is kept, so an early call from a base constructor would fix
    // the wrong one.
    if (!typeAtom_) typeAtom_ = Intern(TypeName());
    return typeAtom_;
}

bool Element::HasClass(std::string_view cls) const {
    // FindAtom instead of Intern, so that asking about an unknown class does not grow the pool.
    const uint32_t atom = FindAtom(cls);
    if (!atom) return false;
    return std::find(classAtoms_.begin(), classAtoms_.end(), atom) != classAtoms_.end();
}

void Element::AddClass(std::string_view cls) {
    if (cls.empty() || HasClass(cls)) return;
    // classes_ and classAtoms_ run in parallel: entry i of both is the same class, so every change
    // must touch both.
    classes_.emplace_back(cls);
    classAtoms_.push_back(Intern(cls));
    ClassesChanged();
}

void Element::RemoveClass(std::string_view cls) {
    const uint32_t atom = FindAtom(cls);
    auto it = std::find(classAtoms_.begin(), classAtoms_.end(), atom);
    if (!atom || it == classAtoms_.end()) return;
    // The position is taken before the erase, which makes the iterator unusable.
    const auto i = it - classAtoms_.begin();
    classAtoms_.erase(it);
    classes_.erase(classes_.begin() + i);
    ClassesChanged();
}

void Element::ToggleClass(std::string_view cls) { EnableClass(cls, !HasClass(cls)); }

void Element::EnableClass(std::string_view cls, bool on) {
    if (on)
        AddClass(cls);
    else
        RemoveClass(cls);
}

void Element::ClearClasses() {
    if (classes_.empty()) return;
    classes_.clear();
    classAtoms_.clear();
    ClassesChanged();
}

void Element::ClassesChanged() { MarkSubtreeStyleDirty(); }

// ---- state ---------------------------------------------------------------------------------

bool Element::EnabledInHierarchy() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->enabled_) return false;
    return true;
}

void Element::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SetPseudoFlag(PseudoDisabled, !enabled);
    MarkSubtreeStyleDirty();  // :disabled of descendants follows the hierarchy
    if (!enabled && panel_) {
        // Focus may not stay in a disabled branch, so it is dropped when it lies on this element
        // or anywhere below it.
        Element* focused = panel_->FocusedElement();
        if (focused && (focused == this || IsAncestorOf(focused))) panel_->SetFocus(nullptr);
    }
}

void Element::Focus() {
    if (panel_ && focusable_ && EnabledInHierarchy()) panel_->SetFocus(this);
}

void Element::Blur() {
    if (panel_ && panel_->FocusedElement() == this) panel_->SetFocus(nullptr);
}

bool Element::HasFocus() const { return panel_ && panel_->FocusedElement() == this; }

// pseudo_ holds only the element's own flags. Disabling an ancestor writes nothing into its
// descendants, so the inherited state is worked out at each call.
uint8_t Element::PseudoStates() const {
    uint8_t states = pseudo_;
    if (!EnabledInHierarchy()) states |= PseudoDisabled;
    if (Checked()) states |= PseudoChecked;
    return states;
}

void Element::SetPseudoFlag(uint8_t flag, bool on) {
    const uint8_t before = pseudo_;
    pseudo_ = on ? (pseudo_ | flag) : (pseudo_ & ~flag);
    // A flag that no selector uses cannot change a style, so the subtree is spared the restyling.
    if (before != pseudo_ && StyleSheet::AnySelectorUses(flag)) MarkSubtreeStyleDirty();
}

// ---- style ---------------------------------------------------------------------------------

StyleDeclarations& Element::Style() {
    inlineTouched_ = true;
    // The mark is set at the call, not at the write: a caller that keeps the reference and changes
    // it later must call Style again for the change to be noticed.
    MarkStyleDirty();
    return inline_;
}

void Element::AddStyleSheet(std::shared_ptr<const StyleSheet> sheet) {
    if (!sheet) return;
    for (const auto& s : sheets_)
        if (s == sheet) return;
    sheets_.push_back(std::move(sheet));
    MarkSubtreeStyleDirty();
}

void Element::RemoveStyleSheet(const StyleSheet* sheet) {
    std::erase_if(sheets_, [sheet](const auto& s) { return s.get() == sheet; });
    MarkSubtreeStyleDirty();
}

void Element::MarkAncestorsFlag(uint8_t flag) {
    for (Element* p = parent_; p; p = p->parent_) {
        // Stopping early relies on a rule: where an element has the flag, its ancestors have it
        // too. Code that clears flags must not clear one above and leave it set below.
        if ((p->dirty_ & flag) == flag) break;
        p->dirty_ |= flag;
    }
    if (panel_) panel_->RequestUpdate();
}

void Element::MarkDrawChanged() {
    // Every ancestor, with no early stop: a branch that is not drawn (hidden, off a panel) is
    // never visited to clear a flag, so a count that only grows stays right wherever it is read.
    for (Element* e = this; e; e = e->parent_) ++e->drawVersion_;
}

void Element::MarkStyleDirty() {
    if (!(dirty_ & DirtyStyle)) {
        dirty_ |= DirtyStyle;
        MarkAncestorsFlag(DirtyChildStyle);
    } else if (panel_) {
        // The flags are already up, so no walk is needed, but the panel is still asked for an
        // update.
        panel_->RequestUpdate();
    }
}

void Element::MarkSubtreeStyleDirty() {
    // Both flags must be present to skip the work; an element with only DirtyStyle set still needs
    // the subtree flag added.
    if ((dirty_ & (DirtyStyle | DirtySubtreeStyle)) != (DirtyStyle | DirtySubtreeStyle)) {
        dirty_ |= DirtyStyle | DirtySubtreeStyle;
        MarkAncestorsFlag(DirtyChildStyle);
    } else if (panel_) {
        panel_->RequestUpdate();
    }
}

void Element::MarkLayoutDirty() {
    LayoutNode& node = *node_;
    node.cache.valid = false;
    node.measured = -1;  // asked again at the next layout
    // A node already dirty has flagged its ancestors before, so the walk is skipped.
    if (!(node.dirty & LayoutNode::Dirty)) {
        node.dirty |= LayoutNode::Dirty;
        for (Element* p = parent_; p; p = p->parent_) {
            LayoutNode& up = *p->node_;
            // Cleared before the test below, so the first ancestor already flagged loses its
            // cached result as well.
            up.cache.valid = false;
            if (up.dirty & LayoutNode::ChildDirty) break;
            up.dirty |= LayoutNode::ChildDirty;
        }
    }
    if (panel_) panel_->RequestUpdate();
}

// ---- layout --------------------------------------------------------------------------------

RectF Element::ContentRect() const {
    const ComputedStyle& s = shown_;
    const float w = node_->rect.width, h = node_->rect.height;
    const float l = s.borderLeftWidth + s.paddingLeft.Resolve(w);
    // Top and bottom padding resolve against the width too, not the height.
    const float t = s.borderTopWidth + s.paddingTop.Resolve(w);
    const float r = s.borderRightWidth + s.paddingRight.Resolve(w);
    const float b = s.borderBottomWidth + s.paddingBottom.Resolve(w);
    // Clamped because borders and padding can exceed the box: width 10 with borders of 6 on both
    // sides would leave -2 and gives 0.
    return {l, t, std::max(0.0f, w - l - r), std::max(0.0f, h - t - b)};
}

Affine2 Element::LocalTransform() const {
    const ComputedStyle& s = shown_;
    Affine2 m = Affine2::Translation(node_->rect.x, node_->rect.y);
    const bool hasTransform = s.translate.x.value != 0 || s.translate.y.value != 0 || s.rotate != 0 ||
                              s.scale.x != 1 || s.scale.y != 1;
    if (!hasTransform) return m;
    const float ox = s.transformOrigin.x.Resolve(node_->rect.width);
    const float oy = s.transformOrigin.y.Resolve(node_->rect.height);
    const float tx = s.translate.x.Resolve(node_->rect.width);
    const float ty = s.translate.y.Resolve(node_->rect.height);
    // Read from right to left: the origin moves to zero, then come scale, rotation, the way back
    // with the translation, and the layout position. With width 100, origin 50 and scale 2, the
    // left edge goes from 0 to -50, -100 and back to -50, and the right edge ends at 150.
    return m * Affine2::Translation(tx + ox, ty + oy) * Affine2::Rotation(s.rotate) *
           Affine2::Scale(s.scale.x, s.scale.y) * Affine2::Translation(-ox, -oy);
}

Affine2 Element::WorldTransform() const {
    Affine2 m = LocalTransform();
    // Each parent goes on the left, so the element's own transform applies first and the root's
    // last.
    for (const Element* p = parent_; p; p = p->parent_) m = p->LocalTransform() * m;
    return m;
}

RectF Element::WorldBound() const {
    return WorldTransform().MapRect({0, 0, node_->rect.width, node_->rect.height});
}

Vec2 Element::Measure(float, MeasureMode, float, MeasureMode) { return {}; }

// ---- events --------------------------------------------------------------------------------

CallbackId Element::AddCallback(EventType type, TrickleDown trickle, std::function<void(EventBase&)> fn) {
    // One counter serves all elements, so an id handed to the wrong element removes nothing there.
    // Numbers start at 1.
    static CallbackId next = 1;
    const CallbackId id = next++;
    callbacks_.push_back({id, type, trickle, std::move(fn)});
    // One bit per event type lets HasCallbacks answer without a search; the type's value must stay
    // below 64, the width of the mask.
    callbackTypes_ |= uint64_t{1} << static_cast<unsigned>(type);
    return id;
}

void Element::UnregisterCallback(CallbackId id) {
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
    // Rebuilt from what is left instead of clearing one bit, since another callback may listen for
    // the same type.
    callbackTypes_ = 0;
    for (const Callback& c : callbacks_) callbackTypes_ |= uint64_t{1} << static_cast<unsigned>(c.type);
}

bool Element::HasCallbacks(EventType type) const {
    return (callbackTypes_ >> static_cast<unsigned>(type)) & 1u;
}

void Element::SendEvent(EventBase& event) {
    if (panel_) {
        panel_->Dispatch(event, this);
        return;
    }
    // Off a panel only the element itself hears it.
    event.target_ = event.currentTarget_ = this;
    event.phase_ = PropagationPhase::AtTarget;
    if (!HasCallbacks(event.Type())) return;
    // A copy, because a handler may add or remove callbacks while the loop runs. One removed
    // midway still hears this event, and one added waits for the next.
    const auto snapshot = callbacks_;
    for (const Callback& c : snapshot) {
        if (c.type != event.Type()) continue;
        c.fn(event);
        if (event.IsImmediatePropagationStopped()) break;
    }
}

void Element::CapturePointer(int32_t pointerId) {
    if (panel_) panel_->CapturePointer(pointerId, this);
}

void Element::ReleasePointer(int32_t pointerId) {
    if (panel_) panel_->ReleasePointer(pointerId, this);
}

bool Element::HasPointerCapture(int32_t pointerId) const {
    return panel_ && panel_->CapturingElement(pointerId) == this;
}

// ---- scheduler and painting ------------------------------------------------------------------

ScheduledItem Element::Schedule(std::function<void()> action) {
    return Scheduler::Add(this, std::move(action));
}

void Element::SetPaint(std::function<void(Painter2D&)> paint) {
    paint_ = std::move(paint);
    MarkDirtyRepaint();
}

void Element::MarkDirtyRepaint() {
    ++repaintVersion_;
    // The count goes up on the ancestors even without a panel, so a change made while detached
    // still shows later.
    MarkDrawChanged();
    if (panel_) panel_->MarkVisualChange();
}

}  // namespace Kit::UI

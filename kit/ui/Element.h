#pragma once
// Element: a node of the retained UI tree.
//
// Index: tree (parents own their children); identity (name, type, style classes, user data);
// state (enabled, picking, focus, pseudo-states); style (inline declarations, resolved style);
// layout results and coordinate conversion; event callbacks; scheduler; painting.
//
// Add/Insert/ChildCount/ChildAt work on the element's content container (a scroll view puts
// children into its scrolled content); the Hierarchy* members reach the physical children.

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kit/core/Weak.h"
#include "kit/ui/Events.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/LayoutNode.h"
#include "kit/ui/Scheduler.h"
#include "kit/ui/Style.h"

namespace Kit::UI {

class Panel;
class Painter2D;
class StyleSheet;
struct ElementTransitions;

enum class PickingMode : uint8_t { Position, Ignore };

enum PseudoState : uint8_t {
    PseudoNone = 0,
    PseudoHover = 1,
    PseudoActive = 2,
    PseudoFocus = 4,
    PseudoDisabled = 8,
    PseudoChecked = 16
};

using CallbackId = uint64_t;

class Element : public Trackable {
public:
    Element();
    ~Element() override;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // ---- type -------------------------------------------------------------------------------
    // The type name used by type selectors and queries ("Label", "PlatformButton").
    virtual std::string_view TypeName() const { return "Element"; }

    // ---- tree -------------------------------------------------------------------------------
    Element* Parent() const { return parent_; }
    Panel* GetPanel() const { return panel_; }
    // Where Add() puts children: the element itself, or an inner container.
    virtual Element* ContentContainer() { return this; }

    int ChildCount();
    Element* ChildAt(int index);
    int IndexOf(const Element* child);
    // Adds as the last child of the content container; returns the added element.
    template <typename T>
    T* Add(std::unique_ptr<T> child) {
        T* raw = child.get();
        ContentContainer()->HierarchyInsert(-1, std::move(child));
        return raw;
    }
    // Makes a T and adds it.
    template <typename T, typename... Args>
    T* AddNew(Args&&... args) {
        return Add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    Element* Insert(int index, std::unique_ptr<Element> child);
    Element* InsertFirst(std::unique_ptr<Element> child) { return Insert(0, std::move(child)); }
    // Inserts next to a sibling that is a child of this element's parent.
    Element* InsertBefore(Element* sibling, std::unique_ptr<Element> child);
    Element* InsertAfter(Element* sibling, std::unique_ptr<Element> child);
    // Takes the element out of its parent; the caller owns it (dropping it destroys it).
    std::unique_ptr<Element> RemoveFromHierarchy();
    // Destroys every child of the content container.
    void Clear();
    // Moves the element to the end (drawn on top) or start of its parent's children.
    void BringToFront();
    void SendToBack();
    // Moves the element into another parent (at index, or last).
    void Reparent(Element* newParent, int index = -1);
    bool IsAncestorOf(const Element* other) const;

    // Physical children, whatever the content container.
    const std::vector<std::unique_ptr<Element>>& HierarchyChildren() const { return children_; }
    Element* HierarchyInsert(int index, std::unique_ptr<Element> child);
    Element* HierarchyParent() const { return parent_; }
    int HierarchyIndex() const;

    // ---- identity -----------------------------------------------------------------------------
    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::vector<std::string>& Classes() const { return classes_; }
    bool HasClass(std::string_view cls) const;
    void AddClass(std::string_view cls);
    void RemoveClass(std::string_view cls);
    void ToggleClass(std::string_view cls);
    void EnableClass(std::string_view cls, bool on);
    void ClearClasses();
    // Interned ids of the classes (for selector matching).
    const std::vector<uint32_t>& ClassAtoms() const { return classAtoms_; }
    uint32_t NameAtom() const { return nameAtom_; }
    uint32_t TypeAtom() const;

    // A slot for whatever the app wants to attach (a translation tag, a record).
    std::any& UserData() { return userData_; }
    const std::any& UserData() const { return userData_; }

    // ---- state --------------------------------------------------------------------------------
    bool EnabledSelf() const { return enabled_; }
    bool EnabledInHierarchy() const;
    void SetEnabled(bool enabled);
    PickingMode Picking() const { return picking_; }
    void SetPickingMode(PickingMode mode) { picking_ = mode; }
    bool Focusable() const { return focusable_; }
    void SetFocusable(bool focusable) { focusable_ = focusable; }
    void Focus();
    void Blur();
    bool HasFocus() const;
    uint8_t PseudoStates() const;
    // Controls with a checked state (toggles) report it here.
    virtual bool Checked() const { return false; }

    // ---- style --------------------------------------------------------------------------------
    // Inline declarations; they win over every rule. Calling this marks the style for resolution.
    StyleDeclarations& Style();
    const StyleDeclarations& InlineStyle() const { return inline_; }
    // The style after the cascade and running transitions (valid after the panel's update).
    const ComputedStyle& Resolved() const { return shown_; }
    // The style the cascade gives, transitions ignored.
    const ComputedStyle& ResolvedTarget() const { return computed_; }
    void AddStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    void RemoveStyleSheet(const StyleSheet* sheet);
    const std::vector<std::shared_ptr<const StyleSheet>>& StyleSheets() const { return sheets_; }
    bool IsDisplayed() const { return shown_.display != Display::None; }
    // Grows whenever the shown style changes, so that the renderer can keep an element's draw.
    uint64_t StyleVersion() const { return styleVersion_; }
    // Grows whenever anything the element or a descendant draws may have changed (style, layout,
    // paint, text, picture, children), so that the renderer can keep a whole branch's draw.
    uint64_t DrawVersion() const { return drawVersion_; }

    // ---- layout -------------------------------------------------------------------------------
    // Border box in the parent's space, before the element's own transform.
    const RectF& Layout() const { return node_->rect; }
    // Inside the padding and borders, in the element's own space.
    RectF ContentRect() const;
    // The element's own transform (translate, rotate, scale about the origin) in its parent.
    Affine2 LocalTransform() const;
    // Element space to panel space.
    Affine2 WorldTransform() const;
    // Axis-aligned bounds in panel space, after every transform.
    RectF WorldBound() const;
    Vec2 LocalToWorld(Vec2 p) const { return WorldTransform().Apply(p); }
    Vec2 WorldToLocal(Vec2 p) const { return WorldTransform().Inverse().Apply(p); }
    // A measured leaf (text) reports its natural size here. Only an exact height binds it: an
    // AtMost height sizes as an Undefined one (the layout reuses measurements on that promise).
    // Its answer may change only where MarkLayoutDirty follows the change.
    virtual bool HasMeasure() const { return false; }
    virtual Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode);
    // The least content size of a measured leaf as a flex item (see FlexLayout's minimum-size
    // rule): none by default, so that a picture scales down; text keeps its widest word.
    virtual float MinContentWidth() { return 0; }
    virtual float MinContentHeight(float /*width*/) { return 0; }
    void MarkLayoutDirty();

    // ---- events -------------------------------------------------------------------------------
    template <typename E>
    CallbackId RegisterCallback(std::function<void(E&)> handler, TrickleDown trickle = TrickleDown::No) {
        static_assert(std::is_base_of_v<EventBase, E>);
        return AddCallback(E::kType, trickle,
                           [h = std::move(handler)](EventBase& e) { h(static_cast<E&>(e)); });
    }
    void UnregisterCallback(CallbackId id);
    bool HasCallbacks(EventType type) const;
    // Dispatches through the element's panel (or to this element alone when it has none).
    void SendEvent(EventBase& event);

    // Pointer capture: while captured, the pointer's events go to this element.
    void CapturePointer(int32_t pointerId);
    void ReleasePointer(int32_t pointerId);
    bool HasPointerCapture(int32_t pointerId) const;

    // ---- scheduler ----------------------------------------------------------------------------
    // Work that runs on this element's behalf, only while it is on a panel.
    ScheduledItem Schedule(std::function<void()> action);

    // ---- painting -----------------------------------------------------------------------------
    // Code-drawn content, painted in the element's space after its background.
    void SetPaint(std::function<void(Painter2D&)> paint);
    bool HasPaint() const { return static_cast<bool>(paint_); }
    void Paint(Painter2D& painter) const {
        if (paint_) paint_(painter);
    }
    // Asks for the code-drawn content to be painted again.
    void MarkDirtyRepaint();
    uint64_t RepaintVersion() const { return repaintVersion_; }

protected:
    // Hooks for controls.
    virtual void OnAttachToPanel() {}
    virtual void OnDetachFromPanel() {}
    // Called when the panel's style pass resolved a new style for this element.
    virtual void OnStyleResolved() {}
    void SetPseudoFlag(uint8_t flag, bool on);
    void MarkStyleDirty();

private:
    friend class Panel;
    friend class StyleEngine;
    friend class FlexLayout;
    friend class EventDispatch;
    friend class PanelRenderer;

    struct Callback {
        CallbackId id;
        EventType type;
        TrickleDown trickle;
        std::function<void(EventBase&)> fn;
    };
    CallbackId AddCallback(EventType type, TrickleDown trickle, std::function<void(EventBase&)> fn);
    void SetPanelRecursive(Panel* panel);
    void DetachRecursive();
    void AttachRecursive(Panel* panel);
    void MarkSubtreeStyleDirty();
    void MarkAncestorsFlag(uint8_t flag);
    void MarkDrawChanged();
    void ClassesChanged();

    // What the layout reads and writes of this element, kept in a compact pool (see LayoutNode).
    std::unique_ptr<LayoutNode, LayoutNode::Release> node_;

    // tree
    Element* parent_ = nullptr;
    Panel* panel_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;

    // dirty flags (see Panel): self needs style, subtree needs style, a descendant needs style (the
    // layout's marks are the node's).
    enum DirtyFlags : uint8_t { DirtyStyle = 1, DirtySubtreeStyle = 2, DirtyChildStyle = 4 };
    uint8_t dirty_ = DirtyStyle;

    // identity
    std::string name_;
    uint32_t nameAtom_ = 0;
    mutable uint32_t typeAtom_ = 0;
    std::vector<std::string> classes_;
    std::vector<uint32_t> classAtoms_;
    std::any userData_;

    // state
    bool enabled_ = true;
    bool focusable_ = false;
    PickingMode picking_ = PickingMode::Position;
    uint8_t pseudo_ = PseudoNone;

    // style
    StyleDeclarations inline_;
    ComputedStyle computed_;  // the cascade's result
    ComputedStyle shown_;     // with transitions applied
    uint64_t styleVersion_ = 0;
    uint64_t drawVersion_ = 0;
    bool styledOnce_ = false;
    // Custom properties (--name) in effect here, shared with the parent while unchanged.
    std::shared_ptr<const std::vector<std::pair<uint32_t, std::string>>> vars_;
    std::unique_ptr<ElementTransitions> transitions_;
    std::vector<std::shared_ptr<const StyleSheet>> sheets_;
    // What the last cascade read besides the parent's inherited values: the rules it applied in
    // order (sheet id, rule index) and under which parent, and the inline properties set (Style()
    // marks them for a recount). The same again gives the same style, so a restyle stops there.
    std::vector<std::pair<uint64_t, uint32_t>> appliedRules_;
    const Element* styledParent_ = nullptr;
    std::bitset<kPropertyCount> inlineSet_;
    bool inlineTouched_ = true;

    RectF lastReportedLayout_{-1, -1, -1, -1};

    // events
    std::vector<Callback> callbacks_;
    uint64_t callbackTypes_ = 0;  // bit per EventType with a handler

    // painting
    std::function<void(Painter2D&)> paint_;
    uint64_t repaintVersion_ = 1;
};

// Casts to T when the element is one (or derives from one).
template <typename T>
T* As(Element* e) {
    return dynamic_cast<T*>(e);
}

}  // namespace Kit::UI

/*
 * Scrolls by moving a content element inside a clipping viewport with a negative translate, so
 * layout positions are not touched. Wheel, touch, ScrollTo and mode changes lead to
 * SetScrollOffset, which clamps the offset against the current layout sizes, writes the translate
 * and refreshes the thumbs if the offset moved. A geometry change of content or viewport repeats
 * the clamp and the thumbs, since the range may have shrunk. The constructor has to create the
 * inner elements before it calls ApplyMode, which uses them.
 */
#include "kit/ui/ScrollView.h"

#include <algorithm>

namespace Kit::UI {

ScrollView::ScrollView(ScrollViewMode mode) : mode_(mode) {
    AddClass("kit-scroll-view");
    Style().overflow = Overflow::Hidden;
    auto viewport = std::make_unique<Element>();
    // Inserted through the hierarchy call because ContentContainer names content_ as the place for
    // children, and the viewport and thumbs belong outside it.
    viewport_ = HierarchyInsert(-1, std::move(viewport));
    viewport_->SetName("scroll-viewport");
    viewport_->AddClass("kit-scroll-view__viewport");
    viewport_->Style().flexGrow = 1.0f;
    viewport_->Style().flexShrink = 1.0f;
    viewport_->Style().overflow = Overflow::Hidden;
    viewport_->SetPickingMode(PickingMode::Ignore);
    content_ = viewport_->HierarchyInsert(-1, std::make_unique<Element>());
    content_->SetName("scroll-content");
    content_->AddClass("kit-scroll-view__content");
    content_->SetPickingMode(PickingMode::Ignore);
    // The thumbs only indicate the position: they take no picking and have no callbacks. They
    // start undisplayed until UpdateBars shows them.
    for (Element** thumb : {&vBarThumb_, &hBarThumb_}) {
        *thumb = HierarchyInsert(-1, std::make_unique<Element>());
        (*thumb)->AddClass("kit-scroll-view__thumb");
        (*thumb)->SetPickingMode(PickingMode::Ignore);
        auto& s = (*thumb)->Style();
        s.position = Position::Absolute;
        s.backgroundColor = ColorF(1, 1, 1, 0.35f);
        s.SetBorderRadius(2.0f);
        s.display = Display::None;
    }
    vBarThumb_->AddClass("kit-scroll-view__thumb--vertical");
    hBarThumb_->AddClass("kit-scroll-view__thumb--horizontal");
    ApplyMode();

    // Calls UpdateBars directly, because thumb size depends on the layout even when the offset
    // stays the same.
    auto clampAgain = [this](GeometryChangedEvent&) {
        ApplyOffset();
        UpdateBars();
    };
    content_->RegisterCallback<GeometryChangedEvent>(clampAgain);
    viewport_->RegisterCallback<GeometryChangedEvent>(clampAgain);

    RegisterCallback<WheelEvent>([this](WheelEvent& ev) {
        const Vec2 before = offset_;
        Vec2 d = ev.delta * speed_;
        // A plain vertical wheel also scrolls a horizontal view, unless the event carries its own
        // x delta.
        if (mode_ == ScrollViewMode::Horizontal && d.x == 0) d = {d.y, 0};
        SetScrollOffset(offset_ + d);
        // At the end of the range nothing moves and the event travels on, so an enclosing scroll
        // view can take it.
        if (!(offset_ == before)) ev.StopPropagation();
    });
    // Touch drags scroll; they are watched before the children see them, so that a drag that
    // starts on a button still scrolls.
    RegisterCallback<PointerDownEvent>(
        [this](PointerDownEvent& ev) {
            if (ev.IsMouse()) return;
            dragPointer_ = ev.pointerId;
            dragStart_ = ev.position;
            dragOffsetStart_ = offset_;
            dragging_ = false;
        },
        TrickleDown::Yes);
    RegisterCallback<PointerMoveEvent>(
        [this](PointerMoveEvent& ev) {
            if (ev.pointerId != dragPointer_) return;
            // Pointer travel is converted to the view's own units: in a view drawn at twice its
            // size, 20 units of travel become 10 of scroll.
            const Affine2 inv = WorldTransform().Inverse();
            const Vec2 delta = inv.ApplyVector(ev.position - dragStart_);
            // Travel under 8 units still counts as a tap and leaves the pointer to the child. Once
            // the drag has begun, the distance is no longer checked, so moving back near the start
            // keeps scrolling.
            if (!dragging_ && delta.Magnitude() < 8) return;
            if (!dragging_) CapturePointer(ev.pointerId);  // the drag is the view's now, not the control's
            dragging_ = true;
            Vec2 d = delta;
            if (mode_ == ScrollViewMode::Vertical) d.x = 0;
            if (mode_ == ScrollViewMode::Horizontal) d.y = 0;
            // Measured from the offset at the press, not from the last move, so clamping adds no
            // drift. Starting at 100, a finger 30 units up gives y = -30 and an offset of 130.
            SetScrollOffset(dragOffsetStart_ - d);
        },
        TrickleDown::Yes);
    // Ignores pointers other than the one being followed; -1 means that none is.
    auto end = [this](int32_t id) {
        if (id == dragPointer_) {
            dragPointer_ = -1;
            dragging_ = false;
        }
    };
    RegisterCallback<PointerUpEvent>([end](PointerUpEvent& ev) { end(ev.pointerId); }, TrickleDown::Yes);
    RegisterCallback<PointerCancelEvent>([end](PointerCancelEvent& ev) { end(ev.pointerId); },
                                         TrickleDown::Yes);
}

void ScrollView::SetMode(ScrollViewMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    ApplyMode();
}

void ScrollView::ApplyMode() {
    auto& s = content_->Style();
    s.position = Position::Absolute;
    s.left = 0.0f;
    s.top = 0.0f;
    // In vertical mode the content is pinned to both sides and takes the viewport's width, while
    // its height stays free to grow past it. Horizontal mode does the same with the axes swapped,
    // and the two-way mode leaves both free.
    s.right = mode_ == ScrollViewMode::Vertical ? Length(0.0f) : Length::Auto();
    s.bottom = mode_ == ScrollViewMode::Horizontal ? Length(0.0f) : Length::Auto();
    // A direction already set inline on the content is kept.
    if (mode_ == ScrollViewMode::Horizontal && !content_->InlineStyle().flexDirection)
        s.flexDirection = FlexDirection::Row;
    // Clamps again under the new mode, which zeroes the offset on an axis that no longer scrolls.
    SetScrollOffset(offset_);
}

void ScrollView::SetHorizontalScrollerVisibility(ScrollerVisibility v) {
    hBar_ = v;
    UpdateBars();
}

void ScrollView::SetVerticalScrollerVisibility(ScrollerVisibility v) {
    vBar_ = v;
    UpdateBars();
}

Vec2 ScrollView::MaxScrollOffset() const {
    const RectF& c = content_->Layout();
    const RectF& v = viewport_->Layout();
    // Never below zero, which also keeps the bounds valid for std::clamp when the content is
    // smaller than the viewport.
    Vec2 max{std::max(0.0f, c.width - v.width), std::max(0.0f, c.height - v.height)};
    if (mode_ == ScrollViewMode::Vertical) max.x = 0;
    if (mode_ == ScrollViewMode::Horizontal) max.y = 0;
    return max;
}

void ScrollView::SetScrollOffset(Vec2 offset) {
    const Vec2 max = MaxScrollOffset();
    const Vec2 clamped{std::clamp(offset.x, 0.0f, max.x), std::clamp(offset.y, 0.0f, max.y)};
    const bool changed = !(clamped == offset_);
    offset_ = clamped;
    ApplyOffset();
    if (changed) UpdateBars();
}

void ScrollView::ApplyOffset() {
    const Vec2 max = MaxScrollOffset();
    offset_ = {std::clamp(offset_.x, 0.0f, max.x), std::clamp(offset_.y, 0.0f, max.y)};
    const Translate t{Length(-offset_.x), Length(-offset_.y)};
    // Writes the style only when the value differs, so repeated calls from geometry callbacks
    // leave it alone.
    if (!content_->InlineStyle().translate || !(*content_->InlineStyle().translate == t))
        content_->Style().translate = t;
}

bool ScrollView::ShowsVerticalBar() const {
    // The mode outranks the setting: AlwaysVisible shows no vertical bar in a horizontal view.
    if (vBar_ == ScrollerVisibility::Hidden || mode_ == ScrollViewMode::Horizontal) return false;
    return vBar_ == ScrollerVisibility::AlwaysVisible || MaxScrollOffset().y > 0;
}

bool ScrollView::ShowsHorizontalBar() const {
    if (hBar_ == ScrollerVisibility::Hidden || mode_ == ScrollViewMode::Vertical) return false;
    return hBar_ == ScrollerVisibility::AlwaysVisible || MaxScrollOffset().x > 0;
}

void ScrollView::UpdateBars() {
    const RectF& c = content_->Layout();
    const RectF& v = viewport_->Layout();
    auto set = [](Element* thumb, bool show, float l, float t, float w, float h) {
        auto& s = thumb->Style();
        s.display = show ? Display::Flex : Display::None;
        if (show) s.left = l, s.top = t, s.width = w, s.height = h;
    };
    const bool showV = ShowsVerticalBar();
    // The thumb takes the same share of the viewport as the viewport takes of the content, but at
    // least 16 units. With a viewport of 200 and content of 800 it is 50 long; at offset 300 of
    // 600 it sits halfway along the remaining 150, at 75.
    const float vh =
        c.height > 0 ? std::max(16.0f, v.height * std::min(1.0f, v.height / c.height)) : v.height;
    const float vy = MaxScrollOffset().y > 0 ? (v.height - vh) * offset_.y / MaxScrollOffset().y : 0;
    set(vBarThumb_, showV, v.x + v.width - 5, v.y + vy, 4, vh);
    const bool showH = ShowsHorizontalBar();
    const float hw = c.width > 0 ? std::max(16.0f, v.width * std::min(1.0f, v.width / c.width)) : v.width;
    const float hx = MaxScrollOffset().x > 0 ? (v.width - hw) * offset_.x / MaxScrollOffset().x : 0;
    set(hBarThumb_, showH, v.x + hx, v.y + v.height - 5, hw, 4);
}

void ScrollView::ScrollTo(Element& child) {
    if (!content_->IsAncestorOf(&child)) return;
    // The child's box in content coordinates.
    Vec2 pos{0, 0};
    // Layout positions are relative to the parent, so they are summed up to the content element.
    for (const Element* e = &child; e && e != content_; e = e->HierarchyParent())
        pos = pos + Vec2{e->Layout().x, e->Layout().y};
    const RectF& v = viewport_->Layout();
    Vec2 o = offset_;
    const RectF& r = child.Layout();
    if (pos.y < o.y) o.y = pos.y;
    // Moves just far enough to reveal the far edge: with a viewport 100 high at offset 0, a child
    // at 150 with height 30 gives 180 - 100 = 80. A child already in view changes nothing.
    if (pos.y + r.height > o.y + v.height) o.y = pos.y + r.height - v.height;
    if (pos.x < o.x) o.x = pos.x;
    if (pos.x + r.width > o.x + v.width) o.x = pos.x + r.width - v.width;
    SetScrollOffset(o);
}

}  // namespace Kit::UI

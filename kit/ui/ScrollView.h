#pragma once
// ScrollView: a viewport that clips a content container and scrolls it vertically,
// horizontally or both, by the wheel, by touch drags and from code. Children added to the
// scroll view go into its content container.

#include "kit/ui/Element.h"

namespace Kit::UI {

enum class ScrollViewMode : uint8_t { Vertical, Horizontal, VerticalAndHorizontal };
enum class ScrollerVisibility : uint8_t { Auto, AlwaysVisible, Hidden };

class ScrollView : public Element {
public:
    explicit ScrollView(ScrollViewMode mode = ScrollViewMode::Vertical);
    std::string_view TypeName() const override { return "ScrollView"; }

    Element* ContentContainer() override { return content_; }
    Element& ContentViewport() { return *viewport_; }
    Element& Content() { return *content_; }

    ScrollViewMode Mode() const { return mode_; }
    void SetMode(ScrollViewMode mode);
    ScrollerVisibility HorizontalScrollerVisibility() const { return hBar_; }
    ScrollerVisibility VerticalScrollerVisibility() const { return vBar_; }
    void SetHorizontalScrollerVisibility(ScrollerVisibility v);
    void SetVerticalScrollerVisibility(ScrollerVisibility v);

    // Scroll offset in panel units from the content's top-left; clamped to the scrollable range.
    Vec2 ScrollOffset() const { return offset_; }
    void SetScrollOffset(Vec2 offset);
    // How far the content can scroll (content size minus viewport size, never negative).
    Vec2 MaxScrollOffset() const;
    // Scrolls so that a descendant is inside the viewport.
    void ScrollTo(Element& child);
    // Wheel lines to panel units.
    float ScrollSpeed() const { return speed_; }
    void SetScrollSpeed(float unitsPerLine) { speed_ = unitsPerLine; }

    // Whether each bar is shown now (by visibility setting and content size).
    bool ShowsVerticalBar() const;
    bool ShowsHorizontalBar() const;

private:
    void ApplyMode();
    void ApplyOffset();
    void UpdateBars();

    ScrollViewMode mode_;
    ScrollerVisibility hBar_ = ScrollerVisibility::Auto, vBar_ = ScrollerVisibility::Auto;
    Element* viewport_ = nullptr;
    Element* content_ = nullptr;
    Element* vBarThumb_ = nullptr;
    Element* hBarThumb_ = nullptr;
    Vec2 offset_;
    float speed_ = 36;
    // touch drag
    int32_t dragPointer_ = -1;
    Vec2 dragStart_, dragOffsetStart_;
    bool dragging_ = false;
};

}  // namespace Kit::UI

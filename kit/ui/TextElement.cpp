#include "kit/ui/TextElement.h"

#include <cmath>

namespace Kit::UI {

void TextElement::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    InvalidateText();
}

void TextElement::InvalidateText() {
    laidOutValid_ = false;
    measured_.clear();
    MarkLayoutDirty();
    MarkDirtyRepaint();
}

void TextElement::OnStyleResolved() {
    if (!(TextStyle::From(ResolvedTarget()) == laidOutStyle_)) laidOutValid_ = false;
}

Vec2 TextElement::Measure(float width, MeasureMode widthMode, float, MeasureMode) {
    const TextStyle style = TextStyle::From(ResolvedTarget());
    const std::string shown = DisplayText();
    if (shown.empty()) return {0, TextEngine::LineHeight(style)};
    const float limit = widthMode == MeasureMode::Undefined || std::isnan(width) ? -1 : width;
    Vec2 size{-1, -1};
    for (const Measured& m : measured_)
        if (m.limit == limit && m.style == style) size = m.size;
    if (size.x < 0) {
        size = TextEngine::Measure(shown, style, limit);
        if (measured_.size() >= 4) measured_.erase(measured_.begin());
        measured_.push_back({style, limit, size});
    }
    if (widthMode == MeasureMode::Exactly) size.x = width;
    // Round up so that a box measured for a text never wraps it again by a rounding error.
    return {std::ceil(size.x - 0.01f), std::ceil(size.y - 0.01f)};
}

const TextLayoutResult& TextElement::LaidOut() {
    const TextStyle style = TextStyle::From(Resolved());
    const float width = ContentRect().width;
    const std::string shown = DisplayText();
    if (!laidOutValid_ || !(style == laidOutStyle_) || std::fabs(width - laidOutWidth_) > 0.01f ||
        shown != laidOutText_) {
        // Wrap only inside the box; a text on one line may overflow it (or end in an ellipsis).
        laidOut_ = TextEngine::Layout(shown, style, style.wrap || style.ellipsis ? width + 0.5f : -1);
        laidOutStyle_ = style;
        laidOutWidth_ = width;
        laidOutText_ = shown;
        laidOutValid_ = true;
    }
    return laidOut_;
}

}  // namespace Kit::UI

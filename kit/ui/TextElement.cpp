#include "kit/ui/TextElement.h"

#include <algorithm>
#include <cmath>

namespace Kit::UI {
namespace {

// The laid-out lists of texts that are gone, lent to new ones, so that texts made anew for each
// show (a celebration's plaque) lay out without allocating once as many have gone.
struct SpareLayouts {
    static constexpr size_t kMost = 256;
    // A long text's lists are not kept: a short label would hold their room for its whole life.
    static constexpr size_t kLongestGlyphs = 128;
    std::vector<TextLayoutResult> lists;
    SpareLayouts() { lists.reserve(kMost); }
    ~SpareLayouts() { gone = true; }
    static inline bool gone = false;  // at exit, texts that outlive the spares keep their lists
};

SpareLayouts& Spares() {
    static SpareLayouts spares;
    return spares;
}

}  // namespace

TextElement::~TextElement() {
    const size_t room = laidOut_.glyphs.capacity();
    if (SpareLayouts::gone || room == 0 || room > SpareLayouts::kLongestGlyphs) return;
    SpareLayouts& spares = Spares();
    if (spares.lists.size() < SpareLayouts::kMost) spares.lists.push_back(std::move(laidOut_));
}

void TextElement::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    InvalidateText();
}

void TextElement::InvalidateText() {
    laidOutValid_ = false;
    measured_.clear();
    widestWord_ = -1;
    MarkLayoutDirty();
    MarkDirtyRepaint();
}

void TextElement::OnStyleResolved() {
    if (!(TextStyle::From(ResolvedTarget()) == laidOutStyle_)) laidOutValid_ = false;
}

Vec2 TextElement::Measure(float width, MeasureMode widthMode, float, MeasureMode) {
    const TextStyle style = TextStyle::From(ResolvedTarget());
    const std::string& shown = DisplayText();
    if (shown.empty()) return {0, TextEngine::LineHeight(style)};
    float limit = widthMode == MeasureMode::Undefined || std::isnan(width) ? -1 : width;
    // Offered less than a word, a text that may overflow keeps its words whole.
    if (limit >= 0 && widthMode == MeasureMode::AtMost && ResolvedTarget().overflow == Overflow::Visible)
        limit = std::max(limit, MinContentWidth());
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

float TextElement::MinContentWidth() {
    const TextStyle style = TextStyle::From(ResolvedTarget());
    if (widestWord_ < 0 || !(style == widestWordStyle_)) {
        const std::string& shown = DisplayText();
        widestWord_ = shown.empty() ? 0 : std::ceil(TextEngine::WidestWord(shown, style) - 0.01f);
        widestWordStyle_ = style;
    }
    return widestWord_;
}

float TextElement::MinContentHeight(float width) {
    return Measure(width, std::isnan(width) ? MeasureMode::Undefined : MeasureMode::AtMost, 0,
                   MeasureMode::Undefined)
        .y;
}

const TextLayoutResult& TextElement::LaidOut() {
    const TextStyle style = TextStyle::From(Resolved());
    const float width = ContentRect().width;
    const std::string& shown = DisplayText();
    if (!laidOutValid_ || !(style == laidOutStyle_) || std::fabs(width - laidOutWidth_) > 0.01f ||
        shown != laidOutText_) {
        // A text that changed since it was laid out is likely to change again (a figure counting
        // up): it gets room for a longer one at once rather than growing a step at a time.
        constexpr size_t kChangingGlyphs = 32;
        if (laidOut_.glyphs.capacity() == 0 && !Spares().lists.empty()) {
            laidOut_ = std::move(Spares().lists.back());
            Spares().lists.pop_back();
        }
        if (laidOutVersion_ > 0 && shown != laidOutText_ && laidOut_.glyphs.capacity() < kChangingGlyphs)
            laidOut_.glyphs.reserve(kChangingGlyphs);
        // Wrap only inside the box; a text on one line may overflow it (or end in an ellipsis).
        TextEngine::LayoutInto(shown, style, style.wrap || style.ellipsis ? width + 0.5f : -1, laidOut_);
        laidOutStyle_ = style;
        laidOutWidth_ = width;
        laidOutText_ = shown;
        laidOutValid_ = true;
        ++laidOutVersion_;
    }
    return laidOut_;
}

Vec2 TextElement::TextOrigin() {
    const ComputedStyle& s = Resolved();
    const RectF content = ContentRect();
    const TextLayoutResult& r = LaidOut();
    const float textHeight = r.lines.empty() ? 0 : r.height;
    float y = content.y;
    switch (s.textAlign) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            y += (content.height - textHeight) / 2;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            y += content.height - textHeight;
            break;
        default:
            break;
    }
    return {content.x, y};
}

float TextElement::LineOffset(float lineWidth) const {
    const float contentWidth = ContentRect().width;
    switch (Resolved().textAlign) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return (contentWidth - lineWidth) / 2;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return contentWidth - lineWidth;
        default:
            return 0;
    }
}

RectF TextElement::TextBox() {
    const TextLayoutResult& r = LaidOut();
    if (DisplayText().empty() || r.lines.empty()) return {};
    const Vec2 origin = TextOrigin();
    float left = 0, right = 0;
    bool first = true;
    for (const TextLine& line : r.lines) {
        const float dx = LineOffset(line.width);
        left = first ? dx : std::min(left, dx);
        right = first ? dx + line.width : std::max(right, dx + line.width);
        first = false;
    }
    return {origin.x + left, origin.y, right - left, r.height};
}

}  // namespace Kit::UI

#pragma once
// TextElement: an element that shows a text and sizes itself to it. Label is the plain one;
// Button and the text field's parts derive from it.

#include <string>

#include "kit/ui/Element.h"
#include "kit/ui/Text.h"

namespace Kit::UI {

class TextElement : public Element {
public:
    TextElement() = default;
    explicit TextElement(std::string text) : text_(std::move(text)) {}
    // Lends its laid-out lists to a text made later.
    ~TextElement() override;
    TextElement(const TextElement&) = delete;
    TextElement& operator=(const TextElement&) = delete;
    std::string_view TypeName() const override { return "TextElement"; }

    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    bool HasMeasure() const override { return true; }
    Vec2 Measure(float width, MeasureMode widthMode, float height, MeasureMode heightMode) override;
    // Its widest word (its whole line when it does not wrap), and its height at a width.
    float MinContentWidth() override;
    float MinContentHeight(float width) override;

    // The text laid out in the element's content box (cached until text, style or width change).
    const TextLayoutResult& LaidOut();
    // Grows whenever LaidOut() lays the text out anew.
    uint64_t LayoutVersion() const { return laidOutVersion_; }
    // Where the laid-out text is drawn, in the element's own space, by its alignment: the box's
    // origin and each line's offset from the content's left edge.
    Vec2 TextOrigin();
    float LineOffset(float lineWidth) const;
    // The drawn text's bounds in the element's own space (empty for an empty text).
    RectF TextBox();
    // The text as drawn (a password mask replaces it in text fields). Read every frame, so no copy.
    virtual const std::string& DisplayText() const { return text_; }

protected:
    void OnStyleResolved() override;
    void InvalidateText();

private:
    std::string text_;
    TextLayoutResult laidOut_;
    TextStyle laidOutStyle_;
    float laidOutWidth_ = -2;
    std::string laidOutText_;
    bool laidOutValid_ = false;
    uint64_t laidOutVersion_ = 0;
    // Measurements by style and width limit; a restyle that leaves the text's look alone keeps them.
    struct Measured {
        TextStyle style;
        float limit;
        Vec2 size;
    };
    std::vector<Measured> measured_;
    float widestWord_ = -1;  // by the style it was measured in; -1: not yet
    TextStyle widestWordStyle_;
};

class Label : public TextElement {
public:
    Label() = default;
    explicit Label(std::string text) : TextElement(std::move(text)) {}
    std::string_view TypeName() const override { return "Label"; }
};

}  // namespace Kit::UI

// Temporary measuring until the FreeType engine lands.
#include <cmath>

#include "kit/ui/Text.h"

namespace Kit::UI {

// Puts the whole text on one line, ignoring the width limit, with each code point 0.55 of the font
// size wide: four characters at size 20 give width 44 and line height 26.
TextLayoutResult TextEngine::Layout(std::string_view text, const TextStyle& style, float) {
    TextLayoutResult r;
    r.lineHeight = style.size * 1.3f;
    r.width = static_cast<float>(CountCodePoints(text)) * style.size * 0.55f;
    r.height = r.lineHeight;
    r.lines.push_back({0, 0, r.width, style.size, 0, static_cast<uint32_t>(text.size())});
    return r;
}
Vec2 TextEngine::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    return Layout(text, style, maxWidth).Size();
}
float TextEngine::LineHeight(const TextStyle& style) { return style.size * 1.3f; }
float TextLayoutResult::CaretX(uint32_t, size_t* line) const {
    if (line) *line = 0;
    return 0;
}
uint32_t TextLayoutResult::HitTest(Vec2, const std::string&) const { return 0; }

}  // namespace Kit::UI

#pragma once
// HTML colour texts: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) and the CSS
// colour names (case-insensitive, plus "transparent"). Surrounding blanks are ignored; anything else
// does not parse.

#include <optional>
#include <string>
#include <string_view>

#include "kit/math/Color.h"

namespace Kit {

struct HtmlColor {
    static std::optional<Color32> Parse32(std::string_view text);
    static std::optional<Color> Parse(std::string_view text);
    // "#RRGGBB" and "#RRGGBBAA" in upper-case hex.
    static std::string ToRgb(Color32 c);
    static std::string ToRgba(Color32 c);
};

}  // namespace Kit

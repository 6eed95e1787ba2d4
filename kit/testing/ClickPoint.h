#pragma once
// Where a test presses an element: its centre on the screen, if a real press there would reach
// it (the topmost hit of the highest panel is the element or inside it); else why not.

#include <optional>
#include <string>

#include "kit/ui/Element.h"

namespace Kit::Testing {

struct ClickPoint {
    std::optional<UI::Vec2> screenPx;  // none: the element cannot be pressed now
    std::string problem;               // "covered by Button #ok in #dialog", ...
};

ClickPoint FindClickPoint(const UI::Element& element);

// "Label #title "Horse Racing" in #header": the type, the name, the text and the nearest named
// ancestor, for messages about an element.
std::string DescribeElement(const UI::Element& element);

}  // namespace Kit::Testing

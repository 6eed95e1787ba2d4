#pragma once
// A plain box placed absolutely in its parent, for tests that draw a screen of known rectangles.

#include "kit/ui/Element.h"

namespace KitUiTest {

inline Kit::UI::Element* Abs(Kit::UI::Element& parent, float x, float y, float w, float h) {
    Kit::UI::Element* e = parent.AddNew<Kit::UI::Element>();
    e->Style().position = Kit::UI::Position::Absolute;
    e->Style().SetInset(x, y, Kit::UI::Length::Auto(), Kit::UI::Length::Auto());
    e->Style().SetSize(w, h);
    return e;
}

}  // namespace KitUiTest

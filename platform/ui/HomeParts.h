#pragma once
// Small element builders the home tabs share: a styled label and a styled box, added to a parent.

#include <string>
#include <utility>

#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"

namespace Korvessa::UI::HomeParts {

inline Kit::UI::Label* AddText(Kit::UI::Element& parent, const char* styleClass, std::string text) {
    Kit::UI::Label* label = parent.AddNew<Kit::UI::Label>(std::move(text));
    label->AddClass(styleClass);
    return label;
}

inline Kit::UI::Element* AddBox(Kit::UI::Element& parent, const char* styleClass) {
    Kit::UI::Element* e = parent.AddNew<Kit::UI::Element>();
    e->AddClass(styleClass);
    return e;
}

}  // namespace Korvessa::UI::HomeParts

#pragma once
// Element helpers of the live betting board's files: a class list in one text is split at blanks.

#include <memory>
#include <string>
#include <string_view>

#include "kit/math/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/Element.h"
#include "kit/ui/TextElement.h"

namespace Games::HorseRacing::BoardUi {

// A button sized by the labels it holds rather than by a text of its own.
class Holder final : public Kit::UI::Button {
public:
    Holder() : Kit::UI::Button(std::string()) {}
    bool HasMeasure() const override { return HierarchyChildren().empty(); }
};

void AddClasses(Kit::UI::Element& e, std::string_view classes);
Kit::UI::Element* Box(Kit::UI::Element& parent, std::string_view classes);
// A label that lets the pointer through unless told otherwise.
Kit::UI::Label* Text(Kit::UI::Element& parent, std::string_view classes, std::string text,
                     bool passThrough = true);
// A button with no text of its own (its labels say what it is), named for scripts.
Kit::UI::Button* Button(Kit::UI::Element& parent, std::string_view classes, std::string name);
Kit::UI::ColorF Ui(Kit::Color c);

}  // namespace Games::HorseRacing::BoardUi

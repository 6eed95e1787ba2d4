#pragma once
// NameCheck: every element a player presses (a button, toggle or text field, or any element that
// handles a press or a click) carries a name of its own, so that a test or a UI script can find
// and press it. One readable line per problem, naming the element; empty means every pressable
// element on the live panels can be found by a name that no other pressable element shares.
//
//   EXPECT_THAT(Kit::Testing::NameCheck(ui), testing::IsEmpty());

#include <string>
#include <vector>

namespace Kit::UI {
class Element;
class Panel;
}  // namespace Kit::UI

namespace Kit::Testing {

class UiDriver;

// True when a press on the element does something of its own.
bool IsPressable(const UI::Element& element);
// Every live panel, shown or hidden elements alike.
std::vector<std::string> NameCheck(const UiDriver& ui);
std::vector<std::string> NameCheck(UI::Panel& panel);

}  // namespace Kit::Testing

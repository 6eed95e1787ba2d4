#pragma once
// LayoutCheck: what a player would see as a broken screen, found on the laid-out panels:
//  - a text cut off: wider or taller than its element, clipped by an ancestor that hides its
//    overflow, or ending in an ellipsis unless the text has the class "may-cut" (a cut meant by
//    the design, as of a long player name);
//  - siblings that overlap though neither is absolutely positioned;
//  - an element outside the screen and outside any scroll view.
// One readable line per problem, naming the element; empty means the screen is sound.
//
//   EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());

#include <string>
#include <vector>

namespace Kit::UI {
class Panel;
}

namespace Kit::Testing {

class UiDriver;

// The class that allows a text to end in an ellipsis.
inline constexpr const char* MayCutClass = "may-cut";

// Every shown panel, after bringing styles and layout up to date.
std::vector<std::string> LayoutCheck(const UiDriver& ui);
// One panel as it was last laid out.
std::vector<std::string> LayoutCheck(UI::Panel& panel);

}  // namespace Kit::Testing

#pragma once
// LayoutCheck: what a player would see as a broken screen, found on the laid-out panels:
//  - a text cut off: wider or taller than its element, clipped by an ancestor that hides its
//    overflow, or ending in an ellipsis unless the text has the class "may-cut" (a cut meant by
//    the design, as of a long player name);
//  - siblings that overlap though neither is absolutely positioned;
//  - an element outside the screen and outside any scroll view;
//  - a text or pressable element of an absolutely placed part of the tree over another text or
//    pressable element anywhere in the tree (screens that place everything absolutely, as a game
//    table does, have no siblings in flow for the rule above to compare). Texts count by the box
//    of their glyphs, pressable elements by their box; an element with the class "decoration"
//    and what it holds count for nothing, and so does a container that covers half the screen or
//    more (a whole-screen layer, not a thing a player reads or presses). A whole-screen layer
//    that paints itself (a dialog's dimmed backdrop), or an element with the class "layer" that
//    paints itself (a toast, a pop-up), hides what was drawn before it.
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
// The class of an element drawn for looks alone (an unlit segment under a lit one, a glow): what
// it holds may lie under or over a text.
inline constexpr const char* DecorationClass = "decoration";
// The class of an element drawn over the page on purpose (a toast, a pop-up): while it shows, what
// lies under it is hidden, not overlapped.
inline constexpr const char* LayerClass = "layer";

struct LayoutCheckOptions {
    // Compare placed texts and keys across the tree; off only to show what the rule adds.
    bool placedOverlaps = true;
};

// Every shown panel, after bringing styles and layout up to date.
std::vector<std::string> LayoutCheck(const UiDriver& ui, LayoutCheckOptions options = {});
// One panel as it was last laid out.
std::vector<std::string> LayoutCheck(UI::Panel& panel, LayoutCheckOptions options = {});

}  // namespace Kit::Testing

/*
 * Tests how style sheet text becomes the resolved style of elements: parsing, selector matching,
 * the cascade, inheritance, custom properties and the restyle pass. The tests of whole sheets put
 * elements in a Panel, usually through the shared Tree, and read Resolved() after Panel::Update.
 * Changes to classes, inline style, enabled state or parent are made on the elements first, and an
 * Update has to run before the check sees them. The tests of single values and transition
 * longhands need no panel: they read the optional fields that the parser filled in a
 * StyleDeclarations.
 */
#include <gtest/gtest.h>

#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/StyleSheet.h"

namespace {

using namespace Kit::UI;

// root > .screen#main > .row > Button.big#go
struct Tree {
    Panel panel;
    // These pointers do not own anything. The elements belong to the hierarchy under panel, so the
    // pointers are good for as long as the Tree lives and the element is not removed and
    // destroyed.
    Element* screen;
    Element* row;
    Button* go;
    Tree(std::string_view css) {
        std::vector<std::string> errors;
        panel.Root().AddStyleSheet(StyleSheet::Parse(css, "test.css", &errors));
        // Any parser message fails the test, so CSS given to Tree must parse without complaint. A
        // var() that only proves invalid during resolving still passes here.
        EXPECT_TRUE(errors.empty()) << errors.front();
        screen = panel.Root().AddNew<Element>();
        screen->SetName("main");
        screen->AddClass("screen");
        row = screen->AddNew<Element>();
        row->AddClass("row");
        go = row->AddNew<Button>("Go");
        go->SetName("go");
        go->AddClass("big");
        // Resolves the styles once, so a test can read Resolved() right after building the tree.
        panel.Update();
    }
};

struct CascadeCase {
    // The sheet under test, also printed when a check fails so that the case can be told from the
    // others.
    const char* css;
    // Width in pixels that the button should get. A negative number means that no rule may reach
    // it, so its width stays auto.
    float expectedWidth;
};

TEST(StyleTest, CascadeOrdersBySpecificityThenSourceOrder) {
    // In most rows the losing rule stands last, so source order alone would give the wrong width.
    // In the "#main Button.big" row one name, one class and one type beat three classes, giving 60
    // and not 61: a name outweighs any of the class counts tried here.
    const CascadeCase cases[] = {
        {"Button { width: 10px; }", 10},
        {".big { width: 20px; } Button { width: 10px; }", 20},          // class beats type
        {"#go { width: 30px; } .big.big { width: 20px; }", 30},         // name beats classes
        {".big { width: 20px; } .big { width: 21px; }", 21},            // later wins
        {".screen .big { width: 40px; } .big { width: 20px; }", 40},    // descendant adds
        {".screen > .big { width: 40px; } .big { width: 20px; }", 20},  // not a child
        {".row > Button { width: 50px; }", 50},                         // child combinator
        {"#main Button.big { width: 60px; } .screen .row .big { width: 61px; }", 60},
        {"* { width: 5px; } Element Button { width: 7px; }", 7},
        {".screen, .big { width: 8px; }", 8},  // selector list
        {".missing .big { width: 9px; }", -1},
        {"Korvessa.UI.Button { width: 11px; }", 11},  // namespaced type
    };
    for (const auto& c : cases) {
        Tree t(c.css);
        if (c.expectedWidth < 0)
            EXPECT_TRUE(t.go->Resolved().width.IsAuto()) << c.css;
        else
            EXPECT_EQ(t.go->Resolved().width, Length::Px(c.expectedWidth)) << c.css;
    }
}

TEST(StyleTest, InlineStyleWinsAndInheritedPropertiesFlowDown) {
    Tree t("#go { width: 30px; } .screen { color: #ff0000; font-size: 22px; opacity: 0.5; }");
    // Set after the constructor's Update had already resolved 30px from the #go rule, so the next
    // Update must pick up the inline value and rank it above even a name selector.
    t.go->Style().width = 99.0f;
    t.panel.Update();
    EXPECT_EQ(t.go->Resolved().width, Length::Px(99));
    EXPECT_EQ(t.go->Resolved().color, ColorF(1, 0, 0, 1));
    EXPECT_EQ(t.go->Resolved().fontSize, 22);
    EXPECT_EQ(t.go->Resolved().opacity, 1.0f);  // opacity is not inherited
}

TEST(StyleTest, ClassChangeRestylesDescendantsAndPseudoClassesApply) {
    // The :hover and :disabled rules weigh the same and set the same property, so the height tells
    // which state matched: 5 for hover, 6 for disabled.
    Tree t(".dark .big { width: 70px; } .big:hover { height: 5px; } .big:disabled { height: 6px; }");
    EXPECT_TRUE(t.go->Resolved().width.IsAuto());
    // The class goes on an ancestor two levels above the button, whose own classes stay as they
    // were. The button must be restyled because ".dark .big" looks at its ancestors.
    t.screen->AddClass("dark");
    t.panel.Update();
    EXPECT_EQ(t.go->Resolved().width, Length::Px(70));
    t.go->SetEnabled(false);
    t.panel.Update();
    EXPECT_EQ(t.go->Resolved().height, Length::Px(6));
    // Both changes are undone before one Update, and both values must fall back to auto, not keep
    // what the earlier rules gave.
    t.screen->RemoveClass("dark");
    t.go->SetEnabled(true);
    t.panel.Update();
    EXPECT_TRUE(t.go->Resolved().width.IsAuto());
    EXPECT_TRUE(t.go->Resolved().height.IsAuto());
}

TEST(StyleTest, ValuesAndShorthandsParse) {
    StyleDeclarations d;
    std::vector<std::string> errors;
    ASSERT_TRUE(StyleSheet::ParseInline(
        "margin: 1px 2px 3px 4px; padding: 5%; border: 2px solid #0f08; border-radius: 50%;"
        "flex: 1; translate: 10px -50%; scale: -1 2; rotate: 0.25turn; transform-origin: left top;"
        "background-color: rgba(255, 0, 0, 0.5); font-style: bold-and-italic;"
        "text-align: middle-center; text-shadow: 1px 2px 3px black; background-image: url('UI/coin');"
        "transition: opacity 0.3s ease-out, scale 200ms linear 0.1s; font-size: 18px",
        d, &errors))
        << (errors.empty() ? "" : errors.front());
    // Four margin values go clockwise from the top: top 1, right 2, bottom 3, left 4. Top and left
    // are the first and last, so a wrong order shows.
    EXPECT_EQ(*d.marginTop, Length::Px(1));
    EXPECT_EQ(*d.marginLeft, Length::Px(4));
    EXPECT_EQ(*d.paddingRight, Length::Percent(5));
    EXPECT_EQ(*d.borderTopWidth, 2);
    // Each digit of a four-digit hex colour is doubled, so the alpha 8 becomes 0x88, which is 136
    // / 255 = 0.533.
    EXPECT_NEAR(d.borderLeftColor->a, 0.533f, 0.01f);
    EXPECT_EQ(*d.borderBottomLeftRadius, Length::Percent(50));
    EXPECT_EQ(*d.flexGrow, 1);
    // A lone number in flex sets the grow factor and also a basis of 0%, not auto.
    EXPECT_EQ(*d.flexBasis, Length::Percent(0));
    EXPECT_EQ(d.translate->y, Length::Percent(-50));
    EXPECT_EQ(d.scale->x, -1);
    // Angles are kept in degrees: 0.25 turn is 360 * 0.25 = 90.
    EXPECT_NEAR(*d.rotate, 90, 1e-4);
    EXPECT_EQ(d.transformOrigin->x, Length::Percent(0));
    EXPECT_NEAR(d.backgroundColor->a, 0.5f, 1e-6);
    EXPECT_EQ(*d.fontStyle, FontStyle::BoldItalic);
    EXPECT_EQ(*d.textAlign, TextAnchor::MiddleCenter);
    EXPECT_EQ(d.textShadow->blur, 3);
    EXPECT_EQ(d.backgroundImage->path, "UI/coin");
    ASSERT_EQ(d.transitionProperty->size(), 2u);
    // The transition lists run in parallel, so index 1 is the scale entry in each. Its first time,
    // 200ms, is the duration in seconds (0.2) and its second, 0.1s, is the delay.
    EXPECT_FLOAT_EQ((*d.transitionDuration)[1], 0.2f);
    EXPECT_FLOAT_EQ((*d.transitionDelay)[1], 0.1f);
    EXPECT_EQ((*d.transitionTimingFunction)[0], Easing::EaseOut);
}

TEST(StyleTest, TransitionLonghandsReadCommaListsAndRefuseABadItem) {
    StyleDeclarations d;
    ASSERT_TRUE(StyleSheet::ParseDeclaration("transition-property", "Opacity, scale", d));
    // Property names are stored in lower case, so "Opacity" comes out as "opacity".
    EXPECT_EQ(*d.transitionProperty, (Names{"opacity", "scale"}));
    ASSERT_TRUE(StyleSheet::ParseDeclaration("transition-duration", "0.5s, 250ms", d));
    EXPECT_EQ(*d.transitionDuration, (Seconds{0.5f, 0.25f}));
    ASSERT_TRUE(StyleSheet::ParseDeclaration("transition-timing-function", "ease-in, linear", d));
    EXPECT_EQ(*d.transitionTimingFunction, (Easings{Easing::EaseIn, Easing::Linear}));

    // One bad item refuses the whole list, even when the others are good. The rows try an empty
    // item between commas, a word where a time belongs, an empty value and an unknown easing name.
    const std::pair<const char*, const char*> bad[] = {
        {"transition-property", "opacity,,scale"},
        {"transition-duration", "0.5s, soon"},
        {"transition-delay", ""},
        {"transition-timing-function", "ease-in, wobbly"},
    };
    for (const auto& [property, value] : bad)
        EXPECT_FALSE(StyleSheet::ParseDeclaration(property, value, d)) << property << ": " << value;
}

TEST(StyleTest, BadInputIsReportedAndTheRestKept) {
    std::vector<std::string> errors;
    auto sheet = StyleSheet::Parse(
        ".a { width: 10px; colr: red; height: banana; } .b{{ } .c { width: 3px; } #}", "bad.css", &errors);
    // The unknown property and the bad height make two messages, and the broken braces must add at
    // least one. The bound is left open because the parser may report that stretch more than once.
    EXPECT_GE(errors.size(), 3u);
    Panel panel;
    panel.Root().AddStyleSheet(sheet);
    auto* c = panel.Root().AddNew<Element>();
    c->AddClass("c");
    auto* a = panel.Root().AddNew<Element>();
    a->AddClass("a");
    panel.Update();
    // Errors are dropped one declaration at a time: the good width in the same block as the two
    // bad ones still applies.
    EXPECT_EQ(a->Resolved().width, Length::Px(10));
    EXPECT_TRUE(a->Resolved().height.IsAuto());
}

TEST(StyleTest, CustomPropertiesResolveThroughTheTree) {
    Tree t(
        ".screen { --accent: #00ff00; } .dark { --accent: #0000ff; } .big { background-color: var(--accent); "
        "border-color: var(--missing, red); }");
    EXPECT_EQ(t.go->Resolved().backgroundColor, ColorF(0, 1, 0, 1));
    EXPECT_EQ(t.go->Resolved().borderTopColor, ColorF(1, 0, 0, 1));
    // The row is nearer to the button than the screen, so its --accent now wins for everything
    // below it. The button matches the same rules as before, yet its var() has to be worked out
    // again.
    t.row->AddClass("dark");
    t.panel.Update();
    EXPECT_EQ(t.go->Resolved().backgroundColor, ColorF(0, 0, 1, 1));
}

TEST(StyleTest, SelfReferringAndRunawayCustomPropertiesAreInvalid) {
    // Each property names the one before it twice, so --l24 would expand to 2^24, or 16,777,216,
    // copies of "1px". Resolving has to give up on it rather than build that text.
    std::string doubling = "--l0: 1px;";
    for (int i = 1; i <= 24; ++i)
        doubling += " --l" + std::to_string(i) + ": var(--l" + std::to_string(i - 1) + ") var(--l" +
                    std::to_string(i - 1) + ");";
    const struct {
        const char* name;
        std::string vars, width;
        float expected;  // 9: the declaration was dropped and the rule's plain width holds
    } cases[] = {
        {"a chain", "--x: 4px; --y: var(--x);", "var(--y)", 4},
        {"a fallback through another property", "--x: 4px;", "var(--nope, var(--x))", 4},
        {"a property that names itself many times",
         "--a: var(--a) var(--a) var(--a) var(--a) var(--a) var(--a) var(--a) var(--a);", "var(--a, 7px)", 7},
        {"a cycle through two, even with a fallback inside", "--a: var(--b); --b: var(--a, 3px);",
         "var(--a, 5px)", 5},
        {"a cycle with no fallback", "--a: var(--b); --b: var(--a);", "var(--b)", 9},
        {"an expansion that doubles 24 times", doubling, "var(--l24)", 9},
        {"an undefined property", "", "var(--nope)", 9},
    };
    for (const auto& c : cases) {
        // The plain 9px stands before the var() width in the same rule, so it shows through only
        // if the later declaration is thrown out.
        Tree t(".screen { " + c.vars + " } .big { width: 9px; width: " + c.width + "; }");
        EXPECT_EQ(t.go->Resolved().width, Length::Px(c.expected)) << c.name;
    }
}

TEST(StyleTest, OnlyTheChangedBranchIsRestyled) {
    Tree t(".x .big { width: 1px; }");
    Element* other = t.panel.Root().AddNew<Element>();
    for (int i = 0; i < 50; ++i) other->AddNew<Element>();
    // Takes in the 51 new elements first, so that they are not counted in the Update checked
    // below.
    t.panel.Update();
    t.row->AddClass("x");
    t.panel.Update();
    EXPECT_EQ(t.panel.Stats().styled, 2);  // the row and its button
}

// A restyle whose rules come out the same keeps the style only while what else it reads stays:
// the parent's inherited values, the inline style, and the parent it was styled under.
TEST(StyleTest, ARestyleWithTheSameRulesStillFollowsInheritanceInlineStyleAndAMove) {
    Tree t(".dark { color: #00ff00; } .row { width: 40px; } .big { height: 9px; }");
    Element* row = t.row;
    Button* go = t.go;
    // The root class changes what the screen passes down; the row and button match the same rules.
    t.screen->AddClass("dark");
    t.panel.Update();
    EXPECT_EQ(go->Resolved().color, ColorF(0, 1, 0, 1));
    EXPECT_EQ(row->Resolved().width, Length::Px(40));
    t.screen->RemoveClass("dark");
    t.panel.Update();
    EXPECT_EQ(go->Resolved().color, ColorF::Black());
    // An inline value set after a resolve, with the same rules matching.
    go->Style().width = 12.0f;
    // No rule mentions "other", so this forces a restyle in which the same rules match.
    t.screen->ToggleClass("other");
    t.panel.Update();
    EXPECT_EQ(go->Resolved().width, Length::Px(12));
    // Away from the tree while its parent changes, then back under the same parent.
    std::unique_ptr<Element> away = go->RemoveFromHierarchy();
    row->Style().fontSize = 31.0f;
    t.panel.Update();
    // The raw pointer go stays good throughout: away owned the button while it was detached, and
    // the row owns it again from here.
    row->Add(std::move(away));
    t.panel.Update();
    EXPECT_EQ(go->Resolved().fontSize, 31);
    EXPECT_EQ(go->Resolved().height, Length::Px(9));
}

}  // namespace

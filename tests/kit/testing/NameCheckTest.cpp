/*
 * Lays small layouts out on a panel and checks which pressable elements the name check reports:
 * those without a name and those whose name another element already has. Every test goes through
 * Check, which builds a fresh panel for its body and returns the problem lines, so an empty list
 * means the layout passed.
 */
#include <gtest/gtest.h>

#include "kit/testing/NameCheck.h"
#include "kit/ui/Events.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"

namespace {

using namespace Kit::UI;

// The body is wrapped in a Layout element, so a case may hold several elements side by side. The
// extra step runs once the elements exist and before the update, so handlers it adds are in place
// when the names are checked. A body that does not parse returns one line, which also fails a test
// expecting none.
std::vector<std::string> Check(const std::string& body, const std::function<void(Panel&)>& extra = {}) {
    Panel panel;
    panel.SetScreenSize(400, 300);
    auto doc = LayoutDocument::Parse("<Layout>" + body + "</Layout>", "Check.layout");
    EXPECT_TRUE(doc) << body;
    if (!doc) return {"(no document)"};
    panel.Root().Add(doc->Instantiate());
    if (extra) extra(panel);
    panel.Update();
    return Kit::Testing::NameCheck(panel);
}

TEST(NameCheckTest, ReportsEachPressableWithoutANameOrWithAnotherOnesName) {
    struct Case {
        const char* body;
        const char* problem;  // expected in the one line reported
    };
    const Case cases[] = {
        {R"(<Element name="header"><Button text="BACK"/></Element>)",
         "Button \"BACK\" in #header can be pressed but has no name"},
        {R"(<Element name="form"><TextField/></Element>)", "in #form can be pressed but has no name"},
        {R"(<Element name="bar"><Toggle/></Element>)", "in #bar can be pressed but has no name"},
        // Hidden now, shown later: still found by no name.
        {R"(<Element name="sheet" style="display: none"><Button text="OK"/></Element>)",
         "can be pressed but has no name"},
        {R"(<Button name="ok" text="OK"/><Element name="dialog"><Button name="ok" text="Yes"/></Element>)",
         "Button #ok \"Yes\" in #dialog shares its name with Button #ok \"OK\""},
    };
    for (const Case& c : cases) {
        const auto problems = Check(c.body);
        // A fatal assertion, because the next line reads problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.body;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST(NameCheckTest, AnElementThatHandlesAPressIsPressable) {
    const auto problems =
        Check(R"(<Element name="tiles"><Element name="tile-1"/><Element/></Element>)", [](Panel& panel) {
            // The first child of the root is the instantiated document, its first child is #tiles,
            // and the loop reaches both tiles. Both get the handler, yet one problem is expected,
            // since tile-1 has a name.
            for (const auto& child :
                 panel.Root().HierarchyChildren()[0]->HierarchyChildren()[0]->HierarchyChildren())
                child->RegisterCallback<PointerDownEvent>([](PointerDownEvent&) {});
        });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("in #tiles can be pressed but has no name"), std::string::npos) << problems[0];
}

TEST(NameCheckTest, NamedControlsScrollViewsAndPlainElementsPass) {
    // The outer Element and the Label have no name either, but nothing on them takes a press.
    EXPECT_TRUE(Check(R"(<Element><Label text="Balance"/><Button name="back-button" text="BACK"/>
                         <ScrollView name="list"><Button name="row-1" text="1"/><Button name="row-2" text="2"/></ScrollView>
                       </Element>)")
                    .empty());
}

}  // namespace

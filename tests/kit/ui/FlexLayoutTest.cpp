/*
 * Builds small element trees, lets the flexbox layout run over them and compares the resulting
 * rectangles with numbers that can be worked out by hand from CSS rules. A tree is made in code or
 * parsed from markup, hung under the root of a Panel, and laid out by Panel::Update; Layout() then
 * gives a rectangle relative to the element's parent. Styles must therefore be set before the
 * update and rectangles read after it. Later tests change a style or the screen size and update
 * again, to check what moves, what is left alone and which events fire. Every test makes its own
 * Panel, so no layout state passes between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kit/ui/FlexLayout.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// Pairs a child with the rectangle it must get, measured from the top left corner of the box that
// holds it.
struct Expect {
    // Index into LayoutCase::children, so it must be at least 0 and below that list's size.
    int child;
    RectF rect;
};

// One row of the table in MatchesCssResults: how to style the box, how to style its children, and
// where they must end up.
struct LayoutCase {
    const char* name;
    std::function<void(StyleDeclarations&)> container;  // a 300 x 100 box unless the case changes it
    // One child is created per entry, in this order, and the entry is then run on its style.
    std::vector<std::function<void(StyleDeclarations&)>> children;
    // A child may be left out and is then not checked, as in the overflow case, which lists
    // children 0 and 2 of three.
    std::vector<Expect> expected;
};

// Captures by value, because w and h are gone by the time the returned function is run on a
// child's style.
auto Size(float w, float h) {
    return [=](StyleDeclarations& s) { s.width = w, s.height = h; };
}

// Runs each table row in a fresh panel, so a style set by one case cannot leak into the next.
TEST(FlexLayoutTest, MatchesCssResults) {
    using S = StyleDeclarations;
    // Cases that need a row say so, since an unset direction stacks children downwards. Some sums:
    // space-between has 300 - 150 = 150 free, so two gaps of 75 put items at 0, 125 and 250.
    // Shrinking 200 + 100 into 200 loses 100 in the ratio 2:1, leaving 133.333 and 66.667. With
    // max-width 50, equal growers would get 150 each; the first stops at 50 and the second takes
    // 250. A lone grow factor of 0.25 takes 0.25 * 300 = 75.
    const std::vector<LayoutCase> cases = {
        {"space-between row",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::SpaceBetween; },
         {Size(50, 10), Size(50, 10), Size(50, 10)},
         {{0, {0, 0, 50, 10}}, {1, {125, 0, 50, 10}}, {2, {250, 0, 50, 10}}}},
        {"grow by factors from a zero basis",
         [](S& s) { s.flexDirection = FlexDirection::Row; },
         {[](S& s) { s.flexGrow = 1.0f, s.flexBasis = 0.0f; },
          [](S& s) { s.flexGrow = 2.0f, s.flexBasis = 0.0f; }},
         {{0, {0, 0, 100, 100}}, {1, {100, 0, 200, 100}}}},
        {"shrink weighted by basis",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.width = 200.0f; },
         {Size(200, 10), Size(100, 10)},
         {{0, {0, 0, 133.333f, 10}}, {1, {133.333f, 0, 66.667f, 10}}}},
        {"column stretches across",
         [](S&) {},
         {[](S& s) { s.height = 20.0f; }, Size(100, 30)},
         {{0, {0, 0, 300, 20}}, {1, {0, 20, 100, 30}}}},
        {"align-items center in a column",
         [](S& s) { s.alignItems = Align::Center; },
         {Size(100, 30)},
         {{0, {100, 0, 100, 30}}}},
        {"margins, negative too",
         [](S& s) { s.flexDirection = FlexDirection::Row; },
         {[](S& s) { s.width = 50.0f, s.height = 10.0f, s.marginLeft = 10.0f, s.marginTop = 5.0f; },
          [](S& s) { s.width = 50.0f, s.height = 10.0f, s.marginLeft = -20.0f; }},
         {{0, {10, 5, 50, 10}}, {1, {40, 0, 50, 10}}}},
        {"padding and borders inset the content",
         [](S& s) { s.SetPadding(10.0f), s.SetBorderWidth(5.0f); },
         {[](S& s) { s.height = 10.0f; }},
         {{0, {15, 15, 270, 10}}}},
        {"percent sizes",
         [](S& s) { s.flexDirection = FlexDirection::Row; },
         {[](S& s) { s.width = Length::Percent(50), s.height = Length::Percent(25); }},
         {{0, {0, 0, 150, 25}}}},
        {"wrap into lines",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.flexWrap = Wrap::Wrap, s.width = 100.0f; },
         {Size(40, 10), Size(40, 10), Size(40, 10)},
         {{0, {0, 0, 40, 10}}, {1, {40, 0, 40, 10}}, {2, {0, 10, 40, 10}}}},
        {"align-content center",
         [](S& s) {
             // Two items of 60 exceed the width of 100, so each gets a line of its own, 10 high.
             s.flexDirection = FlexDirection::Row, s.flexWrap = Wrap::Wrap, s.width = 100.0f;
             // The two lines use 20 of the 100 height; half of the remaining 80 goes above them,
             // so they start at 40 and 50.
             s.alignContent = Align::Center;
         },
         {Size(60, 10), Size(60, 10)},
         {{0, {0, 40, 60, 10}}, {1, {0, 50, 60, 10}}}},
        {"absolute by left, top, right and bottom",
         [](S&) {},
         {[](S& s) {
              // Offsets count from the box's own edges, and absolute children take no room in the
              // flow, so the three here do not push one another.
              s.position = Position::Absolute, s.left = 10.0f, s.top = 20.0f, s.width = 30.0f,
              s.height = 40.0f;
          },
          [](S& s) {
              // Measured back from the far edges: x = 300 - 10 - 30 = 260 and y = 100 - 10 - 40 =
              // 50. The next child has four insets and no size, so its size is what they leave:
              // 290 x 90.
              s.position = Position::Absolute, s.right = 10.0f, s.bottom = 10.0f, s.width = 30.0f,
              s.height = 40.0f;
          },
          [](S& s) { s.position = Position::Absolute, s.SetInset(5.0f, 5.0f, 5.0f, 5.0f); }},
         {{0, {10, 20, 30, 40}}, {1, {260, 50, 30, 40}}, {2, {5, 5, 290, 90}}}},
        {"max-width freezes one grower",
         [](S& s) { s.flexDirection = FlexDirection::Row; },
         {[](S& s) { s.flexGrow = 1.0f, s.maxWidth = 50.0f; }, [](S& s) { s.flexGrow = 1.0f; }},
         {{0, {0, 0, 50, 100}}, {1, {50, 0, 250, 100}}}},
        {"centre and end",
         [](S& s) {
             // Along the row (300 - 50) / 2 = 125; across it the item ends at the bottom, 100 - 20
             // = 80.
             s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::Center,
             s.alignItems = Align::FlexEnd;
         },
         {Size(50, 20)},
         {{0, {125, 80, 50, 20}}}},
        {"row-reverse",
         [](S& s) { s.flexDirection = FlexDirection::RowReverse; },
         {Size(50, 10), Size(60, 10)},
         {{0, {250, 0, 50, 10}}, {1, {190, 0, 60, 10}}}},
        {"space-evenly",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::SpaceEvenly; },
         {Size(60, 10), Size(60, 10), Size(60, 10)},
         {{0, {30, 0, 60, 10}}, {1, {120, 0, 60, 10}}, {2, {210, 0, 60, 10}}}},
        {"space-around gives each item half a share of the free room at either side",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::SpaceAround; },
         {Size(60, 10), Size(60, 10), Size(60, 10)},
         {{0, {20, 0, 60, 10}}, {1, {120, 0, 60, 10}}, {2, {220, 0, 60, 10}}}},
        {"grow factors below one take their share",
         [](S& s) { s.flexDirection = FlexDirection::Row; },
         {[](S& s) { s.flexGrow = 0.25f, s.flexBasis = 0.0f; }},
         {{0, {0, 0, 75, 100}}}},
        {"auto margins take the free space before justify-content, and stop a stretch",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::FlexEnd; },
         {[](S& s) { s.width = 50.0f, s.height = 10.0f, s.marginRight = Length::Auto(); }, Size(50, 10),
          [](S& s) { s.width = 50.0f, s.marginTop = Length::Auto(), s.marginBottom = Length::Auto(); }},
         {{0, {0, 0, 50, 10}}, {1, {200, 0, 50, 10}}, {2, {250, 50, 50, 0}}}},
        {"relative offsets move an item from where the flow put it",
         [](S&) {},
         {[](S& s) { s.height = 20.0f, s.left = 10.0f, s.top = 5.0f; },
          [](S& s) { s.height = 20.0f, s.right = Length::Percent(10), s.bottom = 5.0f; }},
         {{0, {10, 5, 300, 20}}, {1, {-30, 15, 300, 20}}}},
        {"an absolute child without insets sits by justify-content and align-items",
         [](S& s) { s.justifyContent = Justify::Center, s.alignItems = Align::FlexEnd; },
         {[](S& s) { s.position = Position::Absolute, s.width = 60.0f, s.height = 40.0f; },
          [](S& s) {
              // align-self wins over the box's align-items: x becomes (300 - 60) / 2 = 120, where
              // the sibling gets 300 - 60 = 240. Both share y = (100 - 40) / 2 = 30 from
              // justify-content.
              s.position = Position::Absolute, s.width = 60.0f, s.height = 40.0f, s.alignSelf = Align::Center;
          }},
         {{0, {240, 30, 60, 40}}, {1, {120, 30, 60, 40}}}},
        {"an absolute child of a reversed row starts at the right",
         [](S& s) { s.flexDirection = FlexDirection::RowReverse; },
         {[](S& s) {
             // The margin still counts for an absolute child: 300 - 5 - 60 = 235.
             s.position = Position::Absolute, s.width = 60.0f, s.height = 40.0f, s.marginRight = 5.0f;
         }},
         {{0, {235, 0, 60, 40}}}},
        {"wrap-reverse puts items at the far edge of their line",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.flexWrap = Wrap::WrapReverse; },
         {Size(30, 10), Size(30, 20)},
         {{0, {0, 90, 30, 10}}, {1, {30, 80, 30, 20}}}},
        {"space-around and space-evenly fall back to the start when the items overflow",
         [](S& s) { s.flexDirection = FlexDirection::Row, s.justifyContent = Justify::SpaceAround; },
         {[](S& s) { s.width = 120.0f, s.flexShrink = 0.0f; },
          [](S& s) { s.width = 120.0f, s.flexShrink = 0.0f; },
          [](S& s) { s.width = 120.0f, s.flexShrink = 0.0f; }},
         {{0, {0, 0, 120, 100}}, {2, {240, 0, 120, 100}}}},
        {"display none takes no space",
         [](S&) {},
         {[](S& s) { s.height = 10.0f, s.display = Display::None; }, [](S& s) { s.height = 10.0f; }},
         {{0, {0, 0, 0, 0}}, {1, {0, 0, 300, 10}}}},
    };
    for (const LayoutCase& c : cases) {
        Panel panel;
        panel.SetScreenSize(1000, 1000);
        auto* box = panel.Root().AddNew<Element>();
        box->Style().width = 300.0f;
        box->Style().height = 100.0f;
        // Keeps the box at its stated size whatever the column it sits in would like to take from
        // it.
        box->Style().flexShrink = 0.0f;
        // Runs after the defaults, so a case can override them, as those with a width of 100 or
        // 200 do.
        c.container(box->Style());
        std::vector<Element*> kids;
        for (const auto& style : c.children) {
            kids.push_back(box->AddNew<Element>());
            style(kids.back()->Style());
        }
        panel.Update();
        for (const Expect& e : c.expected) {
            // The cast is there because child is an int while the vector is indexed by size_t.
            const RectF r = kids[static_cast<size_t>(e.child)]->Layout();
            // The tolerance covers thirds written to three decimals, such as 133.333. The case
            // name is streamed out because a failure would otherwise not tell which table row it
            // came from.
            EXPECT_NEAR(r.x, e.rect.x, 0.01f) << c.name << " child " << e.child;
            EXPECT_NEAR(r.y, e.rect.y, 0.01f) << c.name << " child " << e.child;
            EXPECT_NEAR(r.width, e.rect.width, 0.01f) << c.name << " child " << e.child;
            EXPECT_NEAR(r.height, e.rect.height, 0.01f) << c.name << " child " << e.child;
        }
    }
}

// Lays a document out on a 1000 x 1000 panel; the panel lives as long as the test needs it.
Element& LaidOut(Panel& panel, const std::string& body) {
    panel.SetScreenSize(1000, 1000);
    // The body may hold several sibling elements, so they are wrapped in a single Layout element
    // to form one document.
    auto doc = LayoutDocument::Parse("<Layout>" + body + "</Layout>", "Layout.layout");
    EXPECT_TRUE(doc);
    Element* root = panel.Root().Add(doc->Instantiate());
    // Done here so that callers can read Layout() and Resolved() straight away.
    panel.Update();
    return *root;
}

// Covers the automatic minimum size of flex items: in a row and in a column, for text and for
// containers, and the two styles that switch it off.
TEST(FlexLayoutTest, ItemsNeverShrinkBelowTheirContentsMinimumUnlessAllowedTo) {
    Panel panel;
    Element& root = LaidOut(panel, R"(
        <Element name="row" style="flex-direction: row; width: 200px; align-items: flex-start">
          <Label name="stake" text="Stake" style="white-space: nowrap"/>
          <Label name="words" text="alpha beta gamma delta"/>
          <Element name="box" style="width: 150px"><Element style="width: 120px; height: 5px"/></Element>
          <Element name="wide" style="width: 400px; height: 10px"/>
        </Element>
        <Element name="squeeze" style="flex-direction: row; width: 40px">
          <Label name="zero" text="Stake" style="white-space: nowrap; min-width: 0"/>
          <Label name="hidden" text="Stake" style="white-space: nowrap; overflow: hidden"/>
          <Element style="width: 100px; height: 10px"/>
        </Element>
        <Element style="width: 30px; align-items: center; flex-shrink: 0">
          <Label name="across" text="Stake"/>
        </Element>
        <Element name="column" style="height: 100px; flex-shrink: 0">
          <Element name="tall"><Element style="height: 150px; flex-shrink: 0"/></Element>
          <Element name="next" style="height: 20px"/>
        </Element>)");
    auto find = [&](const char* name) { return Query::ByName(root, name); };
    auto* stake = Query::Find<Label>(root, "stake");
    auto* words = Query::Find<Label>(root, "words");
    // Taken from a laid out label, so the expected widths below are measured with the text style
    // the layout itself used. Using it for the other labels relies on their having the same font
    // settings.
    const TextStyle style = TextStyle::From(words->Resolved());
    // A label that does not wrap keeps its whole line; one that wraps keeps its widest word and
    // gets taller for the lines it wraps to; a container keeps its content's width.
    EXPECT_GE(stake->Layout().width, std::floor(TextEngine::MeasureWidth("Stake", style)));
    // floor leaves less than a pixel of slack, for widths that end up on whole pixels.
    EXPECT_GE(words->Layout().width, std::floor(TextEngine::MeasureWidth("gamma", style)));
    // Narrower than two words together means one word to a line, so the four words need more than
    // the two lines checked next.
    EXPECT_LT(words->Layout().width, TextEngine::MeasureWidth("alpha beta", style));
    EXPECT_GT(words->Layout().height, 2 * TextEngine::LineHeight(style) - 1);
    // The box would like 150 and may shrink, but it stops at the 120 its child needs.
    EXPECT_EQ(find("box")->Layout().width, 120);
    EXPECT_LT(find("wide")->Layout().width, 400);  // it alone gives way
    // min-width: 0 and overflow: hidden let an item squeeze below its text.
    EXPECT_LT(find("zero")->Layout().width, 10);
    // A label whose text is w wide shares the 40 pixels with its twin and the 100 wide empty box,
    // each shrinking in proportion to its width, and ends at 40w / (2w + 100). For w = 35 that is
    // about 8, and it stays below 10 while w is under 50.
    EXPECT_LT(find("hidden")->Layout().width, 10);
    // Across a column narrower than a word, the word still fits its label.
    EXPECT_GE(Query::ByName(root, "across")->Layout().width,
              std::floor(TextEngine::MeasureWidth("Stake", style)));
    // Down a column too short for both, the content-sized item keeps its content's height and
    // the next one comes after it rather than over it.
    EXPECT_EQ(find("tall")->Layout().height, 150);
    EXPECT_EQ(find("next")->Layout().y, 150);
}

TEST(FlexLayoutTest, AWrappingRowOfAutoWidthFillsTheRoomItWasOffered) {
    Panel panel;
    Element& root = LaidOut(panel, R"(
        <Element style="width: 200px; align-items: center">
          <Element name="wrapping" style="flex-direction: row; flex-wrap: wrap">
            <Element style="width: 150px; height: 10px"/><Element style="width: 80px; height: 10px"/>
          </Element>
          <Element name="fitting" style="flex-direction: row; flex-wrap: wrap">
            <Element style="width: 50px; height: 10px"/><Element style="width: 60px; height: 10px"/>
          </Element>
        </Element>)");
    // 150 + 80 = 230 does not fit in 200, so there are two lines of 10. The width is then the 200
    // on offer, not the 150 of the longest line, which would have been centred at x = 25.
    EXPECT_EQ(Query::ByName(root, "wrapping")->Layout(), (RectF{0, 0, 200, 20}));
    // 50 + 60 = 110 fits on one line, so the row hugs its items and is centred at (200 - 110) / 2
    // = 45.
    EXPECT_EQ(Query::ByName(root, "fitting")->Layout(), (RectF{45, 20, 110, 10}));
}

TEST(FlexLayoutTest, AutoSizedContainersFollowTheirContentAndRelayoutWhenItChanges) {
    Panel panel;
    auto* column = panel.Root().AddNew<Element>();
    // Without this the column would be stretched to the panel's width and its own content would
    // not show in the result.
    column->Style().alignSelf = Align::FlexStart;
    auto* a = column->AddNew<Element>();
    a->Style().SetSize(40.0f, 10.0f);
    auto* b = column->AddNew<Element>();
    b->Style().SetSize(70.0f, 20.0f);
    panel.Update();
    // The widest child gives the width, 70, and the heights add up: 10 + 20 = 30.
    EXPECT_EQ(column->Layout().width, 70);
    EXPECT_EQ(column->Layout().height, 30);
    std::vector<RectF> seen;
    // Registered after the first update, so that the initial layout is not among the recorded
    // events.
    column->RegisterCallback<GeometryChangedEvent>(
        [&](GeometryChangedEvent& e) { seen.push_back(e.newRect); });
    b->Style().height = 50.0f;
    panel.Update();
    EXPECT_EQ(column->Layout().height, 60);
    // Must be an ASSERT, as the next line reads seen[0], which does not exist if no event came.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].height, 60);
    panel.Update();
    EXPECT_EQ(seen.size(), 1u);  // nothing changed: no event
}

TEST(FlexLayoutTest, TransformsMapBetweenPanelAndElementSpace) {
    Panel panel;
    auto* box = panel.Root().AddNew<Element>();
    box->Style().position = Position::Absolute;
    // The order is left, top, right, bottom. With right and bottom on auto, the size set next
    // decides where the box ends.
    box->Style().SetInset(100.0f, 50.0f, Length::Auto(), Length::Auto());
    box->Style().SetSize(200.0f, 100.0f);
    box->Style().rotate = 90.0f;  // about its centre (200, 100)
    box->Style().scale = ScaleXY{2, 2};
    panel.Update();
    const Vec2 centre = box->LocalToWorld({100, 50});
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 100, 1e-3);
    // In numbers: (-100, -50) doubled is (-200, -100); a quarter turn with y pointing down maps
    // (x, y) to (-y, x), giving (100, -200); adding the centre (200, 100) gives (300, -100).
    const Vec2 corner = box->LocalToWorld({0, 0});  // (-100,-50) from the centre, doubled, turned 90°
    EXPECT_NEAR(corner.x, 300, 1e-3);
    EXPECT_NEAR(corner.y, -100, 1e-3);
    const Vec2 back = box->WorldToLocal(corner);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The centre is the one point that rotation and scale leave in place, so it must hit the box
    // whatever they are.
    EXPECT_EQ(panel.Pick({200, 100}), box);
}

// Checks how match chooses between the width ratio and the height ratio of screen to reference
// resolution: 0 takes the width, 1 the height, and values between blend the two.
TEST(FlexLayoutTest, PanelScalesWithTheScreen) {
    Panel panel;
    PanelSettings settings;
    settings.scaleMode = PanelScaleMode::ScaleWithScreenSize;
    settings.referenceResolution = {1920, 1080};
    settings.match = 1;
    panel.SetSettings(settings);
    panel.SetScreenSize(960, 540);
    EXPECT_FLOAT_EQ(panel.Scale(), 0.5f);
    // The panel's size is in its own units: 960 screen pixels / 0.5 = 1920.
    EXPECT_FLOAT_EQ(panel.Size().x, 1920);
    settings.match = 0;
    panel.SetSettings(settings);
    // Here the ratios differ, 1920 / 1920 = 1 across and 2160 / 1080 = 2 down, so the result shows
    // which one was used.
    panel.SetScreenSize(1920, 2160);
    EXPECT_FLOAT_EQ(panel.Scale(), 1.0f);
    settings.match = 0.5f;
    panel.SetSettings(settings);
    EXPECT_NEAR(panel.Scale(), 1.41421f, 1e-4);  // the geometric mean of 1 and 2
}

}  // namespace

namespace {

// The tree has 1 row, 3 columns and 60 cells, 64 elements in all. A change in one cell should cost
// its column, the row and a restretch of the other columns, but not a visit to their cells.
TEST(FlexLayoutTest, AChangeRelaysOutOnlyItsBranchAndKeepsTheRestInPlace) {
    using namespace Kit::UI;
    Panel panel;
    panel.SetScreenSize(400, 400);
    auto* row = panel.Root().AddNew<Element>();
    row->Style().flexDirection = FlexDirection::Row;
    std::vector<Element*> columns;
    for (int i = 0; i < 3; ++i) {
        columns.push_back(row->AddNew<Element>());
        // A fixed width keeps the columns from affecting one another sideways; they are tied only
        // through the row's height.
        columns.back()->Style().width = 100.0f;
        for (int k = 0; k < 20; ++k) columns.back()->AddNew<Element>()->Style().height = 5.0f;
    }
    panel.Update();
    // A cell in a column that is not touched, kept to compare with after the change.
    const RectF before = columns[2]->HierarchyChildren()[3]->Layout();
    columns[0]->HierarchyChildren()[0]->Style().height = 50.0f;  // the row grows: 145 high
    panel.Update();
    // The count covers the latest update alone, as the first one had to lay out the whole tree.
    // The changed column's 20 cells plus the columns and the row make 24, which leaves a little
    // room.
    EXPECT_LT(panel.Stats().laidOut, 30);  // not all 64
    EXPECT_EQ(columns[0]->HierarchyChildren()[1]->Layout().y, 50);
    // 50 + 19 * 5 = 145 for the changed column, where the others need just 100.
    EXPECT_EQ(row->Layout().height, 145);
    EXPECT_EQ(columns[2]->Layout().height, 145);  // stretched again
    EXPECT_EQ(columns[2]->HierarchyChildren()[3]->Layout(), before);
}

// Percentage padding reads the owner's width: a box that keeps its own size still moves its
// children when that width changes.
TEST(FlexLayoutTest, AFixedBoxWithPercentPaddingRelaysOutWhenItsOwnerResizes) {
    Panel panel;
    panel.SetScreenSize(400, 300);
    auto* box = panel.Root().AddNew<Element>();
    box->Style().SetSize(100.0f, 100.0f);
    // 10% of the 400 wide owner is 40. The box's 100 includes its padding, so the child is left
    // 60; at an owner width of 200 the figures are 20 and 80.
    box->Style().paddingLeft = Length::Percent(10);
    auto* child = box->AddNew<Element>();
    child->Style().height = 10.0f;
    panel.Update();
    EXPECT_EQ(child->Layout(), (RectF{40, 0, 60, 10}));
    // No style is touched and the box stays 100 x 100, so skipping a box because its own size is
    // unchanged would leave the child at the old x of 40.
    panel.SetScreenSize(200, 300);
    panel.Update();
    EXPECT_EQ(child->Layout(), (RectF{20, 0, 80, 10}));
}

}  // namespace

namespace {

using namespace Kit::UI;

// Two cards of a lobby's kind in a wrapping row: a header with an auto margin and an absolute
// corner, a wrapping body of chips that grow from a zero basis, have a fixed width or size to their
// content, hold percentages of unknown and known sizes, min and max sizes, a relative offset and a
// hidden child.
std::vector<Element*> BuildVariedTree(Element& parent) {
    // Filled in creation order, a parent before its children. The pinned rectangles are matched by
    // index, so adding, removing or reordering an element here means changing that list too.
    std::vector<Element*> all;
    auto add = [&](Element* to) {
        Element* e = to->AddNew<Element>();
        all.push_back(e);
        return e;
    };
    Element* root = add(&parent);
    root->Style().flexDirection = FlexDirection::Row;
    root->Style().flexWrap = Wrap::Wrap;
    root->Style().SetPadding(8.0f);
    // Fills the panel's height of 600. With 8 of padding on each side, the cards' percentages are
    // taken from 800 - 16 = 784.
    root->Style().flexGrow = 1.0f;
    for (int p = 0; p < 2; ++p) {
        Element* card = add(root);
        // 30% of 784 = 235.2 for the first card, a fixed 250 for the second.
        card->Style().width = p == 0 ? Length::Percent(30) : Length::Px(250.0f);
        card->Style().SetMargin(6.0f);
        // 2% of 784 = 15.68, and with the border of 1 the first card's content starts at 16.68; in
        // the second it starts at 4 + 1 = 5.
        card->Style().SetPadding(p == 0 ? Length::Percent(2) : Length::Px(4.0f));
        card->Style().SetBorderWidth(1.0f);
        card->Style().maxHeight = 140.0f;
        Element* header = add(card);
        header->Style().flexDirection = FlexDirection::Row;
        header->Style().alignItems = Align::Center;
        header->Style().justifyContent = Justify::SpaceBetween;
        header->Style().paddingLeft = 6.0f;
        add(header)->Style().SetSize(80.0f + 7 * p, 24.0f);
        Element* badge = add(header);
        badge->Style().SetSize(30.0f, 16.0f);
        // The auto margin takes the free space before justify-content sees any, so the badge ends
        // at the header's right edge: 201.84 - 30 = 171.84.
        badge->Style().marginLeft = Length::Auto();
        Element* corner = add(header);
        corner->Style().position = Position::Absolute;
        // Pinned to the top right: in the first card x = 201.84 - 2 - 8 = 191.84. Being absolute,
        // it does not disturb the badge.
        corner->Style().SetInset(Length::Auto(), 2.0f, 2.0f, Length::Auto());
        corner->Style().SetSize(8.0f, 8.0f);
        Element* body = add(card);
        body->Style().flexDirection = FlexDirection::Row;
        body->Style().flexWrap = Wrap::Wrap;
        body->Style().alignContent = p ? Align::Stretch : Align::FlexStart;
        body->Style().flexShrink = 0.0f;
        for (int c = 0; c < 3; ++c) {
            Element* chip = add(body);
            chip->Style().flexDirection = FlexDirection::Row;
            chip->Style().alignItems = c == 0 ? Align::Center : Align::Stretch;
            chip->Style().SetPadding(3.0f);
            // 1% of the body's width, 2.0184 in the first card and 2.4 in the second; these
            // margins set the height of the line that the other two chips stretch to.
            chip->Style().SetMargin(c == 2 ? Length::Percent(1) : Length::Px(2.0f));
            if (c == 0) {
                chip->Style().flexGrow = 1.0f;
                // Starts from zero and grows into what its siblings leave. In the first card that
                // is 201.84 less 4 of its own margins, 64 for the second chip and 36.0368 for the
                // third, or 97.8032.
                chip->Style().flexBasis = 0.0f;
                chip->Style().minWidth = 40.0f;
            } else if (c == 1) {
                chip->Style().width = 60.0f;
                // Moves the chip down from y = 2 to 5 without moving its neighbours.
                chip->Style().top = 3.0f;
            }
            Element* icon = add(chip);
            icon->Style().SetSize(16.0f, 16.0f);
            icon->Style().flexShrink = 0.0f;
            Element* fill = add(chip);
            // In the 60 wide chip the padding leaves 54; the icon takes 16 and the 30% part 16.2,
            // so this grows to 21.8. In the chip sized to its content there is nothing to grow
            // into, and it stays at its minimum of 10.
            fill->Style().flexGrow = 1.0f;
            fill->Style().minWidth = 10.0f;
            fill->Style().maxWidth = 90.0f;
            fill->Style().height = 10.0f + c;
            Element* part = add(chip);
            part->Style().width = Length::Percent(30);
            part->Style().minHeight = 12.0f;
            // The auto margin pushes the part to the bottom of its chip: 22.0368 - 6 of padding -
            // 12 leaves 4.0368 above it, so y = 7.0368 in the first card.
            part->Style().marginTop = c == 1 ? Length::Auto() : Length::Px(0);
            if (c == 2) part->Style().display = Display::None;
        }
    }
    return all;
}

// Guards the layout in two ways: against pinned numbers within a small tolerance, and against its
// own first result exactly.
TEST(FlexLayoutTest, AVariedTreeKeepsItsPinnedRectanglesAndRelaysOutToTheSameOnes) {
    Panel panel;
    panel.SetScreenSize(800, 600);
    const std::vector<Element*> all = BuildVariedTree(panel.Root());
    panel.Update();
    // One entry per element in the order BuildVariedTree created them: the root, then 18 for each
    // card. A display: none element has an all-zero rectangle.
    const std::vector<RectF> expected = {
        {0, 0, 800, 600},
        {14, 14, 235.2, 83.3968},
        {16.68, 16.68, 201.84, 24},
        {6, 0, 80, 24},
        {171.84, 4, 30, 16},
        {191.84, 2, 8, 8},
        {16.68, 40.68, 201.84, 26.0368},
        {2, 2, 97.8032, 22.0368},
        {3, 3.0184, 16, 16},
        {19, 6.0184, 48.2622, 10},
        {67.2622, 5.0184, 27.541, 12},
        {103.803, 5, 60, 22.0368},
        {3, 3, 16, 16},
        {19, 3, 21.8, 11},
        {40.8, 7.0368, 16.2, 12},
        {167.822, 2.0184, 32, 22},
        {3, 3, 16, 16},
        {19, 3, 10, 12},
        {0, 0, 0, 0},
        {261.2, 14, 250, 83.3968},
        {5, 5, 240, 24},
        {6, 0, 87, 24},
        {210, 4, 30, 16},
        {230, 2, 8, 8},
        {5, 29, 240, 26.8},
        {2, 2, 135.2, 22.8},
        {3, 3.4, 16, 16},
        {19, 6.4, 74.44, 10},
        {93.44, 5.4, 38.76, 12},
        {141.2, 5, 60, 22.8},
        {3, 3, 16, 16},
        {19, 3, 21.8, 11},
        {40.8, 7.8, 16.2, 12},
        {205.6, 2.4, 32, 22},
        {3, 3, 16, 16},
        {19, 3, 10, 12},
        {0, 0, 0, 0},
    };
    // Stops here on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(all.size(), expected.size());
    std::vector<RectF> first;
    for (size_t i = 0; i < all.size(); ++i) {
        const RectF r = all[i]->Layout();
        EXPECT_NEAR(r.x, expected[i].x, 1e-3) << "box " << i;
        EXPECT_NEAR(r.y, expected[i].y, 1e-3) << "box " << i;
        EXPECT_NEAR(r.width, expected[i].width, 1e-3) << "box " << i;
        EXPECT_NEAR(r.height, expected[i].height, 1e-3) << "box " << i;
        // Keeps the computed values, as the pinned ones are rounded and would not do for an exact
        // comparison.
        first.push_back(r);
    }
    // Everything dirty (a resize, a new sheet) and laid out again: not one bit moves.
    for (Element* e : all) e->MarkLayoutDirty();
    PanelStats stats;
    // Calls the layout directly, with the same 800 x 600 as the screen and fresh stats, so the
    // count belongs to this run.
    FlexLayout::Run(panel.Root(), 800, 600, stats);
    // Each card hides the last part of its third chip, so 2 of the 37 elements may go uncounted.
    EXPECT_GE(stats.laidOut, static_cast<int>(all.size()) - 2);  // the hidden box is skipped
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->Layout(), first[i]) << "box " << i;
}

}  // namespace

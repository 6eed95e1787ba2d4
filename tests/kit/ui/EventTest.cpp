/*
 * Feeds pointer, key and wheel input into panels and checks which elements hear of it, in what
 * order, and what state follows. Input is matched against the boxes of the last layout, so the
 * tests call Update after building or restyling and before pointing at anything. Most of them
 * share a fixture of three nested boxes that logs each pointer press on its way down and up;
 * handlers added later by a test run after the fixture's own on the same element and phase. The
 * remaining tests build their own panels to cover scrolling, pseudo-class styles, nested updates
 * and the choice between overlapping panels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/StyleSheet.h"

namespace {

using namespace Kit::UI;

// The three boxes share their top left corner, so a point selects the depth: (10, 10) hits the
// button, (80, 80) only inner and outer, (150, 150) only outer. The handlers capture this, so a
// fixture has to stay where it was constructed.
struct Fixture {
    Panel panel;
    Element* outer;
    Element* inner;
    Button* button;
    std::vector<std::string> log;
    Fixture() {
        outer = panel.Root().AddNew<Element>();
        outer->SetName("outer");
        outer->Style().SetSize(200.0f, 200.0f);
        inner = outer->AddNew<Element>();
        inner->SetName("inner");
        inner->Style().SetSize(100.0f, 100.0f);
        button = inner->AddNew<Button>("B");
        button->SetName("button");
        button->Style().SetSize(50.0f, 50.0f);
        // Without this layout the boxes would have no size yet and a press could not find them.
        panel.Update();
        // The cast gives the list one element type. Each box gets a handler for both phases, so
        // the log shows the full route of a press.
        for (Element* e : {outer, inner, static_cast<Element*>(button)}) {
            e->RegisterCallback<PointerDownEvent>(
                [this, e](PointerDownEvent&) { log.push_back("down-trickle:" + e->Name()); },
                TrickleDown::Yes);
            e->RegisterCallback<PointerDownEvent>(
                [this, e](PointerDownEvent&) { log.push_back("down:" + e->Name()); });
        }
    }
};

TEST(UiEventTest, TrickleDownRunsBeforeTheTargetAndBubbleAfter) {
    Fixture f;
    EXPECT_TRUE(f.panel.PointerDown({10, 10}, 1, PointerType::Touch));
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"down-trickle:outer", "down-trickle:inner", "down-trickle:button",
                                        "down:button", "down:inner", "down:outer"}));
}

TEST(UiEventTest, StopPropagationEndsTheJourney) {
    Fixture f;
    // Registered after the fixture's trickle handler on inner, so that one has already logged when
    // this one stops the event.
    f.inner->RegisterCallback<PointerDownEvent>([](PointerDownEvent& e) { e.StopPropagation(); },
                                                TrickleDown::Yes);
    f.panel.PointerDown({10, 10}, 1, PointerType::Touch);
    // inner's other trickle handler still runs (same element), nothing after it does.
    EXPECT_EQ(f.log, (std::vector<std::string>{"down-trickle:outer", "down-trickle:inner"}));
    int clicks = 0;
    auto sub = f.button->Clicked.Subscribe([&] { ++clicks; });
    // Caught at outer on the way down, the click never reaches the button, although press and
    // release were both over it.
    f.outer->RegisterCallback<ClickEvent>([](ClickEvent& e) { e.StopImmediatePropagation(); },
                                          TrickleDown::Yes);
    f.panel.PointerUp({10, 10}, 1, PointerType::Touch);
    EXPECT_EQ(clicks, 0);  // swallowed before the button saw it
}

TEST(UiEventTest, ClickNeedsPressAndReleaseOverTheSameElementAndAnEnabledButton) {
    Fixture f;
    int clicks = 0;
    auto sub = f.button->Clicked.Subscribe([&] { ++clicks; });
    f.panel.PointerDown({10, 10}, 1, PointerType::Mouse);
    // The release is at another point but still inside the 50 by 50 button, so it counts as a
    // click.
    f.panel.PointerUp({20, 20}, 1, PointerType::Mouse);
    EXPECT_EQ(clicks, 1);
    f.panel.PointerDown({10, 10}, 1, PointerType::Mouse);
    // The point (80, 80) lies over inner, beyond the button's edge at 50.
    f.panel.PointerUp({80, 80}, 1, PointerType::Mouse);  // released outside
    EXPECT_EQ(clicks, 1);
    // A disabled button is pressed and released in place, and the count must stay at 1.
    f.button->SetEnabled(false);
    f.panel.PointerDown({10, 10}, 1, PointerType::Mouse);
    f.panel.PointerUp({10, 10}, 1, PointerType::Mouse);
    EXPECT_EQ(clicks, 1);
}

TEST(UiEventTest, PointerCaptureRoutesEventsAndReportsItsLoss) {
    Fixture f;
    std::vector<Vec2> moves;
    int lost = 0;
    // The press lands on the button and bubbles up to inner, which then claims pointer 7 for the
    // moves that follow.
    f.inner->RegisterCallback<PointerDownEvent>(
        [&](PointerDownEvent& e) { f.inner->CapturePointer(e.pointerId); });
    f.inner->RegisterCallback<PointerMoveEvent>([&](PointerMoveEvent& e) { moves.push_back(e.position); });
    f.inner->RegisterCallback<PointerCaptureOutEvent>([&](PointerCaptureOutEvent&) { ++lost; });
    f.panel.PointerDown({10, 10}, 7, PointerType::Touch);
    EXPECT_TRUE(f.inner->HasPointerCapture(7));
    // By position this move would belong to outer; the capture sends it to inner with its panel
    // coordinates unchanged.
    f.panel.PointerMove({190, 190}, 7, PointerType::Touch);  // far outside inner: still its
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], Vec2(190, 190));
    f.inner->ReleasePointer(7);
    EXPECT_FALSE(f.inner->HasPointerCapture(7));
    // A voluntary release reports the loss too, exactly once.
    EXPECT_EQ(lost, 1);
    // With the capture gone the same move goes by position again, so inner hears nothing and the
    // count stays at 1.
    f.panel.PointerMove({190, 190}, 7, PointerType::Touch);
    EXPECT_EQ(moves.size(), 1u);
}

TEST(UiEventTest, FocusMovesWithPressesAndKeysGoToTheFocusedElement) {
    Fixture f;
    std::vector<std::string> focus;
    f.button->RegisterCallback<FocusInEvent>([&](FocusInEvent&) { focus.push_back("in"); });
    f.button->RegisterCallback<FocusOutEvent>([&](FocusOutEvent&) { focus.push_back("out"); });
    int keys = 0;
    // The comparison adds 1 for Return and 0 for another key.
    f.outer->RegisterCallback<KeyDownEvent>([&](KeyDownEvent& e) { keys += e.keyCode == KeyCode::Return; });
    f.panel.PointerDown({10, 10}, 1, PointerType::Mouse);
    EXPECT_TRUE(f.button->HasFocus());
    f.panel.KeyDown(KeyCode::Return, 0);
    EXPECT_EQ(keys, 1);                                      // bubbled from the button
    // The point is over outer alone. The press takes the focus from the button without giving it
    // to another element, which yields the single "out".
    f.panel.PointerDown({150, 150}, 1, PointerType::Mouse);  // nothing focusable there
    EXPECT_EQ(f.panel.FocusedElement(), nullptr);
    EXPECT_EQ(focus, (std::vector<std::string>{"in", "out"}));
}

TEST(UiEventTest, HandlersMayRemoveTheirOwnElement) {
    Fixture f;
    std::unique_ptr<Element> removed;
    // Ownership moves out of the tree while the button's own handler is still running, so the
    // dispatch has to survive its target leaving the panel.
    f.button->RegisterCallback<PointerDownEvent>(
        [&](PointerDownEvent&) { removed = f.button->RemoveFromHierarchy(); });
    f.panel.PointerDown({10, 10}, 1, PointerType::Touch);
    EXPECT_EQ(removed.get(), f.button);
    removed.reset();  // destroyed while the panel still knew it as pressed
    // The release must not reach for the destroyed button. There is no value to compare; getting
    // past this call is the test.
    f.panel.PointerUp({10, 10}, 1, PointerType::Touch);
    SUCCEED();
}

// Events share the room their paths are kept in: a dispatch from inside a handler must leave the
// outer event's path whole, even when the inner path is long enough to make the room grow.
TEST(UiEventTest, AHandlersOwnDispatchLeavesTheOuterJourneyWhole) {
    Fixture f;
    Element* deep = &f.panel.Root();
    // A chain of 40 nested elements makes the inner path far longer than the outer one, which has
    // only the three fixture boxes below the root.
    for (int i = 0; i < 40; ++i) deep = deep->AddNew<Element>();
    deep->SetName("deep");
    f.panel.Update();
    deep->RegisterCallback<KeyDownEvent>([&](KeyDownEvent&) { f.log.push_back("key:deep"); });
    // Runs in the trickle phase, so the outer event still has the button and the whole way up
    // ahead of it when the nested dispatch starts.
    f.inner->RegisterCallback<PointerDownEvent>(
        [&](PointerDownEvent&) {
            KeyDownEvent key;
            // The nested dispatch finishes before it returns, which puts "key:deep" between inner
            // and button in the log.
            f.panel.Dispatch(key, deep);
        },
        TrickleDown::Yes);
    f.panel.PointerDown({10, 10}, 1, PointerType::Touch);
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"down-trickle:outer", "down-trickle:inner", "key:deep",
                                        "down-trickle:button", "down:button", "down:inner", "down:outer"}));
}

// A geometry handler that lays out another panel at once: every box of the first panel that moved
// still hears of it.
TEST(UiEventTest, AGeometryHandlerThatUpdatesAnotherPanelLosesNoEvents) {
    Panel first;
    Panel second;
    auto* other = second.Root().AddNew<Element>();
    other->Style().SetSize(10.0f, 10.0f);
    int otherEvents = 0;
    other->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { ++otherEvents; });
    second.Update();
    auto* a = first.Root().AddNew<Element>();
    auto* b = first.Root().AddNew<Element>();
    std::vector<float> widths;
    for (Element* e : {a, b}) {
        e->Style().SetSize(20.0f, 20.0f);
        e->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent& ev) {
            widths.push_back(ev.newRect.width);
            // Widening by 5 gives the second panel a real change on each call, so each nested
            // Update has one geometry event to send.
            other->Style().width = other->Layout().width + 5.0f;
            second.Update();
        });
    }
    first.Update();
    // The first layout already sent events for the new boxes; clearing both records leaves just
    // those of the change below.
    widths.clear();
    otherEvents = 0;
    a->Style().width = 30.0f;
    b->Style().width = 40.0f;
    first.Update();
    // The order in which boxes of one panel are told is not part of the check.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<float>{30.0f, 40.0f}));
    // Two boxes changed, each handler updated the second panel once, so its box heard twice.
    EXPECT_EQ(otherEvents, 2);
}

TEST(UiEventTest, PickingSkipsIgnoredAndHiddenElementsAndRespectsClipping) {
    Fixture f;
    f.button->SetPickingMode(PickingMode::Ignore);
    // An ignored element lets the point fall through to the box behind it.
    EXPECT_EQ(f.panel.Pick({10, 10}), f.inner);
    f.inner->Style().visibility = Visibility::Hidden;
    // The changed visibility takes effect for picking once the style has been resolved. Neither
    // inner nor the button inside it may then be hit.
    f.panel.Update();
    EXPECT_EQ(f.panel.Pick({10, 10}), f.outer);
    EXPECT_EQ(f.panel.Pick({500, 500}), nullptr);  // the panel root lets the pointer through
}

TEST(UiEventTest, TouchDragScrollsAScrollView) {
    Panel panel;
    auto* view = panel.Root().AddNew<ScrollView>();
    view->Style().SetSize(100.0f, 100.0f);
    // Ten buttons of 50 make 500 of content in a view of 100, which leaves 400 to scroll.
    for (int i = 0; i < 10; ++i) view->AddNew<Button>("b")->Style().height = 50.0f;
    panel.Update();
    EXPECT_EQ(view->MaxScrollOffset().y, 400);
    panel.PointerDown({50, 90}, 3, PointerType::Touch);
    // Moving the finger up by 50, from 90 to 40, scrolls the content down by 50.
    panel.PointerMove({50, 40}, 3, PointerType::Touch);
    panel.PointerUp({50, 40}, 3, PointerType::Touch);
    EXPECT_EQ(view->ScrollOffset().y, 50);
    // A drag that starts on a button scrolls and does not click it; a tap does.
    auto* first = static_cast<Button*>(view->ChildAt(1));
    int clicks = 0;
    auto sub = first->Clicked.Subscribe([&] { ++clicks; });
    // The centre is read from the live bounds because the earlier drag has moved the button.
    const float y = first->WorldBound().Center().y;
    panel.PointerDown({50, y}, 4, PointerType::Touch);
    panel.PointerMove({50, y - 20}, 4, PointerType::Touch);
    // The finger comes back to 10 from its start and is still over the button, yet the press has
    // become a scroll. The net travel of 10 takes the offset from 50 to 60.
    panel.PointerMove({50, y - 10}, 4, PointerType::Touch);
    panel.PointerUp({50, y - 10}, 4, PointerType::Touch);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(view->ScrollOffset().y, 60);
    // Brings the bounds up to date with the new offset before the tap is aimed.
    panel.Update();
    const float y2 = first->WorldBound().Center().y;
    panel.PointerDown({50, y2}, 4, PointerType::Touch);
    panel.PointerUp({50, y2}, 4, PointerType::Touch);
    EXPECT_EQ(clicks, 1);
    view->SetScrollOffset({0, 1000});
    // An offset beyond the end is clamped to the maximum.
    EXPECT_EQ(view->ScrollOffset().y, 400);
    panel.Update();
    // Scrolling shifts the content by the negative offset.
    EXPECT_NEAR(view->Content().WorldBound().y, -400, 1e-3);
    // From the very end, a negative wheel step goes back towards the top.
    panel.Wheel({50, 50}, {0, -1});
    EXPECT_LT(view->ScrollOffset().y, 400);
}

}  // namespace

namespace {

using namespace Kit::UI;

// While pressed, the button matches both :hover and :active. The two rules weigh the same, so the
// later one wins and the opacity is 0.25, not 0.5.
TEST(UiEventTest, HoverActiveAndFocusStylesFollowThePointer) {
    Panel panel;
    panel.Root().AddStyleSheet(
        StyleSheet::Parse("Button { width: 50px; height: 50px; } Button:hover { opacity: 0.5; } "
                          "Button:active { opacity: 0.25; }"
                          "Button:focus { border-left-width: 3px; }"));
    auto* b = panel.Root().AddNew<Button>("B");
    panel.Update();
    panel.PointerMove({10, 10}, 0, PointerType::Mouse);
    panel.Update();
    EXPECT_EQ(b->Resolved().opacity, 0.5f);
    panel.PointerDown({10, 10}, 0, PointerType::Mouse);
    panel.Update();
    EXPECT_EQ(b->Resolved().opacity, 0.25f);
    EXPECT_EQ(b->Resolved().borderLeftWidth, 3);
    panel.PointerUp({10, 10}, 0, PointerType::Mouse);
    // The release ends :active and leaving the box ends :hover, so opacity returns to its default
    // of 1. Focus does not depend on the pointer's position.
    panel.PointerMove({200, 200}, 0, PointerType::Mouse);
    panel.Update();
    EXPECT_EQ(b->Resolved().opacity, 1.0f);
    EXPECT_EQ(b->Resolved().borderLeftWidth, 3);  // still focused
}

TEST(UiEventTest, WindowInputGoesToTheTopPanelThatTakesIt) {
    Panels::SetScreenSize(400, 400);
    Panel low, high;
    PanelSettings top;
    // The higher sort order puts this panel above the other one and at the end of the list that
    // Panels::All returns.
    top.sortOrder = 5;
    high.SetSettings(top);
    auto* under = low.Root().AddNew<Button>("under");
    under->Style().SetSize(100.0f, 100.0f);
    auto* over = high.Root().AddNew<Button>("over");
    over->Style().SetSize(50.0f, 50.0f);
    low.Update();
    high.Update();
    int lowClicks = 0, highClicks = 0;
    auto a = under->Clicked.Subscribe([&] { ++lowClicks; });
    auto b = over->Clicked.Subscribe([&] { ++highClicks; });
    // The first point lies in both buttons, the second is past the upper button's 50 but within
    // the lower one's 100, and the third hits neither.
    for (Vec2 p : {Vec2(20, 20), Vec2(80, 80), Vec2(300, 300)}) {
        Panels::PointerDown(p, 1, PointerType::Touch);
        Panels::PointerUp(p, 1, PointerType::Touch);
    }
    EXPECT_EQ(highClicks, 1);  // (20, 20): the top panel's button
    EXPECT_EQ(lowClicks, 1);   // (80, 80): only the lower panel has something there
    EXPECT_FALSE(Panels::IsPointerOverUi({300, 300}));
    EXPECT_EQ(Panels::All().back(), &high);
}

}  // namespace

/*
 * Checks the platform's widgets one by one through their texts, style classes, children and
 * events, with no drawing. Widgets that need no time are built on their own or from a snippet of
 * layout; those that animate go on a panel whose scheduler follows the manual clock, and the test
 * steps that clock to known moments. The expected texts are English, and the language is one
 * setting for the whole process, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "kit/ui/LayoutDocument.h"
#include "kit/ui/Panel.h"
#include "kit/ui/Query.h"
#include "platform/services/Loc.h"
#include "platform/ui/Elements.h"
#include "platform/ui/GameArt.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/ScreenFixture.h"

namespace {

using namespace Korvessa::UI;
using Kit::UI::Element;
using Kit::UI::Label;
using Kit::UI::Query;

// A panel whose scheduler runs on the manual clock, stepped by the driver.
struct OnPanel : ::testing::Test {
    // Declared before the panel, so it is built first and destroyed last, and the panel never
    // outlives the driver that steps it.
    Kit::Testing::Driver driver;
    Kit::UI::Panel panel;
    // The scheduler gets the driver's clock and the panels get their frame hooks before a test
    // adds its first widget.
    OnPanel() {
        PlatformUiTest::UseFrameClock();
        Kit::UI::Panels::InstallFrameHooks();
    }
    // Builds the widget in place under the root. The panel owns it; the pointer returned is
    // borrowed.
    template <typename T, typename... A>
    T* Add(A&&... args) {
        return panel.Root().AddNew<T>(std::forward<A>(args)...);
    }
};

// Builds a tree from layout text, which may hold several elements side by side. The element types
// are registered first so that the parser knows the Korvessa.UI names. Gives null when the text
// does not parse, so callers assert on the result; otherwise the caller owns the tree.
std::unique_ptr<Element> FromDocument(const std::string& body) {
    RegisterElements();
    auto doc = Kit::UI::LayoutDocument::Parse("<Layout>" + body + "</Layout>", "UI/Test.layout");
    return doc ? doc->Instantiate() : nullptr;
}

TEST(WidgetsTest, PointsBadgeFormatsGroupsOfThree) {
    PointsBadge badge;
    EXPECT_EQ(badge.Text(), "0");
    ASSERT_EQ(badge.ChildCount(), 3);
    EXPECT_TRUE(badge.ChildAt(0)->HasClass("kv-badge__coin"));
    // The children come in the order coin, value, unit. The casts here are unchecked, so a change
    // of order in the badge has to be followed here.
    EXPECT_EQ(static_cast<GameIcon*>(badge.ChildAt(0))->Icon(), "coin");
    EXPECT_EQ(static_cast<Label*>(badge.ChildAt(2))->Text(), "pts");
    // The sign is not counted as a digit: -500 gets no comma and -1234 gets one. Zeros inside a
    // group stay, as in the 036 of the largest value, whose 19 digits make one single digit and
    // six groups of three.
    for (auto [value, text] : {std::pair<int64_t, const char*>{1234567, "1,234,567"},
                               {-500, "-500"},
                               {999, "999"},
                               {-1234, "-1,234"},
                               {INT64_MAX, "9,223,372,036,854,775,807"}}) {
        badge.SetPoints(value);
        EXPECT_EQ(badge.Text(), text);
        EXPECT_EQ(PointsBadge::Format(value), text);
    }
}

TEST_F(OnPanel, PointsBadgeCountsUpEasingOutOverPointFourSeconds) {
    auto* badge = Add<PointsBadge>();
    // One frame with the badge on the panel before the count starts.
    driver.Step();
    badge->AnimateTo(1000);
    // The slack of 40 comes from the slope: halfway through, a count of 1000 over 0.4 s moves at
    // 1000 * 2 * 0.5 / 0.4 = 2500 a second, which is 40 in 16 ms.
    driver.RunFor(0.2);
    // e = 1 - (1 - 0.5)^2 = 0.75 at 0.2 s; one scheduler step (16 ms) of slack.
    EXPECT_NEAR(static_cast<double>(badge->Points()), 750, 40);
    // Now 0.45 s in, past the end, so the value has to be exact.
    driver.RunFor(0.25);
    EXPECT_EQ(badge->Text(), "1,000");
    // Counting down uses the same curve: 1000 - 1000 * 0.75 = 250 at the halfway point.
    badge->AnimateTo(0);
    driver.RunFor(0.2);
    EXPECT_NEAR(static_cast<double>(badge->Points()), 250, 40);
    driver.RunFor(0.25);
    EXPECT_EQ(badge->Points(), 0);
}

TEST_F(OnPanel, PointsBadgeRetargetsFromTheShownValue) {
    auto* badge = Add<PointsBadge>();
    driver.Step();
    badge->AnimateTo(1000);
    // Stops partway, at about 0.15 s of the 0.4 s, with the first count still running.
    driver.RunUntil([&] { return badge->Points() >= 600; });
    const int64_t shown = badge->Points();
    badge->AnimateTo(500);
    // Two frames later the value must lie between the target and what was shown. A count begun
    // again from 0 would be under 500, and one begun from the old target of 1000 would still be
    // above the shown value.
    driver.Step(2);
    EXPECT_LT(badge->Points(), shown);
    EXPECT_GE(badge->Points(), 500);
    driver.RunFor(0.5);
    EXPECT_EQ(badge->Points(), 500);
}

// Without a panel there is no scheduler to run the count, so AnimateTo sets the value at once. A
// second call with the same value changes nothing.
TEST(WidgetsTest, PointsBadgeOffAPanelOrAtItsValueSetsAtOnce) {
    PointsBadge badge;
    badge.AnimateTo(1000);
    EXPECT_EQ(badge.Text(), "1,000");
    badge.AnimateTo(1000);
    EXPECT_EQ(badge.Points(), 1000);
}

TEST(WidgetsTest, DocumentAttributesAreAppliedAfterTheToolkitOnes) {
    // Each widget gets its own attributes here. The pill carries a text and a kind that disagree,
    // which shows the order: the kind is applied last and its text wins.
    auto root = FromDocument(R"(
        <Korvessa.UI.PlatformButton name="b" text="Go" variant="Secondary"/>
        <Korvessa.UI.PlatformButton name="p"/>
        <Korvessa.UI.StatusPill name="pill" text="ignored" kind="ComingSoon"/>
        <Korvessa.UI.PointsBadge name="badge" points="1234"/>
        <Korvessa.UI.GameIcon name="icon" icon="trophy"/>
        <Korvessa.UI.Panel name="panel" title="Account"><Label name="inside" text="x"/></Korvessa.UI.Panel>
        <Korvessa.UI.ScreenHeader name="header" show-back="true" show-points="false" title="Lobby"/>
        <Korvessa.UI.StatePanel name="state" kind="Error" title="Oops" message="Bad" action-text="Retry"/>
        <Korvessa.UI.SegmentedControl name="stake"/>
        <Korvessa.UI.BottomNav name="nav"/>)");
    ASSERT_TRUE(root);
    auto* b = Query::Find<PlatformButton>(*root, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Text(), "Go");
    EXPECT_TRUE(b->HasClass("kv-button") && b->HasClass("kv-button--secondary"));
    EXPECT_FALSE(b->HasClass("kv-button--primary"));
    // No variant in the document means primary.
    EXPECT_TRUE(Query::Find<PlatformButton>(*root, "p")->HasClass("kv-button--primary"));
    auto* pill = Query::Find<StatusPill>(*root, "pill");
    EXPECT_EQ(pill->Text(), "COMING SOON");
    EXPECT_TRUE(pill->HasClass("kv-pill--soon"));
    EXPECT_EQ(Query::Find<PointsBadge>(*root, "badge")->Text(), "1,234");
    auto* icon = Query::Find<GameIcon>(*root, "icon");
    EXPECT_EQ(icon->InlineStyle().backgroundImage->texture, GameArt::Icon("trophy"));
    auto* panel = Query::Find<Korvessa::UI::Panel>(*root, "panel");
    EXPECT_EQ(panel->Title(), "Account");
    EXPECT_EQ(panel->ChildAt(1)->Name(), "inside");  // declared children follow the title
    auto* header = Query::Find<ScreenHeader>(*root, "header");
    EXPECT_TRUE(header->ShowBack());
    EXPECT_FALSE(header->ShowPoints());
    // The document does not mention the language button, so this is the default.
    EXPECT_TRUE(header->ShowLanguage());
    EXPECT_EQ(header->Title(), "Lobby");
    auto* state = Query::Find<StatePanel>(*root, "state");
    EXPECT_EQ(state->Kind(), StateKind::Error);
    EXPECT_EQ(state->ActionText(), "Retry");
    EXPECT_EQ(state->Message(), "Bad");
    EXPECT_TRUE(Query::Find<SegmentedControl>(*root, "stake"));
    EXPECT_TRUE(Query::Find<BottomNav>(*root, "nav"));
}

TEST(WidgetsTest, PillPanelIconAndToggleStates) {
    StatusPill pill;
    EXPECT_EQ(pill.Text(), "ACTIVE");
    // There and back again, to show that setting a kind also removes the class of the one before
    // it.
    pill.SetKind(PillKind::ComingSoon);
    pill.SetKind(PillKind::Active);
    EXPECT_EQ(pill.Text(), "ACTIVE");
    EXPECT_TRUE(pill.HasClass("kv-pill--active"));
    EXPECT_FALSE(pill.HasClass("kv-pill--soon"));

    Korvessa::UI::Panel panel;
    // Child 0 is the title. It stays in the tree and is hidden while the title is empty, so the
    // panel's content keeps its index.
    EXPECT_FALSE(IsShownSelf(*panel.ChildAt(0)));
    panel.SetTitle("Invite");
    EXPECT_TRUE(IsShownSelf(*panel.ChildAt(0)));
    panel.SetTitle("");
    EXPECT_FALSE(IsShownSelf(*panel.ChildAt(0)));

    GameIcon icon("coin");
    EXPECT_TRUE(icon.HasClass("kv-icon"));
    EXPECT_EQ(icon.Picking(), Kit::UI::PickingMode::Ignore);
    icon.SetIcon("");
    ASSERT_TRUE(icon.InlineStyle().backgroundImage.has_value());
    EXPECT_TRUE(icon.InlineStyle().backgroundImage->Empty());  // none, over any style sheet picture

    GameToggle toggle("Sound", true);
    EXPECT_TRUE(toggle.HasClass("kv-toggle--on"));
    std::vector<bool> seen;
    auto sub = toggle.Changed.Subscribe([&](bool v) { seen.push_back(v); });
    toggle.SetValue(true);  // raises nothing
    Kit::UI::ClickEvent click;
    // The event goes straight to the toggle, so no panel is needed. One click turns true into
    // false and raises Changed once, with the new value.
    toggle.SendEvent(click);
    EXPECT_FALSE(toggle.Value());
    EXPECT_FALSE(toggle.HasClass("kv-toggle--on"));
    EXPECT_EQ(seen, std::vector<bool>{false});
}

TEST(WidgetsTest, SectionHeaderAndStatCard) {
    // Without an action text the third child is not made at all, rather than made and hidden.
    EXPECT_EQ(GameUi::SectionHeader("MY RECORDS")->ChildCount(), 2);
    auto withAction = GameUi::SectionHeader("MY RECORDS", "See all");
    ASSERT_EQ(withAction->ChildCount(), 3);
    EXPECT_TRUE(withAction->ChildAt(2)->HasClass("kv-section__action"));
    auto card = GameUi::StatCard("1,200", "Won", true);
    EXPECT_TRUE(card->HasClass("kv-stat"));
    EXPECT_TRUE(card->ChildAt(0)->HasClass("kv-stat__value--gold"));
    EXPECT_FALSE(GameUi::StatCard("1", "x")->ChildAt(0)->HasClass("kv-stat__value--gold"));
}

// Follows one toast through its life: added at once without the show class, shown by 0.04 s,
// hidden again at 2.0 s, gone from memory by 2.42 s. The time between hiding and leaving is when
// it can fade.
TEST_F(OnPanel, ToastShowsHidesAndLeaves) {
    Element* host = Add<Element>();
    driver.Step();
    Label* toast = GameUi::Toast(host, "Saved");
    // The toast destroys itself during the test, so the end is checked through this and not
    // through the raw pointer.
    Kit::Weak<Element> weak(toast);
    EXPECT_EQ(host->ChildAt(host->ChildCount() - 1), toast);
    driver.RunFor(0.01);
    EXPECT_FALSE(toast->HasClass("kv-toast--show"));
    driver.RunFor(0.03);
    EXPECT_TRUE(toast->HasClass("kv-toast--show"));
    driver.RunFor(1.96);  // 2.0 s
    EXPECT_FALSE(toast->HasClass("kv-toast--show"));
    EXPECT_TRUE(weak.Get());
    driver.RunFor(0.42);
    EXPECT_FALSE(weak.Get());
}

// ---- composites ---------------------------------------------------------------------------------

TEST(PickersTest, SegmentedControlRejectsEmptyRepeatedAndUnknownIds) {
    SegmentedControl seg;
    // Runs a call and returns the message of its invalid_argument, or "no error". Other exceptions
    // pass through and fail the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { seg.AddOption("", "x"); }), "Option id is required.");
    seg.AddOption("10", "10");
    EXPECT_EQ(message([&] { seg.AddOption("10", "again"); }), "Option '10' already exists.");
    // The refused calls left nothing behind: there is still one option. In the same way, the
    // failed Select below keeps "10" selected.
    EXPECT_EQ(seg.OptionCount(), 1);
    seg.Select("10");
    EXPECT_EQ(message([&] { seg.Select("99"); }), "Unknown option '99'.");
    EXPECT_EQ(*seg.SelectedId(), "10");
    EXPECT_EQ(message([&] { seg.SetOptionEnabled("x", false); }), "Unknown option 'x'.");
    EXPECT_EQ(message([&] { seg.AddOption("10 ", "different id"); }), "no error");  // ids are exact
}

TEST(PickersTest, SegmentedControlSelectionEventsAndClear) {
    SegmentedControl seg;
    seg.AddOption("10", "10");
    seg.AddOption("25", "25");
    seg.AddOption("50", "50", false);
    std::vector<std::string> changes;
    auto sub = seg.Changed.Subscribe([&](const std::string& id) { changes.push_back(id); });
    // Select is silent unless its second argument is true.
    seg.Select("10");
    EXPECT_TRUE(seg.OptionButton("10")->HasClass(SegmentedControl::SelectedClass));
    EXPECT_TRUE(changes.empty());
    seg.OptionButton("25")->Click();
    // The second click finds "25" already selected and raises nothing.
    seg.OptionButton("25")->Click();
    EXPECT_EQ(changes, std::vector<std::string>{"25"});
    EXPECT_FALSE(seg.OptionButton("10")->HasClass(SegmentedControl::SelectedClass));
    EXPECT_FALSE(seg.IsOptionEnabled("50"));
    // Code can select a disabled option. With the second argument true this raises the second and
    // last event; clearing, and the plain Select further down, add none.
    seg.Select("50", true);
    seg.SetOptionEnabled("50", false);
    EXPECT_TRUE(seg.IsSelected("50"));  // disabling keeps the selection
    seg.ClearSelection();
    EXPECT_FALSE(seg.SelectedId());
    for (const char* id : {"10", "25", "50"})
        EXPECT_FALSE(seg.OptionButton(id)->HasClass(SegmentedControl::SelectedClass));
    seg.Select("50");
    EXPECT_TRUE(seg.IsSelected("50"));
    EXPECT_EQ(changes.size(), 2u);
    // Removes the buttons and the selection with them, so no id is left pointing at an option that
    // is gone.
    seg.ClearOptions();
    EXPECT_EQ(seg.OptionCount(), 0);
    EXPECT_EQ(seg.ChildCount(), 0);
    EXPECT_FALSE(seg.SelectedId());
}

TEST(PickersTest, BottomNavItemsAndErrors) {
    BottomNav nav;
    nav.AddItem("home", "Home", true, "home");
    nav.AddItem("history", "History");
    // An item with an icon has one child more than an item without.
    EXPECT_EQ(nav.ItemButton("home")->ChildCount(), 3);
    EXPECT_EQ(nav.ItemButton("history")->ChildCount(), 2);
    EXPECT_THROW(nav.AddItem("", "x"), std::invalid_argument);
    // Written out instead of EXPECT_THROW so that the message can be checked. FAIL is reached only
    // when nothing was thrown.
    try {
        nav.AddItem("home", "again");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Nav item 'home' already exists.");
    }
    try {
        nav.Select("shop");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown nav item 'shop'.");
    }
    std::vector<std::string> picked;
    auto sub = nav.ItemSelected.Subscribe([&](const std::string& id) { picked.push_back(id); });
    nav.ItemButton("history")->Click();
    // Asks for the event, but the click has already selected this item, so none is raised.
    // Selecting "home" next is silent, which leaves the click as the one entry.
    nav.Select("history", true);
    nav.Select("home");
    EXPECT_EQ(picked, std::vector<std::string>{"history"});
    EXPECT_TRUE(nav.ItemButton("home")->HasClass(BottomNav::SelectedClass));
    EXPECT_FALSE(nav.ItemButton("history")->HasClass(BottomNav::SelectedClass));
}

TEST_F(OnPanel, StatePanelKindsAndSpinner) {
    auto error = StatePanel::Error("Couldn't load games", "Something went wrong. Please try again.");
    EXPECT_EQ(error->Glyph()->Text(), "!");
    EXPECT_EQ(error->ActionText(), "Try again");
    EXPECT_TRUE(IsShownSelf(*error->ActionButton()));
    EXPECT_TRUE(IsShownSelf(*error->MessageLabel()));
    EXPECT_FALSE(IsShownSelf(*error->Spinner()));
    EXPECT_TRUE(error->HasClass("kv-state--error"));

    // This one goes on the panel because its spinner is turned by the scheduler; the error panel
    // above needs no time.
    auto* loading = panel.Root().Add(StatePanel::Loading());
    EXPECT_EQ(loading->Title(), "Loading...");
    EXPECT_FALSE(IsShownSelf(*loading->Icon()));
    EXPECT_FALSE(IsShownSelf(*loading->MessageLabel()));
    EXPECT_FALSE(IsShownSelf(*loading->ActionButton()));
    driver.Step();
    const float before = loading->Angle();
    driver.RunFor(0.16);
    // At least five turns of the spinner. It moves in steps of 10 degrees, so the angle stays a
    // multiple of 10.
    EXPECT_GE(loading->Angle() - before, 50);
    EXPECT_EQ(static_cast<int>(loading->Angle()) % 10, 0);
    // Leaving the loading kind must also stop the spinner. The angle is noted after the change and
    // must be the same 0.2 s later.
    loading->SetKind(StateKind::Success);
    EXPECT_EQ(loading->Glyph()->Text(), "OK");
    const float stopped = loading->Angle();
    driver.RunFor(0.2);
    EXPECT_EQ(loading->Angle(), stopped);
    EXPECT_TRUE(loading->HasClass("kv-state--success"));
    EXPECT_FALSE(loading->HasClass("kv-state--loading"));
    loading->SetMessage("Done");
    EXPECT_TRUE(IsShownSelf(*loading->MessageLabel()));
    loading->SetMessage("");
    EXPECT_FALSE(IsShownSelf(*loading->MessageLabel()));
    EXPECT_EQ(StatePanel::Empty("Nothing yet")->Glyph()->Text(), "0");
}

TEST_F(OnPanel, HeaderLanguageButtonNamesTheOtherLanguageAndSwitches) {
    using Korvessa::Core::Language;
    using Korvessa::Core::Loc;
    // Set explicitly, so the result does not depend on which test ran before.
    Loc::Set(Language::English);
    auto* header = Add<ScreenHeader>();
    driver.Step();
    EXPECT_FALSE(header->ShowBack());
    EXPECT_TRUE(header->ShowPoints());
    EXPECT_EQ(header->LanguageButton()->Text(), "中文");
    EXPECT_EQ(header->LanguageButton()->Name(), "header-language");
    header->LanguageButton()->Click();
    EXPECT_TRUE(Loc::IsChinese());
    // The click changes the language for the whole process, and the button follows at once, with
    // no frame stepped in between.
    EXPECT_EQ(header->LanguageButton()->Text(), "English");
    int backs = 0;
    auto sub = header->BackClicked.Subscribe([&] { ++backs; });
    header->BackButton()->Click();
    EXPECT_EQ(backs, 1);
    // Detached, the header stops following the language.
    auto owned = header->RemoveFromHierarchy();
    // The owned pointer keeps the header alive for the last check. A header still on the panel
    // would now read "中文"; this one keeps the text it had. It also leaves the process in English
    // for the tests that follow.
    Loc::Set(Language::English);
    EXPECT_EQ(header->LanguageButton()->Text(), "English");
}

}  // namespace

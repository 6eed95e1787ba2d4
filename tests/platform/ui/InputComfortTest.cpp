/*
 * Drives a bare panel with key, pointer and keyboard events and checks how InputComfort moves
 * focus, submits forms, separates drags from taps and lifts the screen above an on-screen
 * keyboard. The fixture installs the helper once on a root that fills the panel, and the tests add
 * fields below it. Handlers are found through that root, so fields added after the install are
 * covered too. After adding or restyling elements a test steps a frame before it sends input, so
 * that layout and visibility are up to date.
 */
#include <gtest/gtest.h>

#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "platform/ui/InputComfort.h"
#include "tests/platform/ui/ScreenFixture.h"

namespace {

using namespace Kit::UI;
using Korvessa::UI::InputComfort;

struct ComfortTest : ::testing::Test {
    Kit::Testing::Driver driver;
    Panel panel;
    Element* root = nullptr;

    // The frame clock and frame hooks come first, since the driver's steps rely on them. The root
    // is pinned to all four edges and so takes the panel's size.
    ComfortTest() {
        PlatformUiTest::UseFrameClock();
        Panels::InstallFrameHooks();
        root = panel.Root().AddNew<Element>();
        root->Style().position = Position::Absolute;
        root->Style().SetInset(0.0f, 0.0f, 0.0f, 0.0f);
        InputComfort::Install(root);
    }
    TextField* Field(Element* parent, const std::string& name) {
        auto* f = parent->AddNew<TextField>();
        f->SetName(name);
        f->Style().height = 40.0f;
        return f;
    }
    // Sends the key and its character in one event. Another test sends the two halves separately.
    void Enter() { panel.KeyDown(KeyCode::Return, U'\r'); }
};

TEST_F(ComfortTest, EnterMovesToTheNextVisibleEnabledFieldThenSubmits) {
    auto* a = Field(root, "a");
    auto* b = Field(root, "b");
    auto* c = Field(root, "c");
    TextField* submitted = nullptr;
    int submits = 0;
    InputComfort::OnSubmit(root, [&](TextField* f) { submitted = f, ++submits; });
    driver.Step();
    a->Focus();
    Enter();
    EXPECT_TRUE(b->HasFocus());
    Enter();
    EXPECT_TRUE(c->HasFocus());
    Enter();
    EXPECT_FALSE(c->HasFocus());
    EXPECT_EQ(submitted, c);
    EXPECT_EQ(submits, 1);

    // A hidden or disabled middle field is skipped.
    b->Style().display = Display::None;
    // The style change has to go through a frame before Enter is pressed, so that the search for
    // the next field sees it.
    driver.Step();
    a->Focus();
    Enter();
    EXPECT_TRUE(c->HasFocus());
    b->Style().display = Display::Flex;
    b->SetEnabled(false);
    driver.Step();
    a->Focus();
    Enter();
    EXPECT_TRUE(c->HasFocus());
    EXPECT_EQ(submits, 1);
}

// The "dlg" class marks the border of the search: Enter on its last field only drops the focus,
// neither reaching the screen's field nor calling the submit handler of the root.
TEST_F(ComfortTest, DialogFieldsStayInTheirDialogAndOnlyBlurAtTheEnd) {
    auto* screenField = Field(root, "screen");
    Element* dialog = root->AddNew<Element>();
    dialog->AddClass("dlg");
    auto* first = Field(dialog, "first");
    auto* last = Field(dialog, "last");
    int submits = 0;
    InputComfort::OnSubmit(root, [&](TextField*) { ++submits; });
    driver.Step();
    first->Focus();
    Enter();
    EXPECT_TRUE(last->HasFocus());
    Enter();
    EXPECT_FALSE(last->HasFocus());
    EXPECT_FALSE(screenField->HasFocus());
    EXPECT_EQ(submits, 0);
}

TEST_F(ComfortTest, OwnEnterActionReplacesTheEarlierAndMultilineKeepsEnter) {
    auto* amount = Field(root, "amount");
    Field(root, "after");
    auto* notes = Field(root, "notes");
    notes->SetMultiline(true);
    int firstAction = 0, secondAction = 0;
    // A field holds one Enter action, so the second registration takes the place of the first
    // instead of running after it.
    InputComfort::OnEnter(amount, [&] { ++firstAction; });
    InputComfort::OnEnter(amount, [&] { ++secondAction; });
    driver.Step();
    amount->Focus();
    Enter();
    EXPECT_EQ(firstAction, 0);
    EXPECT_EQ(secondAction, 1);
    EXPECT_FALSE(amount->HasFocus());

    notes->Focus();
    Enter();
    EXPECT_TRUE(notes->HasFocus());
    // The carriage return that was sent is stored as a line feed.
    EXPECT_EQ(notes->Value(), "\n");
}

TEST_F(ComfortTest, EnterAsCharacterOnlyIsSwallowedWithoutActing) {
    auto* a = Field(root, "a");
    auto* b = Field(root, "b");
    driver.Step();
    a->Focus();
    panel.KeyDown(KeyCode::None, U'\n');  // the character half of a press
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(a->Value(), "");
    // The keypad's key comes without a character and still moves on, so it is the key that acts,
    // not the character.
    panel.KeyDown(KeyCode::KeypadEnter, 0);
    EXPECT_TRUE(b->HasFocus());
}

TEST_F(ComfortTest, DragThresholdFollowsTheRootHeight) {
    // The threshold is 1.8% of the height with a floor of 10: 900 gives 16.2, while 400 would give
    // 7.2 and is raised to 10.
    for (auto [height, threshold] : {std::pair{900.0f, 16.2f}, {400.0f, 10.0f}}) {
        // The right and bottom insets are released, as otherwise the root would be stretched
        // between its edges.
        root->Style().SetInset(0.0f, 0.0f, Length::Auto(), Length::Auto());
        root->Style().height = height;
        driver.Step();
        EXPECT_NEAR(InputComfort::DragThreshold(*root), threshold, 1e-3);
    }
}

TEST_F(ComfortTest, DragFromAButtonInAScrollViewSwallowsItsClick) {
    auto* scroll = root->AddNew<ScrollView>();
    scroll->Style().height = 300.0f;
    auto* button = scroll->AddNew<Button>("Play");
    button->Style().height = 80.0f;
    // Ten blocks of 100 plus the button make 1080 of content in a view of 300, which leaves room
    // to scroll.
    for (int k = 0; k < 10; ++k) scroll->AddNew<Element>()->Style().height = 100.0f;
    int clicks = 0;
    button->OnClicked([&] { ++clicks; });
    driver.Step();
    const Vec2 at{40, 40};
    // A tap clicks.
    panel.PointerDown(at, 1, PointerType::Touch);
    panel.PointerUp(at, 1, PointerType::Touch);
    EXPECT_EQ(clicks, 1);
    // A drag does not.
    panel.PointerDown(at, 2, PointerType::Touch);
    panel.PointerMove({40, 30}, 2, PointerType::Touch);
    panel.PointerMove({40, 5}, 2, PointerType::Touch);
    EXPECT_NE(panel.CapturingElement(2), button);
    panel.PointerMove({40, 2}, 2, PointerType::Touch);
    driver.Step();
    EXPECT_GT(scroll->ScrollOffset().y, 20);  // the view took the drag over
    panel.PointerUp({40, 5}, 2, PointerType::Touch);
    EXPECT_EQ(clicks, 1);
    // A mouse never drags.
    panel.PointerDown(at, 0, PointerType::Mouse);
    panel.PointerMove({40, 5}, 0, PointerType::Mouse);
    // The release is back on the button, so the mouse press counts as a click despite the 35 units
    // moved in between.
    panel.PointerUp(at, 0, PointerType::Mouse);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ComfortTest, ScreenSlidesAboveTheKeyboardAndBack) {
    auto profile = *Kit::Device::DeviceProfile::Named("phone");
    profile.keyboardHeight = 960;  // 40 % of 2400
    Kit::Device::Screen::SetProfile(profile);
    panel.SetScreenSize(1080, 2400);
    // The scale is 1080 / 450 = 2.4, so the 2400 pixels of height become 1000 panel units.
    panel.SetSettings({.scaleMode = PanelScaleMode::ScaleWithScreenSize, .referenceResolution = {450, 1000}});
    auto* field = Field(root, "field");
    field->Style().position = Position::Absolute;
    // The field ends at 760 + 40 = 800, and a margin of 15 makes the 815 used below.
    field->Style().top = 760.0f;
    driver.Step();
    ASSERT_FLOAT_EQ(root->Layout().height, 1000);
    Kit::Device::Screen::ShowKeyboard();
    EXPECT_FLOAT_EQ(InputComfort::KeyboardCover().second, 0.4f);
    field->Focus();
    // need 815 against a visible 600; the other limits are 745 and 400: towards 215.
    driver.RunFor(0.1);
    const float gap = 215 - InputComfort::Shift(root);
    EXPECT_GT(InputComfort::Shift(root), 215 * 0.6f);
    EXPECT_LT(gap, 215 * 0.4f);
    driver.RunFor(1.0);
    // The exact comparison holds only because the easing ends on its target instead of creeping
    // towards it.
    EXPECT_EQ(InputComfort::Shift(root), 215.0f);
    EXPECT_EQ(root->InlineStyle().translate->y, Length::Px(-215));
    // The keyboard is still up here, so losing the focus alone is enough to bring the screen back.
    field->Blur();
    driver.RunFor(1.0);
    EXPECT_EQ(InputComfort::Shift(root), 0.0f);
}

TEST_F(ComfortTest, KeyboardCoverIsCappedAndDesktopsDoNotFollow) {
    auto profile = *Kit::Device::DeviceProfile::Named("phone");
    profile.keyboardHeight = 2300;
    Kit::Device::Screen::SetProfile(profile);
    Kit::Device::Screen::ShowKeyboard();
    // 2300 of 2400 would be about 0.96, which is cut to 0.85 so that part of the screen stays
    // visible.
    EXPECT_FLOAT_EQ(InputComfort::KeyboardCover().second, 0.85f);
    Kit::Device::Screen::HideKeyboard();
    EXPECT_FLOAT_EQ(InputComfort::KeyboardCover().second, 0.0f);

    Kit::Device::Screen::SetProfile(Kit::Device::DeviceProfile::Desktop());
    auto* field = Field(root, "field");
    field->Style().position = Position::Absolute;
    field->Style().top = 700.0f;
    driver.Step();
    field->Focus();
    driver.RunFor(0.5);
    EXPECT_EQ(InputComfort::Shift(root), 0.0f);
}

TEST_F(ComfortTest, InstallIsOnceAndNothingForNull) {
    InputComfort::Install(nullptr);
    InputComfort::Install(root);  // a second install adds no second set of handlers
    auto* a = Field(root, "a");
    auto* b = Field(root, "b");
    // The third field is there to expose doubled handlers: they would carry one press from a past
    // b to c.
    Field(root, "c");
    driver.Step();
    a->Focus();
    Enter();
    EXPECT_TRUE(b->HasFocus());  // one step, not two
    InputComfort::OnSubmit(nullptr, [](TextField*) {});
    InputComfort::OnEnter(nullptr, [] {});
}

}  // namespace

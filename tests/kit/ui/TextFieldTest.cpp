/*
 * Tests a single text field by driving its panel with typed text and key presses, then reading its
 * value, selection, displayed text and focus. Each test builds its own Form, whose callbacks
 * record the changes and submits that the field reports. Keys go to the panel, not to the field,
 * so a test has to focus the field before typing can reach it. The clipboard is the exception to
 * this separation: it is reached through static calls and does not belong to a Form.
 */
#include <gtest/gtest.h>

#include "kit/device/Clipboard.h"
#include "kit/ui/Panel.h"
#include "kit/ui/TextField.h"

namespace {

using namespace Kit::UI;

// The callbacks hold this Form's address, so a Form must stay where it was built and not be copied
// or moved.
struct Form {
    Panel panel;
    TextField* field;
    std::vector<std::string> changes;
    int submits = 0;
    Form() {
        field = panel.Root().AddNew<TextField>();
        field->Style().SetSize(200.0f, 30.0f);
        field->SetPlaceholder("Name");
        field->OnValueChanged([this](const std::string& v) { changes.push_back(v); });
        field->OnSubmit([this] { ++submits; });
        panel.Update();
    }
};

TEST(TextFieldTest, TypingEditsAtTheCaretAndSendsChanges) {
    Form f;
    f.field->Focus();
    f.panel.TypeText("héllo");
    EXPECT_EQ(f.field->Value(), "héllo");
    EXPECT_EQ(f.changes.back(), "héllo");
    // One change for each character and not for each byte: "é" takes two bytes in UTF-8, so
    // counting bytes would give six.
    EXPECT_EQ(f.changes.size(), 5u);
    // Two steps left put the caret at "hél|lo". Backspace then leaves "hé|lo", which shows that
    // the caret moves by whole characters.
    f.panel.KeyDown(KeyCode::LeftArrow, 0);
    f.panel.KeyDown(KeyCode::LeftArrow, 0);
    f.panel.KeyDown(KeyCode::Backspace, 0);  // the "l" before the caret
    EXPECT_EQ(f.field->Value(), "hélo");
    f.panel.KeyDown(KeyCode::Home, 0);
    f.panel.KeyDown(KeyCode::Delete, 0);
    EXPECT_EQ(f.field->Value(), "élo");
    f.panel.KeyDown(KeyCode::A, 'a', ModControl);
    EXPECT_EQ(f.field->SelectedText(), "élo");
    // Typing replaces the selection, here the whole value.
    f.panel.TypeText("x");
    EXPECT_EQ(f.field->Value(), "x");
}

TEST(TextFieldTest, MaximumLengthCutsTypingAndSetValue) {
    Form f;
    f.field->SetMaxLength(3);
    f.field->Focus();
    f.panel.TypeText("12345");
    EXPECT_EQ(f.field->Value(), "123");
    f.field->SetValue("abcdef");
    EXPECT_EQ(f.field->Value(), "abc");
    // Lowering the limit cuts the value already held, without waiting for the next edit.
    f.field->SetMaxLength(2);
    EXPECT_EQ(f.field->Value(), "ab");
}

TEST(TextFieldTest, SetValueWithoutNotifySendsNothingAndPasswordMasks) {
    Form f;
    f.field->SetValueWithoutNotify("secret");
    EXPECT_TRUE(f.changes.empty());
    f.field->SetValue("secret2");
    EXPECT_EQ(f.changes.size(), 1u);
    f.field->SetPassword(true);
    // One bullet for each of the seven characters of "secret2". Only the displayed text is masked,
    // and Value() keeps the real one.
    EXPECT_EQ(f.field->DisplayText(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(f.field->Value(), "secret2");
    f.field->SetPassword(false);
    EXPECT_EQ(f.field->DisplayText(), "secret2");
}

TEST(TextFieldTest, PlaceholderHidesWhileFocusedAndEnterSubmits) {
    Form f;
    EXPECT_EQ(f.field->PlaceholderPart().InlineStyle().display, Display::Flex);
    f.field->Focus();
    // The placeholder's inline display changes within Focus() itself, as no Update runs before
    // this check.
    EXPECT_EQ(f.field->PlaceholderPart().InlineStyle().display, Display::None);
    f.panel.KeyDown(KeyCode::Return, 0);
    EXPECT_EQ(f.submits, 1);
    EXPECT_EQ(f.field->Value(), "");  // no new line in a single-line field
    f.field->Blur();
    EXPECT_FALSE(f.field->HasFocus());
    EXPECT_EQ(f.field->PlaceholderPart().InlineStyle().display, Display::Flex);
    f.field->SetMultiline(true);
    f.field->Focus();
    f.panel.KeyDown(KeyCode::Return, 0);
    EXPECT_EQ(f.field->Value(), "\n");
    EXPECT_EQ(f.submits, 1);
}

TEST(TextFieldTest, DisabledFieldTakesNoFocusOrTyping) {
    Form f;
    f.field->SetEnabled(false);
    // A disabled field refuses the focus, so the text typed next has nowhere to go.
    f.field->Focus();
    EXPECT_FALSE(f.field->HasFocus());
    f.panel.TypeText("x");
    EXPECT_EQ(f.field->Value(), "");
}

}  // namespace

namespace {

using namespace Kit::UI;

TEST(TextFieldTest, ClipboardCopiesPastesAndKeepsPasswordsIn) {
    Form f;
    f.field->Focus();
    f.panel.TypeText("abc");
    f.panel.KeyDown(KeyCode::A, 'a', ModControl);
    f.panel.KeyDown(KeyCode::X, 'x', ModControl);
    EXPECT_EQ(f.field->Value(), "");
    EXPECT_EQ(Kit::Device::Clipboard::Text(), "abc");
    // The caret stays after the pasted text, so the second paste adds to the first.
    f.panel.KeyDown(KeyCode::V, 'v', ModControl);
    f.panel.KeyDown(KeyCode::V, 'v', ModControl);
    EXPECT_EQ(f.field->Value(), "abcabc");
    Kit::Device::Clipboard::SetText("line\none");
    f.panel.KeyDown(KeyCode::V, 'v', ModControl);
    // The line break is dropped on pasting into a single-line field, joining "line" and "one".
    EXPECT_EQ(f.field->Value(), "abcabclineone");
    f.field->SetPassword(true);
    // A marker that the copy below must leave in place: a password field puts nothing on the
    // clipboard.
    Kit::Device::Clipboard::SetText("kept");
    f.panel.KeyDown(KeyCode::A, 'a', ModControl);
    f.panel.KeyDown(KeyCode::C, 'c', ModControl);
    EXPECT_EQ(Kit::Device::Clipboard::Text(), "kept");
}

TEST(TextFieldTest, TabMovesTheFocusToTheNextField) {
    Form f;
    auto* second = f.panel.Root().AddNew<TextField>();
    auto* hidden = f.panel.Root().AddNew<TextField>();
    hidden->Style().display = Display::None;
    // Run before any Tab press, so that the new fields are styled and the hidden one counts as not
    // displayed.
    f.panel.Update();
    f.field->Focus();
    f.panel.KeyDown(KeyCode::Tab, 0);
    EXPECT_TRUE(second->HasFocus());
    f.panel.KeyDown(KeyCode::Tab, 0);
    EXPECT_TRUE(f.field->HasFocus());  // past the hidden one, around to the first
    // Going back from the first field wraps to the end and again passes over the hidden one.
    f.panel.KeyDown(KeyCode::Tab, 0, ModShift);
    EXPECT_TRUE(second->HasFocus());
}

}  // namespace

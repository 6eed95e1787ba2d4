/*
 * Tests that a label's layout follows its text when the text changes or when an earlier label's
 * storage may be used again. Each test builds a Panel, lets Update lay it out, changes or replaces
 * a label, updates again and then compares sizes or glyphs. Going to another text and back to the
 * first catches a stale measurement in either direction. The expected sizes are taken from earlier
 * layouts or from TextEngine directly, so they do not depend on the font's exact metrics.
 */
#include <gtest/gtest.h>

#include "kit/ui/Panel.h"
#include "kit/ui/Text.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// A label whose text changes after it was laid out takes the new text's size, also when its
// parent measured it in more than one way before.
TEST(TextRelayoutTest, ANewTextResizesItsLabelInACentredColumn) {
    Panel panel;
    panel.SetScreenSize(1280, 720);
    auto* column = panel.Root().AddNew<Element>();
    column->Style().position = Position::Absolute;
    column->Style().SetInset(0.0f, 0.0f, 0.0f, 0.0f);
    // Centring keeps the label from being stretched across the column, so its width comes from its
    // text.
    column->Style().alignItems = Align::Center;
    column->Style().justifyContent = Justify::FlexEnd;
    auto* label = column->AddNew<Label>("Loading...");
    label->Style().fontSize = 28;
    panel.Update();
    const float shortWidth = label->Layout().width;
    ASSERT_GT(shortWidth, 0);

    label->SetText("Preparing the table...");
    panel.Update();
    const float longWidth = label->Layout().width;
    // The new text has 22 characters against 10, so even with uneven letter widths it should be
    // well past one and a half times as wide.
    EXPECT_GT(longWidth, shortWidth * 1.5f);
    // A label still held to its old width would have to wrap the longer text onto a second line.
    EXPECT_EQ(label->LaidOut().lines.size(), 1u);

    label->SetText("Loading...");
    panel.Update();
    EXPECT_FLOAT_EQ(label->Layout().width, shortWidth);
}

// A label made after others are gone lays out into their lists: it shows its own text, whole,
// however long, wrapped or cut theirs were.
TEST(TextRelayoutTest, ANewLabelInAGoneLabelsListsShowsOnlyItsOwnText) {
    Panel panel;
    panel.SetScreenSize(400, 300);
    for (const char* gone : {"A long text that wraps over several lines of the narrow box 你好世界",
                             "Cut short with an ellipsis at the end of its only line"}) {
        auto* label = panel.Root().AddNew<Label>(gone);
        label->Style().width = 120.0f;
        label->Style().textOverflow = TextOverflow::Ellipsis;
        label->Style().whiteSpace = WhiteSpace::NoWrap;
        // The first text may wrap in the 120-pixel box and leaves several lines behind. The second
        // stays on one line and is cut, leaving a truncated result.
        if (gone[0] == 'A') label->Style().whiteSpace = WhiteSpace::Normal;
        panel.Update();
        ASSERT_FALSE(label->LaidOut().glyphs.empty());
        // The returned owner is dropped at once, which destroys the label and frees its layout
        // lists before the next one is made.
        label->RemoveFromHierarchy();
    }
    auto* made = panel.Root().AddNew<Label>("+25");
    panel.Update();
    const TextLayoutResult& shown = made->LaidOut();
    // A layout computed apart from the label, with the same text and style, serves as the
    // reference. Positions are compared exactly, since both should come from the same arithmetic.
    const TextLayoutResult fresh =
        TextEngine::Layout("+25", TextStyle::From(made->Resolved()), made->ContentRect().width + 0.5f);
    ASSERT_EQ(shown.glyphs.size(), fresh.glyphs.size());
    for (size_t i = 0; i < fresh.glyphs.size(); ++i) {
        EXPECT_EQ(shown.glyphs[i].glyph, fresh.glyphs[i].glyph) << i;
        EXPECT_EQ(shown.glyphs[i].x, fresh.glyphs[i].x) << i;
        EXPECT_EQ(shown.glyphs[i].y, fresh.glyphs[i].y) << i;
    }
    ASSERT_EQ(shown.lines.size(), 1u);
    // Line and glyph lists are separate, so the line's own count is checked too: a count left from
    // an earlier label would reach past the three characters of "+25".
    EXPECT_EQ(shown.lines[0].glyphCount, fresh.glyphs.size());
    EXPECT_FALSE(shown.truncated);
    EXPECT_EQ(shown.width, fresh.width);
    EXPECT_EQ(shown.height, fresh.height);
}

// A padded label in a padded row (a status pill on a card) follows a new, shorter text.
TEST(TextRelayoutTest, ANewTextResizesAPaddedLabelInAPaddedRow) {
    struct Case {
        const char* name;
        Align alignItems;
    };
    for (const Case& c : {Case{"stretch", Align::Stretch}, Case{"centre", Align::Center},
                          Case{"flex-start", Align::FlexStart}}) {
        SCOPED_TRACE(c.name);
        Panel panel;
        panel.SetScreenSize(1280, 720);
        Element* card = panel.Root().AddNew<Element>();
        card->Style().width = 600.0f;
        Element* row = card->AddNew<Element>();
        row->Style().flexDirection = FlexDirection::Row;
        row->Style().alignItems = c.alignItems;
        row->Style().SetPadding(16.0f);
        // This label takes the spare width of the row, which pushes the pill against the right
        // padding.
        row->AddNew<Label>("Horse racing")->Style().flexGrow = 1.0f;
        auto* pill = row->AddNew<Label>("COMING SOON");
        pill->Style().SetPadding(6.0f);
        pill->Style().SetBorderWidth(2.0f);
        pill->Style().fontSize = 20;
        panel.Update();
        const float englishWidth = pill->Layout().width;
        // Padding and border alone come to 2 * (6 + 2) = 16 pixels, so a width above 40 means that
        // the text was measured as well.
        ASSERT_GT(englishWidth, 40);

        pill->SetText("SOON");
        panel.Update();
        const float shortWidth = pill->Layout().width;
        EXPECT_LT(shortWidth, englishWidth * 0.7f);
        // The pill must move as well as shrink: its right edge stays at 600 - 16 = 584, and the
        // growing label takes up the freed space.
        EXPECT_FLOAT_EQ(pill->Layout().x + shortWidth, 600 - 16);

        pill->SetText("COMING SOON");
        panel.Update();
        EXPECT_FLOAT_EQ(pill->Layout().width, englishWidth);
    }
}

}  // namespace

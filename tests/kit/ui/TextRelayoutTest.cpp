#include <gtest/gtest.h>

#include "kit/ui/Panel.h"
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
    EXPECT_GT(longWidth, shortWidth * 1.5f);
    EXPECT_EQ(label->LaidOut().lines.size(), 1u);

    label->SetText("Loading...");
    panel.Update();
    EXPECT_FLOAT_EQ(label->Layout().width, shortWidth);
}

}  // namespace

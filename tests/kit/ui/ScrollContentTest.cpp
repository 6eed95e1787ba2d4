/*
 * Builds a tall stack of nested flex blocks inside a scroll view and checks that the boxes follow
 * one another without overlap. Two columns hold three blocks each, every block with a title and a
 * fixed-size picture. A single update lays everything out; the checks then walk the columns and
 * blocks from top to bottom, carrying along the lowest edge so far. Positions are relative to the
 * parent, so each level has its own running edge.
 */
#include <gtest/gtest.h>

#include "kit/ui/Panel.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// Blocks stacked in a scroll view's content keep their content height and never overlap on a
// phone-sized screen, also blocks that share space by flex (flex: 1 1 0) and blocks inside them.
TEST(ScrollContentTest, NestedBlocksStackWithoutOverlapOnAPhone) {
    Panel panel;
    panel.SetScreenSize(390, 844);
    Element* screen = panel.Root().AddNew<Element>();
    screen->Style().SetSize(Length::Percent(100), Length::Percent(100));
    screen->AddNew<Element>()->Style().height = 60.0f;
    auto* scroll = screen->AddNew<ScrollView>();
    scroll->Style().flexGrow = 1.0f;
    Element* body = scroll->AddNew<Element>();
    body->Style().SetPadding(12.0f);
    std::vector<Element*> columns;
    for (int i = 0; i < 2; ++i) {
        Element* column = body->AddNew<Element>();
        column->Style().flexGrow = 1.0f;
        // A zero basis gives the column no height of its own, and scrolled content has no fixed
        // height to share out. The height therefore has to come from the children, or the blocks
        // would collapse onto each other.
        column->Style().flexBasis = 0.0f;
        for (int k = 0; k < 3; ++k) {
            Element* block = column->AddNew<Element>();
            block->Style().SetPadding(10.0f);
            block->Style().marginBottom = 8.0f;
            block->Style().flexGrow = 1.0f;
            block->Style().flexBasis = 0.0f;
            block->AddNew<Label>("A title long enough to wrap on a phone")->Style().fontSize = 28;
            block->AddNew<Element>()->Style().SetSize(90.0f, 120.0f);
        }
        columns.push_back(column);
    }
    panel.Update();

    // The body's padding, where the first column may start. The 0.01 in the checks absorbs float
    // rounding.
    float columnBottom = 12;
    for (Element* column : columns) {
        EXPECT_GE(column->Layout().y + 0.01f, columnBottom);
        float blockBottom = 0;
        for (int k = 0; k < column->ChildCount(); ++k) {
            const RectF& block = column->ChildAt(k)->Layout();
            EXPECT_GE(block.y + 0.01f, blockBottom);
            // Child 0 is the title and child 1 the picture. The picture has to end above the
            // block's bottom padding of 10.
            const RectF& picture = column->ChildAt(k)->ChildAt(1)->Layout();
            EXPECT_LE(picture.y + picture.height, block.height - 10 + 0.01f);  // its content fits
            // Includes the block's bottom margin of 8, so the next block has to start below the
            // margin too.
            blockBottom = block.y + block.height + 8;
        }
        EXPECT_LE(blockBottom, column->Layout().height + 0.01f);
        columnBottom = column->Layout().y + column->Layout().height;
    }
    // Picture, padding and margin come to 120 + 20 + 8 = 148 per block before the title. Six times
    // 160 is 960, more than the 784 left under the 60 px header, so the view must be scrollable.
    EXPECT_GT(scroll->Content().Layout().height, 6 * 160.0f);
    EXPECT_GT(scroll->MaxScrollOffset().y, 0);
}

}  // namespace

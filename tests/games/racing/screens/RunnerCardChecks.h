#pragma once
// Checks shared by the horse and dog live boards: the labels on a runner card stand inside the card,
// and on an upright screen the runners take the board's height.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/testing/UiDriver.h"
#include "kit/ui/TextElement.h"
#include "tests/support/ScreenMatrix.h"

namespace RacingScreensTest {

// Whether a point lies inside a box whose corners are rounded by `radius`.
inline bool InsideRounded(float x, float y, const Kit::UI::RectF& box, float radius) {
    if (x < box.x - 0.5f || y < box.y - 0.5f || x > box.XMax() + 0.5f || y > box.YMax() + 0.5f) return false;
    const float cx = std::clamp(x, box.x + radius, box.XMax() - radius);
    const float cy = std::clamp(y, box.y + radius, box.YMax() - radius);
    return std::hypot(x - cx, y - cy) <= radius + 0.5f;
}

// Runners 1 to 10 (keys "runner-N" holding a `cardClass` card): every shown odds label (by its letters)
// and pick mark (by its plate) lies inside the card's border and rounded corners, `labels` of them in
// all; on a portrait screen the grid ends within a tenth of the board's height from its bottom.
inline void ExpectRunnerCardsSound(const Kit::Testing::UiDriver& ui, const TestSupport::ScreenCase& c,
                                   const std::string& cardClass, int labels) {
    float gridBottom = 0;
    int seen = 0;
    for (int number = 1; number <= 10; ++number) {
        Kit::UI::Element* key = ui.Find("runner-" + std::to_string(number));
        ASSERT_TRUE(key) << c.Label() << " " << number;
        Kit::UI::Element* card = nullptr;
        for (const auto& child : key->HierarchyChildren())
            if (child->HasClass(cardClass)) card = child.get();
        ASSERT_TRUE(card) << c.Label() << " " << number;
        gridBottom = std::max(gridBottom, card->WorldBound().YMax());
        // Inside the border, where the card's own colour is.
        const auto& s = card->Resolved();
        const Kit::UI::RectF outer = card->WorldBound();
        const Kit::UI::RectF inner{outer.x + s.borderLeftWidth, outer.y + s.borderTopWidth,
                                   outer.width - s.borderLeftWidth - s.borderRightWidth,
                                   outer.height - s.borderTopWidth - s.borderBottomWidth};
        const float radius = std::max(0.0f, s.borderTopRightRadius.Resolve(outer.width) - s.borderTopWidth);
        for (const auto& child : key->HierarchyChildren()) {
            auto* label = dynamic_cast<Kit::UI::TextElement*>(child.get());
            if (!label || label->DisplayText().empty() || !label->IsDisplayed()) continue;
            const bool odds = label->HasClass("lv-cardodds");
            if (!odds && !label->HasClass("lv-mark")) continue;
            ++seen;
            const Kit::UI::RectF b =
                odds ? label->WorldTransform().MapRect(label->TextBox()) : label->WorldBound();
            const bool inside = InsideRounded(b.x, b.y, inner, radius) &&
                                InsideRounded(b.XMax(), b.y, inner, radius) &&
                                InsideRounded(b.x, b.YMax(), inner, radius) &&
                                InsideRounded(b.XMax(), b.YMax(), inner, radius);
            EXPECT_TRUE(inside) << c.Label() << ": runner " << number << "'s \"" << label->DisplayText()
                                << "\" (" << b.x << ", " << b.y << ", " << b.width << "x" << b.height
                                << ") is not inside its card (" << inner.x << ", " << inner.y << ", "
                                << inner.width << "x" << inner.height << ", corners " << radius << ")";
        }
    }
    EXPECT_EQ(seen, labels) << c.Label();
    if (!ui.FindByClass("kv-portrait").empty()) {
        Kit::UI::Element* board = ui.Find("lv-board");
        ASSERT_TRUE(board) << c.Label();
        const Kit::UI::RectF b = board->WorldBound();
        EXPECT_LE(b.YMax() - gridBottom, 0.1f * b.height)
            << c.Label() << ": the runners end at " << gridBottom << " on a board down to " << b.YMax();
    }
}

}  // namespace RacingScreensTest

/*
 * Lays out a small tree in percentages, swaps the screen's width and height, and checks that boxes
 * at each depth take their new sizes. No style is touched between the first two updates, so the
 * size change alone has to trigger the new layout. Update does the layout work, so each change is
 * followed by one before any size is read.
 */
#include <gtest/gtest.h>

#include "kit/ui/Panel.h"
#include "kit/ui/TextElement.h"

namespace {

using namespace Kit::UI;

// Turning the screen changes only the panel's size; the whole tree must follow it.
TEST(PanelResizeTest, TurningTheScreenRelaysTheTreeOut) {
    Panel panel;
    panel.SetScreenSize(800, 400);
    Element* screen = panel.Root().AddNew<Element>();
    screen->Style().SetSize(Length::Percent(100), Length::Percent(100));
    screen->Style().SetPadding(Length::Percent(5));
    Element* bar = screen->AddNew<Element>();
    bar->Style().height = 40.0f;
    Element* half = screen->AddNew<Element>();
    half->Style().width = Length::Percent(50);
    half->Style().height = Length::Percent(50);
    Element* inner = half->AddNew<Element>();
    inner->Style().flexGrow = 1.0f;
    int geometryEvents = 0;
    // The counter sits on the outer box, whose size changes with the screen.
    screen->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { ++geometryEvents; });
    panel.Update();
    ASSERT_FLOAT_EQ(screen->Layout().width, 800);
    ASSERT_FLOAT_EQ(bar->Layout().width, 720);
    // The first layout may raise events too, so the later check compares with this count instead
    // of zero.
    const int eventsBefore = geometryEvents;

    panel.SetScreenSize(400, 800);
    panel.Update();
    EXPECT_FLOAT_EQ(screen->Layout().width, 400);
    EXPECT_FLOAT_EQ(screen->Layout().height, 800);
    // Percent padding is taken from the width on all four sides: 5% of 400 is 20. That leaves 360
    // x 760 inside, and half of it is 180 x 380.
    EXPECT_FLOAT_EQ(bar->Layout().x, 20);
    EXPECT_FLOAT_EQ(bar->Layout().width, 360);
    EXPECT_FLOAT_EQ(half->Layout().width, 180);
    EXPECT_FLOAT_EQ(half->Layout().height, 380);
    EXPECT_FLOAT_EQ(inner->Layout().height, 380);
    EXPECT_GT(geometryEvents, eventsBefore);

    PanelSettings settings = panel.Settings();
    settings.scaleMode = PanelScaleMode::ScaleWithScreenSize;
    // A 400 x 800 screen is twice this reference, so the panel is laid out 200 units wide. Padding
    // of 10 on both sides leaves 180, and half of that is 90.
    settings.referenceResolution = {200, 400};
    panel.SetSettings(settings);
    panel.Update();
    EXPECT_FLOAT_EQ(screen->Layout().width, 200);
    EXPECT_FLOAT_EQ(half->Layout().width, 90);
}

}  // namespace

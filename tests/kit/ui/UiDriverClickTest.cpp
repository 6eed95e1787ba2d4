#include "kit/testing/UiDriver.h"

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Panel.h"

namespace {

using namespace Kit::UI;

// A button under a higher panel's element cannot be clicked, as with a real pointer; once the
// cover lets the pointer through, it can.
TEST(UiDriverClickTest, AButtonUnderAHigherPanelIsCovered) {
    Kit::Testing::Driver frames;
    Kit::Testing::UiDriver ui(frames);
    Panel low, high;
    PanelSettings settings = high.Settings();
    settings.sortOrder = 10;
    high.SetSettings(settings);
    int clicks = 0;
    auto* button = low.Root().AddNew<Button>("Play");
    button->SetName("play");
    button->Style().SetSize(200.0f, 80.0f);
    button->OnClicked([&] { ++clicks; });
    Element* cover = high.Root().AddNew<Element>();
    cover->Style().SetSize(Length::Percent(100), Length::Percent(100));

    EXPECT_FALSE(ui.Click("play"));
    EXPECT_EQ(clicks, 0);

    cover->SetPickingMode(PickingMode::Ignore);
    EXPECT_TRUE(ui.Click("play"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace

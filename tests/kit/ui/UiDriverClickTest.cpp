#include <gtest/gtest.h>

#include "kit/core/Log.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiScript.h"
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

// A script's click goes where a real press would: a button under another panel's overlay fails
// the step, naming the overlay, and presses nothing.
TEST(UiDriverClickTest, AScriptClickOnACoveredElementFailsAndNamesTheCover) {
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
    Element* overlay = high.Root().AddNew<Element>();
    overlay->SetName("loading-overlay");
    overlay->Style().SetSize(Length::Percent(100), Length::Percent(100));
    overlay->Style().opacity = 0.5f;  // fading out, still taking the pointer

    Kit::LogCapture log;
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("click play\nexit 0"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 1);
    EXPECT_TRUE(log.Contains("script: line 1: click: 'play' is covered by Element #loading-overlay"));
    EXPECT_EQ(clicks, 0);

    overlay->SetPickingMode(PickingMode::Ignore);
    Kit::Testing::UiScriptRunner::Start(*Kit::Testing::UiScript::Parse("click play\nexit 0"));
    EXPECT_TRUE(frames.RunUntil([] { return Kit::Testing::UiScriptRunner::Finished(); }, 10));
    EXPECT_EQ(Kit::Testing::UiScriptRunner::ExitCode(), 0);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

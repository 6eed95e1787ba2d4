// The start-up screens at every device profile in both languages: no text cut off, no siblings
// overlapping, nothing off the screen.

#include <gtest/gtest.h>

#include "kit/ui/TextElement.h"
#include "platform/ui/AppUpdate.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/ui/StartupFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using TestSupport::ScreenCase;

class StartupLayoutTest : public PlatformUiTest::StartupFixture {};

TEST_F(StartupLayoutTest, TheBootScreenIsSoundEverywhere) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const ScreenCase&) { ui.BindScene("Boot"); }, "boot", 1.6);
}

TEST_F(StartupLayoutTest, TheUpdatePromptsAreSoundEverywhere) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "replace" : "update");
        TestSupport::ExpectSoundOnEveryScreen(
            ui,
            [&](const ScreenCase&) {
                ui.BindScene("Boot");
                Korvessa::UI::AppUpdate::Show(ui.Find("screen")->Parent(), "2.10.4", older);
            },
            older ? "boot_replace" : "boot_update");
    }
}

TEST_F(StartupLayoutTest, TheLanguageScreenIsSoundEverywhere) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const ScreenCase&) { ui.BindScene("Language"); }, "language");
}

TEST_F(StartupLayoutTest, TheSignInScreenIsSoundEverywhereInEachMode) {
    // The form sits in a scroll view, which the check does not look into: it must show its button.
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const ScreenCase&) {
            ui.BindScene("Login");
            ui.RunFor(0.5);
            ASSERT_TRUE(ui.IsShown("continue-button"));
        },
        "login_offline");
    // Online the account service is the server's: make the services again.
    GoOnline();
    Korvessa::Services::PlatformServices::Reset();
    Korvessa::Services::PlatformServices::Override(store);
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const ScreenCase&) {
            ui.BindScene("Login");
            ui.RunFor(0.5);
            ASSERT_TRUE(Korvessa::UI::IsShownSelf(*ui.Find("password-wrap")));
            ASSERT_TRUE(ui.IsShown("continue-button"));
        },
        "login_signin");
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const ScreenCase&) {
            ui.BindScene("Login");
            ui.RunFor(0.5);
            ASSERT_TRUE(ui.Click("tab-register"));
            ASSERT_TRUE(Korvessa::UI::IsShownSelf(*ui.Find("adult-row")));
            ui.Find<Kit::UI::Label>("error-label")
                ->SetText("You must be 18 or over to join. Tick the box to confirm.");
        },
        "login_create");
}

}  // namespace

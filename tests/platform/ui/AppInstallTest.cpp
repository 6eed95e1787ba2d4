/*
 * Checks that the install offer stays silent on the device and that its instruction rows are built
 * correctly. The first test calls OfferOnce and Show on a bound dialog host and compares the host
 * before and after; the second builds a row on a bare element, with no scene.
 */
#include <gtest/gtest.h>

#include "kit/ui/TextElement.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/AppInstall.h"
#include "tests/platform/ui/DialogFixture.h"

namespace {

using Korvessa::UI::AppInstall;
using PlatformUiTest::DialogTest;

TEST_F(DialogTest, TheInstallOfferNeverShowsOnTheDevice) {
    Kit::UI::Element* host = Bind();
    const size_t children = host->HierarchyChildren().size();
    EXPECT_EQ(AppInstall::State(), AppInstall::Kind::None);
    EXPECT_FALSE(AppInstall::Available());
    // Spread from no rounds to 1000, so an offer tied to a small or a large count would be caught.
    for (int rounds : {0, 1, 3, 5, 50, 1000}) AppInstall::OfferOnce(host, rounds);
    AppInstall::Show(host, true);
    AppInstall::Show(host, false);
    AppInstall::OfferOnce(nullptr, 9);
    Settle();
    EXPECT_EQ(host->HierarchyChildren().size(), children);
    EXPECT_FALSE(ui.Exists("dialog"));
    EXPECT_FALSE(store->HasKey(AppInstall::OfferedKey));
}

TEST(AppInstallTest, StepRowsNumberAndWrapTheirText) {
    Kit::UI::Element host;
    Kit::UI::Element* step = AppInstall::Step(&host, 2, "Tap Share, then Add to Home Screen.");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->HasClass("dlg__step"));
    auto* badge = static_cast<Kit::UI::Label*>(step->ChildAt(0));
    auto* text = static_cast<Kit::UI::Label*>(step->ChildAt(1));
    EXPECT_TRUE(badge->HasClass("dlg__badge"));
    EXPECT_EQ(badge->Text(), "2");
    EXPECT_TRUE(text->HasClass("dlg__text"));
    EXPECT_EQ(text->Text(), "Tap Share, then Add to Home Screen.");
    EXPECT_EQ(text->InlineStyle().whiteSpace, Kit::UI::WhiteSpace::Normal);
    EXPECT_EQ(text->InlineStyle().flexShrink, 1.0f);
    // Without a host no row is made and the result is null.
    EXPECT_EQ(AppInstall::Step(nullptr, 1, "x"), nullptr);
}

}  // namespace

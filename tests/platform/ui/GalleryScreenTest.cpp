// The widget gallery: a card per game of its registry under the header and over the bottom bar.

#include <gtest/gtest.h>

#include "platform/ui/GalleryScreen.h"
#include "platform/ui/GameCards.h"
#include "platform/ui/Pickers.h"
#include "tests/platform/ui/StartupFixture.h"

namespace {

// Both tests bind the gallery by its scene name, so it is registered anew for each test, after the
// base set-up has run.
class GalleryScreenTest : public PlatformUiTest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Korvessa::UI::PlatformScenes::RegisterGallery(Korvessa::Services::GameRegistry::Load());
    }
};

TEST_F(GalleryScreenTest, ShowsACardPerGameInRegistryOrder) {
    ASSERT_TRUE(ui.BindScene(Korvessa::UI::PlatformScenes::Gallery));
    ui.RunFor(0.5);
    // A second Load(), apart from the one given to the scene: the comparison in the loop needs
    // both loads to yield equal game refs in the same order.
    const auto registry = Korvessa::Services::GameRegistry::Load();
    const auto cards = ui.FindByType("GameCard");
    // Asserted, not expected, because the loop uses one index for both lists and would run past
    // the end of a shorter registry.
    ASSERT_EQ(cards.size(), registry->GetGames().size());
    for (size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(dynamic_cast<Korvessa::UI::GameCard*>(cards[i])->Game(), registry->GetGames()[i]);
    auto* header = ui.Find<Korvessa::UI::ScreenHeader>("header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->PointsBadge()->Text(), "1,250");
    auto* nav = ui.Find<Korvessa::UI::BottomNav>("nav");
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->ItemCount(), 3);
    EXPECT_EQ(nav->SelectedId(), "home");
}

TEST_F(GalleryScreenTest, IsSoundEverywhere) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ui.BindScene(Korvessa::UI::PlatformScenes::Gallery); },
        "gallery");
}

}  // namespace

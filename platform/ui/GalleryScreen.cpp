/*
 * Fills the bound screen with sample content: a fixed score, three bottom-bar items and one card
 * for each game in the registry. Elements that are not found are skipped.
 */
#include "platform/ui/GalleryScreen.h"

#include "platform/ui/GameCards.h"
#include "platform/ui/Pickers.h"

namespace Korvessa::UI {

void UIGalleryScreen::OnBind(Kit::UI::Element*) {
    if (auto* header = Require<ScreenHeader>("header"); header && header->PointsBadge())
        header->PointsBadge()->SetPoints(1250);
    // The item count guards against adding the three entries again on a second bind.
    if (auto* nav = Require<BottomNav>("nav"); nav && nav->ItemCount() == 0) {
        nav->AddItem("home", "Home", true, "home");
        nav->AddItem("games", "Games", true, "games");
        nav->AddItem("profile", "Profile", false, "profile");
        nav->Select("home", false);
    }
    auto* cards = Require<Kit::UI::Element>("cards");
    if (!cards) return;
    // Cleared before the registry test, so rebinding without a registry leaves no old cards.
    cards->Clear();
    if (!registry) return;
    for (const auto& game : registry->GetGames()) cards->AddNew<GameCard>(game);
}

}  // namespace Korvessa::UI

/*
 * Builds the numbered instruction rows through Dialogs, while the offer calls do nothing.
 */
#include "platform/ui/AppInstall.h"

#include "kit/ui/TextElement.h"
#include "platform/ui/Dialogs.h"

namespace Korvessa::UI {

void AppInstall::OfferOnce(Kit::UI::Element*, int) {}

void AppInstall::Show(Kit::UI::Element*, bool) {}

Kit::UI::Element* AppInstall::Step(Kit::UI::Element* host, int number, std::string text) {
    Kit::UI::Element* step = Dialogs::AddStep(host, number, std::move(text));
    if (!step) return nullptr;
    // The row must have a second child, which may wrap and shrink here.
    auto& words = step->ChildAt(1)->Style();
    words.whiteSpace = Kit::UI::WhiteSpace::Normal;
    words.flexShrink = 1.0f;
    return step;
}

}  // namespace Korvessa::UI

#pragma once
// UIGalleryScreen: a development screen that shows the platform's widgets together: the header
// with a points badge, a bottom bar, and a card for every game of a registry.

#include <memory>

#include "platform/services/GameRegistry.h"
#include "platform/ui/ScreenController.h"

namespace Korvessa::UI {

class UIGalleryScreen : public ScreenController {
public:
    // The games to show as cards; none: no cards.
    std::shared_ptr<const Korvessa::Services::GameRegistry> registry;

protected:
    void OnBind(Kit::UI::Element* root) override;
};

}  // namespace Korvessa::UI

/*
 * Hangs a size callback on an element that asks the game for art in real pixels and swaps the
 * background when the answer differs from what is shown.
 */
#include "platform/services/DrawnArt.h"

#include "kit/gfx/Texture.h"
#include "kit/ui/Element.h"
#include "kit/ui/Events.h"
#include "kit/ui/Panel.h"

namespace Korvessa::Services {

void DrawnArt::Follow(Kit::UI::Element& element, std::shared_ptr<const GameDefinition> game,
                      std::shared_ptr<Kit::Gfx::Texture> fallback, GameDefinition::ArtUse use) {
    if (!game) return;
    Kit::UI::Element* target = &element;
    target->RegisterCallback<Kit::UI::GeometryChangedEvent>([target, game = std::move(game),
                                                             fallback = std::move(fallback),
                                                             use](Kit::UI::GeometryChangedEvent& e) {
        const Kit::UI::Panel* panel = target->GetPanel();
        // Layout units times the panel's scale give pixels: 200 by 100 at scale 1.5 asks for 300
        // by 150.
        const float scale = panel ? panel->Scale() : 1.0f;
        const auto& current = target->InlineStyle().backgroundImage;
        const Kit::Gfx::Texture* shown = current ? current->texture.get() : nullptr;
        // A picture may be replaced when it is the fallback or among the art this game has loaded;
        // an empty background may be filled too.
        if (shown && shown != fallback.get() && !game->IsArt(shown)) return;
        auto art = game->Art(e.newRect.width * scale, e.newRect.height * scale, use);
        if (!art || art.get() == shown) return;
        Kit::UI::BackgroundImage image;
        image.path = art->Name();
        image.texture = std::move(art);
        target->Style().backgroundImage = std::move(image);
    });
}

}  // namespace Korvessa::Services

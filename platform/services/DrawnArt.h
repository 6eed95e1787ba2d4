#pragma once
// DrawnArt: keeps an element's background picture at the game's drawn art for the pixel size the
// element is shown at, choosing again whenever its size changes. A picture someone else put there
// (the operator's art) is left alone; the fallback shows while the game has no drawn art.

#include <memory>

#include "platform/services/GameDefinition.h"

namespace Kit::Gfx {
class Texture;
}
namespace Kit::UI {
class Element;
}

namespace Korvessa::Services {

class DrawnArt {
public:
    static void Follow(Kit::UI::Element& element, std::shared_ptr<const GameDefinition> game,
                       std::shared_ptr<Kit::Gfx::Texture> fallback = nullptr,
                       GameDefinition::ArtUse use = GameDefinition::ArtUse::Card);
};

}  // namespace Korvessa::Services

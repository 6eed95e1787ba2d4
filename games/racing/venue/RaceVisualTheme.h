#pragma once
// The look of a venue: the lit base material every kind material is copied from, the dust
// particle material and the default colours that builders and visuals read by name. Read, never
// written, by the system. Default() is the built-in look that every consumer falls back to when it
// is given no theme.

#include <memory>
#include <string_view>

#include "kit/gfx/Material.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

class RaceVisualTheme {
public:
    std::shared_ptr<Kit::Gfx::Material> baseMaterial;
    Kit::Color grass{0.27f, 0.55f, 0.27f, 1};
    Kit::Color trackLight{0.78f, 0.64f, 0.44f, 1};
    Kit::Color trackDark{0.72f, 0.58f, 0.39f, 1};
    Kit::Color startArea{0.55f, 0.43f, 0.3f, 1};
    Kit::Color laneLine{0.95f, 0.95f, 0.92f, 1};
    Kit::Color startLine{0.95f, 0.95f, 0.95f, 1};
    Kit::Color finishLine{0.98f, 0.98f, 0.98f, 1};
    Kit::Color finishChecker{0.08f, 0.08f, 0.1f, 1};
    Kit::Color rail{0.97f, 0.97f, 0.97f, 1};
    Kit::Color infield{0.32f, 0.62f, 0.3f, 1};
    Kit::Color gate{0.3f, 0.32f, 0.38f, 1};
    Kit::Color gateDoor{0.85f, 0.85f, 0.88f, 1};
    Kit::Color gantry{0.8f, 0.18f, 0.18f, 1};
    Kit::Color standBase{0.55f, 0.58f, 0.66f, 1};
    Kit::Color crowd{0.85f, 0.45f, 0.3f, 1};
    Kit::Color trunk{0.4f, 0.27f, 0.16f, 1};
    Kit::Color leaves{0.17f, 0.42f, 0.2f, 1};
    Kit::Color trackEdge{0.6f, 0.47f, 0.32f, 1};
    Kit::Color standSeat{0.4f, 0.44f, 0.56f, 1};
    Kit::Color standRoof{0.86f, 0.87f, 0.9f, 1};
    Kit::Color standStructure{0.5f, 0.52f, 0.58f, 1};
    Kit::Color boardA{0.16f, 0.36f, 0.72f, 1};
    Kit::Color boardB{0.9f, 0.72f, 0.14f, 1};
    Kit::Color boardC{0.82f, 0.2f, 0.22f, 1};
    Kit::Color flag{0.95f, 0.3f, 0.25f, 1};
    Kit::Color bush{0.2f, 0.46f, 0.22f, 1};
    std::shared_ptr<Kit::Gfx::Material> dustMaterial;
    Kit::Color dust{0.94f, 0.9f, 0.82f, 0.36f};
    Kit::Color horseBody{0.47f, 0.31f, 0.2f, 1};
    Kit::Color horseLegs{0.36f, 0.24f, 0.16f, 1};
    Kit::Color playerMarker{1, 0.85f, 0.1f, 1};
    Kit::Color labelColor{1, 1, 1, 1};

    // The built-in theme: the colours above, a lit "Race Base" material and a blended
    // "Race Dust" particle material. Made once per process.
    static const RaceVisualTheme& Default();
    // The theme given, or the built-in one when none is.
    static const RaceVisualTheme& Or(const RaceVisualTheme* theme) { return theme ? *theme : Default(); }
    // An editor-set theme record (JSON by resource path): {"baseMaterial": "path", "dustMaterial":
    // "path", "grass": [r, g, b, a], ...} with any of the colour fields above; what it leaves out
    // keeps the built-in value. Loaded once per path and kept for the process; nullptr (with a
    // warning) when missing or unreadable.
    static const RaceVisualTheme* Load(std::string_view path);

    static void Reset();
};

}  // namespace Games::HorseRacing

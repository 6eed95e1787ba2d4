#pragma once
// One cached material per (theme, surface kind): a copy of the theme's base material named
// "Race " + the kind's name, with the kind's smoothness, metallic and maps. Themes live for the
// process, so the theme record itself keys the cache and two themes never share materials.

#include <memory>

#include "games/racing/venue/RaceVisualTheme.h"
#include "games/racing/venue/SurfaceKind.h"
#include "kit/gfx/Material.h"

namespace Games::HorseRacing {

class RaceMaterials {
public:
    // nullptr when the theme has no base material; no theme means the built-in one.
    static std::shared_ptr<Kit::Gfx::Material> For(const RaceVisualTheme* theme, SurfaceKind kind);
    // The kind's settings on a material; anything not named keeps the material's value.
    static void Configure(Kit::Gfx::Material& m, SurfaceKind kind);
    // Forgets every cached material.
    static void Clear();
    static int CachedCount();

    static void Reset() { Clear(); }
};

}  // namespace Games::HorseRacing

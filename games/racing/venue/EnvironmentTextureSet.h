#pragma once
// The optional packaged set of ground textures ("EnvironmentTextures", a JSON record naming
// packaged pictures). When present its turf and dirt replace the generated ones, and ground tints
// over its pictures are softened so a strong theme colour does not drown them. Looked up once per
// process; a missing set is not looked for again.

#include <memory>

#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

class EnvironmentTextureSet {
public:
    static constexpr const char* ResourceName = "EnvironmentTextures";

    std::shared_ptr<Kit::Gfx::Texture> turfColor, turfNormal;
    std::shared_ptr<Kit::Gfx::Texture> dirtColor, dirtNormal;
    std::shared_ptr<Kit::Gfx::Texture> sandColor, sandNormal;
    float tintStrength = 0.45f;

    // The packaged set, or nullptr (always nullptr while ProceduralOnly is set).
    static const EnvironmentTextureSet* Current();
    static bool ProceduralOnly();
    static void SetProceduralOnly(bool proceduralOnly);
    // Puts a set in place of the packaged one (tests, tools); nullptr means "none packaged".
    static void Override(std::shared_ptr<EnvironmentTextureSet> set);

    // Whether the texture is this set's turf, dirt or sand colour.
    bool Owns(const Kit::Gfx::Texture* texture) const;
    // The tint normalised to a largest channel of 1, moved toward white keeping tintStrength of
    // its hue, then scaled by its brightness (0.7..1.25); alpha kept.
    Kit::Color SoftenTint(Kit::Color tint) const;

    static void Reset();
};

}  // namespace Games::HorseRacing

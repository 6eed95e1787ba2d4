#pragma once
// Breed coat textures painted over the packaged coat mask ("DogModel/CoatMask": red the pattern
// from dark to light, green the shading, blue a pink tone's weight, alpha the coat's alpha), one
// per breed, kept for the run. Without a usable mask no texture is made and the model keeps its
// own coat.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "games/dogracing/presentation/DogVariationSystem.h"
#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"

namespace Games::DogRacing {

class DogCoatTextures {
public:
    static constexpr int Size = 768;
    static constexpr const char* MaskResource = "DogModel/CoatMask";

    // None for a breed that keeps its own coat or without a mask; else the breed's texture.
    static std::shared_ptr<Kit::Gfx::Texture> For(const DogCoat& coat);
    // True once a usable mask is held. A missing one, or one not square, empty or short of pixels,
    // is refused and looked for again at the next call.
    static bool LoadMask();
    // A newly painted Size x Size texture; none without a mask.
    static std::shared_ptr<Kit::Gfx::Texture> Make(Kit::Color dark, Kit::Color light, float contrast);
    // The painted pixels in memory (rows in the mask's order); none without a mask.
    static std::optional<Kit::Image> Paint(Kit::Color dark, Kit::Color light, float contrast);

    // Puts a mask in place of the packaged one (tests, tools), checked as a packaged one is;
    // returns whether it was taken.
    static bool OverrideMask(const Kit::Image& mask);

    static void Reset();
};

}  // namespace Games::DogRacing

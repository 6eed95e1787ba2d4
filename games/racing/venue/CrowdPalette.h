#pragma once
// The colours of spectators and jockeys: five rows (skin, hair, top, bottom, accessory) in one
// point-filtered 32 x 5 texture, each row repeating its colours across the columns (row 0 at v = 0).

#include <memory>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector2.h"

namespace Games::HorseRacing {

enum class PaletteRow { Skin = 0, Hair = 1, Top = 2, Bottom = 3, Accessory = 4 };

class CrowdPalette {
public:
    static constexpr int Columns = 32;
    static constexpr int Rows = 5;

    static const std::shared_ptr<Kit::Gfx::Texture>& Texture();
    static Kit::Image Build();
    // Any row outside Skin..Bottom counts as Accessory.
    static int Count(PaletteRow row);
    static Kit::Color ColourAt(PaletteRow row, int index);
    // The centre of the texel of colour (index mod count) of the row.
    static Kit::Vector2 Uv(PaletteRow row, int index);
    static constexpr Kit::Color C(int r, int g, int b) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, 1.0f};
    }

    static void Reset();
};

}  // namespace Games::HorseRacing

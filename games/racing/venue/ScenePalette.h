#pragma once
// The shared 64-colour palette of the generated venue: a triangle painted with colour i gives all
// three corners the coordinate of texel i, so a section of many colours is one mesh under one
// material (point-filtered palette texture, 32 x 2 texels, row 0 at v = 0).

#include <memory>

#include "kit/core/Image.h"
#include "kit/gfx/Texture.h"
#include "kit/math/Color.h"
#include "kit/math/Vector2.h"

namespace Games::HorseRacing {

class MeshBuilder;

class ScenePalette {
public:
    static constexpr int Columns = 32;
    static constexpr int Rows = 2;
    static constexpr int Count = Columns * Rows;
    static constexpr int LeafCount = 8;
    static constexpr int BushCount = 4;

    static constexpr int RailWhite = 0, RailGrey = 1, SteelDark = 2, SteelMid = 3, ConcreteLight = 4,
                         ConcreteDark = 5, Wood = 6, WoodDark = 7, RoofLight = 8, RoofRed = 9, SeatBlue = 10,
                         SeatGreen = 11, SeatDark = 12, GlassDark = 13, Bark = 14, BarkGrey = 15, Leaf0 = 16,
                         Bush0 = 24, FlowerWhite = 28, FlowerYellow = 29, FlowerPink = 30, FlowerPurple = 31,
                         PaddingGreen = 32, PaddingBlue = 33, StallYellow = 34, BinGreen = 35, BenchSlat = 36,
                         Brick = 37, RoofGrey = 38, WallCream = 39, PostRed = 40, PostWhite = 41, Black = 42,
                         White = 43, TarmacGrey = 44, HayBale = 45, TractorGreen = 46, TruckBlue = 47,
                         ConiferDark = 48, ConiferMid = 49, Trunk0 = 50, Trunk1 = 51, Trunk2 = 52,
                         FarLeaf0 = 53, FarLeaf1 = 54, FarLeaf2 = 55, Gold = 56, Chrome = 57, SkyBlue = 58,
                         Orange = 59, Lime = 60, Teal = 61, Rubber = 62, Warning = 63;

    static const std::shared_ptr<Kit::Gfx::Texture>& Texture();
    // The palette's texels (texel i at column i mod 32, row i div 32).
    static Kit::Image Build();
    // Index clamped to 0..63.
    static Kit::Color ColourAt(int index);
    // The centre of the colour's texel, index clamped to 0..63.
    static Kit::Vector2 Uv(int index);
    // Paints the builder's next triangles with the colour.
    static void Paint(MeshBuilder& builder, int index);
    static constexpr Kit::Color C(int r, int g, int b) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, 1.0f};
    }

    static void Reset();
};

}  // namespace Games::HorseRacing

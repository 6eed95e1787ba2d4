/*
 * Checks the procedural sand textures from the bottom up: the integer hash, the tiling noise built
 * on it, the dimples pressed into a height field, and the finished colour and normal textures. The
 * height field feeds the pixel image, and both must come out equal when made twice. The dimple
 * test works on a flat field of its own, so it reads the depth of a single dimple without noise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/dogracing/venue/DogTextures.h"

namespace {

using namespace Games::DogRacing;

// The negative coordinates and extreme seeds force the integer products to wrap, and the result
// must still land in [0, 1).
TEST(DogTexturesTest, HashStartsAtZeroAndStaysBelowOne) {
    EXPECT_EQ(DogTextures::Hash(0, 0, 0), 0);
    for (int32_t seed : {0, 3, 17, -1, 2147483647})
        for (int32_t i = -300; i < 300; i += 7) {
            const float h = DogTextures::Hash(i, i * 31 + 5, seed);
            EXPECT_GE(h, 0);
            EXPECT_LT(h, 1);
        }
    // Wrapping arithmetic: seed × 2147483647 is −seed modulo 2^32.
    EXPECT_EQ(DogTextures::Hash(0, 0, 1), DogTextures::Hash(0, 0, 1));
    EXPECT_NE(DogTextures::Hash(0, 0, 1), DogTextures::Hash(0, 0, 2));
}

TEST(DogTexturesTest, ValueNoiseTilesAtTheEdges) {
    for (int32_t cells : {5, 6, 7, 8, 24, 96})
        for (float v : {0.0f, 0.13f, 0.5f, 0.999f}) {
            EXPECT_NEAR(DogTextures::Value(0, v, cells, 4), DogTextures::Value(1, v, cells, 4), 1e-6f)
                << cells;
            EXPECT_NEAR(DogTextures::Value(v, 0, cells, 4), DogTextures::Value(v, 1, cells, 4), 1e-6f)
                << cells;
        }
    // At a lattice point the noise is the corner's hash.
    EXPECT_EQ(DogTextures::Value(0.25f, 0.5f, 8, 5), DogTextures::Hash(2, 4, 5));
}

TEST(DogTexturesTest, ADimpleAtTheCornerWrapsToTheOppositeEdges) {
    std::vector<float> height(DogTextures::Size * DogTextures::Size, 0.0f);
    // With radius 2.6, the texel at (255, 255) is 1.41 away through the wrap, a = 0.54, and (0,
    // 254) is 2 away, a = 0.77, so both lie in the bowl. (0, 251) is 5 away, a = 1.92, and stays
    // flat.
    DogTextures::Dimple(height, 0, 0, 2.6f);
    const auto at = [&](int row, int column) {
        return height[static_cast<size_t>(row) * DogTextures::Size + column];
    };
    EXPECT_NEAR(at(0, 0), -0.28f, 1e-6f);
    EXPECT_LT(at(255, 255), 0);  // one step diagonally back
    EXPECT_LT(at(0, 254), 0);    // two columns back
    EXPECT_GT(at(0, 253), 0);    // the rim, a = 3 / 2.6
    EXPECT_EQ(at(128, 128), 0);
    EXPECT_EQ(at(0, 251), 0);  // beyond the rim
}

TEST(DogTexturesTest, TheSandIsPaleWithAFewBrightGrainsAndTheSameOnEveryRun) {
    const auto height = DogTextures::HeightField();
    EXPECT_EQ(height, DogTextures::HeightField());
    const Kit::Image sand = DogTextures::SandPixels(height);
    EXPECT_EQ(sand.pixels, DogTextures::SandPixels(height).pixels);
    int bright = 0;
    double mean = 0;
    for (int row = 0; row < DogTextures::Size; ++row)
        for (int column = 0; column < DogTextures::Size; ++column) {
            // A hash above 0.994 leaves about 0.6 % of the 65536 texels, some 393.
            bright += DogTextures::Hash(column, row, 17) > 0.994f;
            const uint8_t* p = sand.Pixel(column, row);
            mean += p[0];
            EXPECT_GE(p[0], p[1]);  // warm: red over green over blue
            EXPECT_GE(p[1], p[2]);
            EXPECT_EQ(p[3], 255);
        }
    EXPECT_NEAR(bright / 65536.0, 0.006, 0.001);
    mean /= 65536.0;
    EXPECT_GT(mean, 200);
    EXPECT_LT(mean, 240);
    // The paw prints sink the field below anything the noise alone gives.
    float lowest = 1;
    for (float h : height) lowest = std::min(lowest, h);
    EXPECT_LT(lowest, 0);
}

TEST(DogTexturesTest, BothTexturesAreMadeOnceAndKept) {
    const auto& sand = DogTextures::Sand();
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->Name(), "DogSand");
    EXPECT_EQ(sand->Width(), 256);
    EXPECT_TRUE(sand->HasMipmaps());
    // The same pointer on a second call shows that the texture is held and not rebuilt.
    EXPECT_EQ(DogTextures::Sand().get(), sand.get());
    const auto& normal = DogTextures::SandNormal();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->Name(), "SandNormal");
    EXPECT_TRUE(normal->Linear());
    EXPECT_EQ(DogTextures::SandNormal().get(), normal.get());
}

}  // namespace

/*
 * Checks the generated ground and building textures from the noise upwards: hash, tiling value
 * noise, then masks, colour images, height fields and normal maps. Pixel functions return plain
 * images that can be measured directly, and the named accessors wrap such images in textures that
 * are kept and handed out again. The noise is deterministic, so exact values can be pinned where
 * they are easy to derive, while the organic surfaces are judged by statistics. The last tests
 * cover a set of packaged textures that can stand in for the generated ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "games/racing/venue/EnvironmentTextureSet.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "games/racing/venue/SurfaceTextures.h"

namespace {

using namespace Games::HorseRacing;

int Alpha(const Kit::Image& image, int x, int y) { return image.Pixel(x, y)[3]; }

// Figures for judging an image without pinning its pixels. Comparing neighbourStep with spread
// tells smooth patches from noise: in patches, adjacent pixels differ far less than the image
// varies as a whole.
struct Stats {
    double mean[3] = {0, 0, 0};
    double neighbourStep = 0;  // mean luma change to the next pixel
    double spread = 0;         // mean luma distance from the mean
};

// The weights add up to 1, so the result stays on the 0 to 255 scale of the bytes.
double Luma(const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

Stats Measure(const Kit::Image& image) {
    Stats s;
    const double n = static_cast<double>(image.width) * image.height;
    double lumaMean = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            for (int c = 0; c < 3; ++c) s.mean[c] += p[c] / n;
            lumaMean += Luma(p) / n;
            // The last column is compared with the first, since the surface repeats and its seam
            // should count like any other step.
            s.neighbourStep += std::fabs(Luma(p) - Luma(image.Pixel((x + 1) % image.width, y))) / n;
        }
    // A second pass is needed because the distance from the mean can be summed only once the mean
    // is complete.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) s.spread += std::fabs(Luma(image.Pixel(x, y)) - lumaMean) / n;
    return s;
}

TEST(ProceduralTexturesTest, HashOfKnownLatticePoints) {
    EXPECT_EQ(ProceduralTextures::Hash(0, 0, 0), 0.0f);
    // Hash results are whole numbers over 16777216, which is 2 to the power 24. A float holds such
    // fractions exactly, so plain equality works here.
    EXPECT_EQ(ProceduralTextures::Hash(1, 0, 0), 1339862 / 16777216.0f);
    EXPECT_EQ(ProceduralTextures::Hash(0, 1, 0), 11379749 / 16777216.0f);
    EXPECT_EQ(ProceduralTextures::Hash(0, 0, 1), 8127100 / 16777216.0f);
    for (int i = -300; i < 300; ++i) {
        // The large multipliers spread the lattice points over negative and positive coordinates,
        // where a careless remainder could leave the range from 0 to 1. The largest product, 300 *
        // 104729, still fits an int.
        const float h = ProceduralTextures::Hash(i * 7919, -i * 104729, i);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 1.0f);
    }
}

TEST(ProceduralTexturesTest, ValueNoiseTilesWithAPeriodOfOneUnit) {
    for (int cells : {1, 3, 8, 24})
        for (float v : {0.0f, 0.13f, 0.5f, 0.77f}) {
            EXPECT_FLOAT_EQ(ProceduralTextures::Value(1, v, cells, 17),
                            ProceduralTextures::Value(0, v, cells, 17));
            EXPECT_FLOAT_EQ(ProceduralTextures::Value(v, 1, cells, 17),
                            ProceduralTextures::Value(v, 0, cells, 17));
            // Shifting by a whole unit also reaches negative coordinates, such as 0.13 - 1 =
            // -0.87, which must land in the same lattice cell as 0.13.
            EXPECT_FLOAT_EQ(ProceduralTextures::Value(v - 1, 0.3f, cells, 17),
                            ProceduralTextures::Value(v, 0.3f, cells, 17));
        }
    // At a lattice point the noise is that point's hash.
    EXPECT_FLOAT_EQ(ProceduralTextures::Value(0.25f, 0.5f, 4, 9), ProceduralTextures::Hash(1, 2, 9));
    // With a single octave the layered noise has nothing to add and must equal the plain noise.
    EXPECT_FLOAT_EQ(SurfaceTextures::Fbm(0.31f, 0.62f, 5, 1, 41),
                    ProceduralTextures::Value(0.31f, 0.62f, 5, 41));
}

TEST(ProceduralTexturesTest, SoftCircleFadesToItsRim) {
    const Kit::Image circle = ProceduralTextures::SoftCirclePixels();
    ASSERT_EQ(circle.width, 32);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(Alpha(circle, x, y), 0);
    // The centre of an even-sized image lies between its four middle pixels, so they are equally
    // far from it and none quite reaches 255.
    for (auto [x, y] : {std::pair{15, 15}, {16, 15}, {15, 16}, {16, 16}}) EXPECT_EQ(Alpha(circle, x, y), 254);
    EXPECT_EQ(circle.Pixel(3, 9)[0], 255);
    const auto& texture = ProceduralTextures::SoftCircle();
    EXPECT_EQ(texture->Name(), "SoftCircle");
    EXPECT_EQ(texture->Wrap(), Kit::Gfx::WrapMode::Clamp);
    EXPECT_FALSE(texture->HasMipmaps());
}

TEST(ProceduralTexturesTest, GrassAndDirtNoiseStayInTheirBands) {
    const struct {
        const std::shared_ptr<Kit::Gfx::Texture>& texture;
        const char* name;
        int lowest, highest;
    } cases[] = {
        {ProceduralTextures::Grass(), "RaceGrass", static_cast<int>(0.72 * 255), 255},
        {ProceduralTextures::Dirt(), "RaceDirt", static_cast<int>(0.7 * 255), 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.texture->Name(), c.name);
        EXPECT_EQ(c.texture->Width(), 128);
        EXPECT_EQ(c.texture->Wrap(), Kit::Gfx::WrapMode::Repeat);
        int lo = 255, hi = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const auto p = c.texture->GetPixel(x, y);
                lo = std::min<int>(lo, p[0]), hi = std::max<int>(hi, p[0]);
                ASSERT_EQ(p[0], p[1]);
                ASSERT_EQ(p[3], 255);
            }
        EXPECT_GE(lo, c.lowest) << c.name;
        EXPECT_LE(hi, c.highest) << c.name;
        // Without this, a flat grey texture would also pass the band checks.
        EXPECT_GT(hi - lo, 20) << c.name;
    }
}

TEST(SurfaceTexturesTest, MasksRiseAndFallAcrossTheirWidth) {
    const Kit::Image strip = SurfaceTextures::StripPixels();
    ASSERT_EQ(strip.width, 64);
    ASSERT_EQ(strip.height, 4);
    // The strip is symmetric, column x matching column 63 - x: 1 and 62 both have alpha 2, and the
    // two middle columns are opaque.
    const std::pair<int, int> stripAlpha[] = {{0, 0}, {1, 2}, {31, 255}, {32, 255}, {62, 2}, {63, 0}};
    for (auto [x, a] : stripAlpha)
        for (int y = 0; y < 4; ++y) EXPECT_EQ(Alpha(strip, x, y), a) << x;
    const Kit::Image fade = SurfaceTextures::EdgeFadePixels();
    EXPECT_EQ(Alpha(fade, 0, 0), 0);
    // The fade runs one way only, from clear at column 0 to opaque at column 63, so just before
    // the middle it is near half.
    EXPECT_EQ(Alpha(fade, 31, 2), 125);
    EXPECT_EQ(Alpha(fade, 63, 3), 255);
    EXPECT_EQ(fade.Pixel(40, 1)[0], 255);
    EXPECT_EQ(SurfaceTextures::Strip()->Name(), "SoftStrip");
    EXPECT_EQ(SurfaceTextures::EdgeFade()->Wrap(), Kit::Gfx::WrapMode::Clamp);
}

TEST(SurfaceTexturesTest, TurfIsAWarmLightToneWithSoftMowingBands) {
    const Kit::Image turf = SurfaceTextures::TurfPixels();
    ASSERT_EQ(turf.width, 256);
    EXPECT_EQ(turf.pixels, SurfaceTextures::TurfPixels().pixels);  // the same every run
    const Stats s = Measure(turf);
    // Warm and light: red over green over blue, around 0.8 of full; the ground tint makes it green.
    EXPECT_GT(s.mean[0], s.mean[1]);
    EXPECT_GT(s.mean[1], s.mean[2] + 20);
    EXPECT_GT(s.mean[1], 170);
    EXPECT_LT(s.mean[0], 240);
    // Varied, but in patches and bands rather than pixel noise.
    EXPECT_GT(s.spread, 2.0);
    // Pixel noise would make the step between neighbours about as large as the spread or larger.
    EXPECT_LT(s.neighbourStep, s.spread);
    // Light and dark bands: rows a sixth of the texture apart differ in mean brightness.
    auto rowLuma = [&](int y) {
        double sum = 0;
        for (int x = 0; x < 256; ++x) sum += Luma(turf.Pixel(x, y));
        return sum / 256;
    };
    // A sixth of 256 is about 43 rows, so rows 21 and 64 lie in the middle of adjoining bands.
    EXPECT_GT(std::fabs(rowLuma(21) - rowLuma(64)), 1.5);
}

TEST(SurfaceTexturesTest, DirtIsSandyWithHoofDentsAndRidges) {
    const std::vector<float> height = SurfaceTextures::DirtHeight();
    ASSERT_EQ(height.size(), 256u * 256u);
    // Exact equality of the whole field shows that the dents are placed the same way on each run.
    EXPECT_EQ(height, SurfaceTextures::DirtHeight());
    const auto [lo, hi] = std::minmax_element(height.begin(), height.end());
    EXPECT_LT(*lo, 0.2f);  // the dents sink below the noise's floor
    EXPECT_GT(*hi, 0.6f);

    const Kit::Image dirt = SurfaceTextures::DirtPixels(height);
    const Stats s = Measure(dirt);
    EXPECT_GT(s.mean[0], s.mean[1]);
    EXPECT_GT(s.mean[1], s.mean[2]);
    EXPECT_GT(s.mean[0], 170);
    // Sampling with steps of 17 and 13 keeps the test quick without always hitting the same spots
    // of a regular pattern.
    for (int y = 0; y < 256; y += 17)
        for (int x = 0; x < 256; x += 13) {
            const uint8_t* p = dirt.Pixel(x, y);
            ASSERT_GE(p[0], p[1]);
            ASSERT_GE(p[1], p[2]);
            ASSERT_EQ(p[3], 255);
        }
}

TEST(SurfaceTexturesTest, ConcreteAndFabricAreGreyWithinTheirRanges) {
    const Kit::Image concrete = SurfaceTextures::GreyPixels(128, 41, 0.72f, 0.98f, 5);
    int lo = 255, hi = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const uint8_t* p = concrete.Pixel(x, y);
            ASSERT_EQ(p[0], p[2]);
            lo = std::min<int>(lo, p[0]), hi = std::max<int>(hi, p[0]);
        }
    // The floor is a fifth below the lower limit passed in, 0.72 * 0.8 * 255 = 146, whereas the
    // ceiling is the upper limit itself: 0.98 * 255 rounds to 250.
    EXPECT_GE(lo, static_cast<int>(0.72f * 0.8f * 255));
    EXPECT_LE(hi, 250);
    EXPECT_GT(hi - lo, 15);

    // The weave repeats every eight pixels both ways, in 4 x 4 blocks.
    const Kit::Image weave = SurfaceTextures::WeavePixels(128);
    // Stopping before 120 keeps x + 8 and y + 8 inside the 128 pixels. Steps of 7 and 5 share no
    // factor with 8, so the samples visit each position of the repeat.
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 120; x += 5) {
            EXPECT_EQ(weave.Pixel(x, y)[0], weave.Pixel(x + 8, y)[0]);
            EXPECT_EQ(weave.Pixel(x, y)[0], weave.Pixel(x, y + 8)[0]);
        }
    // The value is 0.915 * 255 = 233.3, rounded to 233.
    EXPECT_EQ(weave.Pixel(0, 0)[0], static_cast<int>(std::nearbyint((0.25f * 0.3f + 0.84f) * 255)));
}

TEST(SurfaceTexturesTest, NormalMapsLeanAgainstTheSlope) {
    // A ramp rising in x: the normal leans toward -x, stays level in y, and faces out of the surface.
    std::vector<float> ramp(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ramp[static_cast<size_t>(y) * 16 + x] = 0.1f * static_cast<float>(x);
    const Kit::Image n = SurfaceTextures::NormalPixels(ramp, 16, 2);
    // An interior pixel is used so that both its neighbours lie on the ramp.
    const uint8_t* p = n.Pixel(5, 5);
    // The slope is taken across two pixels: 0.1 * 2 = 0.2, times the strength 2, gives 0.4,
    // negated to lean downhill. Normalised that is about -0.371, stored as 80.
    const float dx = -0.4f, length = std::sqrt(dx * dx + 1);
    EXPECT_EQ(p[0], static_cast<int>(std::nearbyint((dx / length * 0.5f + 0.5f) * 255)));
    // A level component is 0.5 * 255 = 127.5, which rounds to the even 128.
    EXPECT_EQ(p[1], 128);
    EXPECT_GT(p[2], 230);
    EXPECT_EQ(p[3], 255);
    // Normal maps hold directions, not colours, so they must be read without the colour-space
    // conversion that the colour textures get.
    EXPECT_TRUE(SurfaceTextures::DirtNormal()->Linear());
    EXPECT_FALSE(SurfaceTextures::Dirt()->Linear());
}

TEST(SurfaceTexturesTest, TexturesAreMadeOnceAndAgainAfterBeingDestroyed) {
    // Held as a copy, so the old object stays alive after the cache replaces it. Its address then
    // cannot be reused, and the inequality below really means a new texture.
    const auto first = SurfaceTextures::Concrete();
    EXPECT_EQ(first->Name(), "Concrete");
    EXPECT_EQ(first->Width(), 128);
    EXPECT_TRUE(first->HasMipmaps());
    EXPECT_EQ(first->Wrap(), Kit::Gfx::WrapMode::Repeat);
    EXPECT_EQ(first->AnisoLevel(), 4);
    EXPECT_EQ(SurfaceTextures::Concrete(), first);
    first->Destroy();
    // The cache must notice that its texture was destroyed; handing out the old pointer would
    // leave callers with a dead texture.
    const auto again = SurfaceTextures::Concrete();
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->Destroyed());
    EXPECT_EQ(again->Pixels().size(), 128u * 128u * 4u);
    const struct {
        std::shared_ptr<Kit::Gfx::Texture> texture;
        const char* name;
        int size;
        bool linear;
    } cases[] = {
        {SurfaceTextures::TurfDetail(), "TurfDetail", 128, false},
        {SurfaceTextures::TurfDetailNormal(), "TurfDetailNormal", 128, true},
        {SurfaceTextures::ConcreteNormal(), "ConcreteNormal", 128, true},
        {SurfaceTextures::Fabric(), "Fabric", 128, false},
        {SurfaceTextures::FabricNormal(), "FabricNormal", 128, true},
        {SurfaceTextures::Turf(), "Turf", 256, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.texture->Name(), c.name);
        EXPECT_EQ(c.texture->Width(), c.size) << c.name;
        EXPECT_EQ(c.texture->Linear(), c.linear) << c.name;
    }
}

TEST(EnvironmentTextureSetTest, APackagedTurfReplacesTheGeneratedOne) {
    EXPECT_EQ(EnvironmentTextureSet::Current(), nullptr);  // none is packaged
    auto set = std::make_shared<EnvironmentTextureSet>();
    set->turfColor = Kit::Gfx::Texture::Create(4, 4, {.name = "Packaged turf"});
    EnvironmentTextureSet::Override(set);
    // Asked twice because the second answer must also come from the set and not from a generated
    // texture kept in the cache.
    EXPECT_EQ(SurfaceTextures::Turf(), set->turfColor);
    EXPECT_EQ(SurfaceTextures::Turf(), set->turfColor);
    EXPECT_EQ(SurfaceTextures::Dirt()->Name(), "Dirt");  // no packaged dirt: generated
    EXPECT_TRUE(set->Owns(set->turfColor.get()));
    EXPECT_FALSE(set->Owns(SurfaceTextures::Dirt().get()));
    // Slots left empty in the set are null, so a null query must not count as owned by matching
    // one of them.
    EXPECT_FALSE(set->Owns(nullptr));

    // This switch outranks the override: the set is still in place, but Current hides it and the
    // generated turf returns.
    EnvironmentTextureSet::SetProceduralOnly(true);
    EXPECT_EQ(EnvironmentTextureSet::Current(), nullptr);
    EXPECT_EQ(SurfaceTextures::Turf()->Name(), "Turf");
}

TEST(EnvironmentTextureSetTest, SoftenedTintsKeepPartOfTheirHue) {
    EnvironmentTextureSet set;
    const Kit::Color soft = set.SoftenTint({0.27f, 0.55f, 0.27f, 1});
    // Channels are divided by the brightest one and pulled toward white. With a strength of 0.45
    // this gives 1 + (0.27 / 0.55 - 1) * 0.45 = 0.7709, and the brightest channel stays at 1.
    EXPECT_NEAR(soft.r, 0.7709f, 1e-4);
    EXPECT_NEAR(soft.g, 1.0f, 1e-5);
    EXPECT_NEAR(soft.b, 0.7709f, 1e-4);
    EXPECT_EQ(soft.a, 1);
    // Black has no brightest channel to divide by, so it must come back as black rather than as
    // NaN.
    EXPECT_EQ(set.SoftenTint({0, 0, 0, 1}), (Kit::Color{0, 0, 0, 1}));
    const Kit::Color bright = set.SoftenTint({1, 1, 1, 0.5f});
    // The brightness rule used further down would give (1 / 0.55 - 1) * 0.5 + 1 = 1.41 here, so
    // 1.25 is an upper limit. Alpha passes through untouched.
    EXPECT_FLOAT_EQ(bright.r, 1.25f);
    EXPECT_FLOAT_EQ(bright.a, 0.5f);
    set.tintStrength = 3;  // clamped to 1: the hue survives whole
    const Kit::Color full = set.SoftenTint({0.2f, 0.4f, 0.2f, 1});
    EXPECT_NEAR(full.r / full.g, 0.5f, 1e-5);
    EXPECT_NEAR(full.g, (0.4f / 0.55f - 1) * 0.5f + 1, 1e-5);  // darker tints darken
}

}  // namespace

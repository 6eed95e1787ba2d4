/*
 * Checks how a jockey's base texture is recoloured from a mask, and how the finished textures are
 * pooled, shared and destroyed. Set builds a small square set in uniform colours, so one pixel
 * read back speaks for a whole mask region. The tests of recolouring hand that set straight to
 * Recolour, while those of Current, Warm and CreateTexture first install it with Override. What
 * Override installs is static state, so such tests end with Reset and leave nothing behind for the
 * next one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "games/racing/presentation/JockeyModelSet.h"
#include "games/racing/venue/CrowdPalette.h"

namespace {

using Games::HorseRacing::JockeyModelSet;
using Games::HorseRacing::PixelOrigin;
using Kit::Color;

// A set whose base texture is one colour and whose mask sets the given channel bits everywhere.
std::shared_ptr<JockeyModelSet> Set(int size, std::array<uint8_t, 4> base, std::array<uint8_t, 4> mask,
                                    int maskSize = -1) {
    auto set = std::make_shared<JockeyModelSet>();
    set->mesh = Kit::Gfx::Mesh::Create("Jockey");
    auto fill = [](int n, std::array<uint8_t, 4> c) {
        // The cast comes first so that the product is computed in size_t; four bytes per pixel.
        std::vector<uint8_t> p(static_cast<size_t>(n) * n * 4);
        for (size_t i = 0; i < p.size(); i += 4)
            std::copy(c.begin(), c.end(), p.begin() + static_cast<long>(i));
        return Kit::Gfx::Texture::FromPixels(n, n, p);
    };
    set->baseTexture = fill(size, base);
    // A negative maskSize means the same size as the base; another value gives the mismatched mask
    // that Recolour has to refuse.
    set->maskTexture = fill(maskSize < 0 ? size : maskSize, mask);
    // With the reference size equal to the texture size the block origins are plain texture pixels
    // and are not scaled.
    set->blockForSize = size;
    set->blockSize = 0;  // squares of the smallest side, 2, unless a test says otherwise
    set->helmetBlock = {0, 0};
    // The goggle square fills the last corner. At size 8 the helmet covers 0 to 1 and the goggles
    // 6 to 7 on both axes, so a test can read (4, 4) and see the mask's effect alone.
    set->goggleBlock = {size - 2, size - 2};
    return set;
}

std::array<uint8_t, 4> Pixel(const std::vector<uint8_t>& p, int size, int x, int y) {
    // Rows follow each other without padding: at size 8, pixel (4, 4) starts at byte (4 * 8 + 4) *
    // 4 = 144.
    const size_t i = (static_cast<size_t>(y) * size + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

std::array<uint8_t, 4> Bytes(Color c) {
    // Alpha is fixed at 255 whatever c.a holds, which matches the opaque base colours used here.
    // Rounding goes through ToByte, so expected values round just as the key does.
    return {JockeyModelSet::ToByte(c.r), JockeyModelSet::ToByte(c.g), JockeyModelSet::ToByte(c.b), 255};
}

TEST(JockeyModelSetTest, TextureKeyIsNumberAndSilksInUpperCaseHex) {
    // The fourth component, 0.2, leaves no trace in the key: 1, 0 and 0.5 become FF, 00 and 80.
    EXPECT_EQ(JockeyModelSet::TextureKey(3, {1, 0, 0.5f, 0.2f}), "3:FF0080");
    // 0.5 * 255 = 127.5 rounds to even 128; out-of-range channels clamp.
    EXPECT_EQ(JockeyModelSet::TextureKey(10, {0.25f, 1.5f, -1, 1}), "10:40FF00");
    // The same conversion on its own: a tie goes to the even byte, and values beyond 0 to 1 stop
    // at the ends instead of wrapping.
    EXPECT_EQ(JockeyModelSet::ToByte(0.5f), 128);
    EXPECT_EQ(JockeyModelSet::ToByte(2.0f), 255);
    EXPECT_EQ(JockeyModelSet::ToByte(-0.1f), 0);
}

TEST(JockeyModelSetTest, MaskRegionsRecolourByTheFirstBitSet) {
    const Color silks{0.2f, 0.5f, 0.9f, 1};
    struct Case {
        const char* name;
        std::array<uint8_t, 4> base, mask;
        Color expected;
    };
    // Base grey 0.6: luma 0.6 (as bytes 153/255).
    const float l = 153 / 255.0f;
    // For l = 0.6, cream is 0.72 + 0.21 = 0.93, inside its range, while white comes to 0.22 * 1.2
    // + 0.8 = 1.064 and is cut to 1.
    const float cream = std::clamp(0.72f + 0.35f * l, 0.7f, 1.0f),
                white = std::clamp((l - 0.38f) * 1.2f + 0.8f, 0.62f, 1.0f);
    // The silks are shaded by the base's brightness: 0.6 / 0.56 is about 1.07, so this grey lifts
    // the silks slightly and the clamp does not act.
    const float k = std::clamp(l / 0.56f, 0.55f, 1.25f);
    const float black = 0.05f + 0.13f * l;
    // The masks set several channels at once to pin the priority: blue wins over red, alpha over
    // red and green, green over red. They also pin the threshold, as 128 counts as set and 127 as
    // clear. The last two cases have no bit set and must return the base colour unchanged.
    const Case cases[] = {
        {"blue", {153, 153, 153, 255}, {0, 0, 200, 0}, {black, 0.95f * black, 0.9f * black, 1}},
        {"red and blue", {153, 153, 153, 255}, {255, 0, 128, 0}, {black, 0.95f * black, 0.9f * black, 1}},
        {"alpha",
         {153, 153, 153, 255},
         {255, 255, 0, 128},
         {0.92f * cream, 0.92f * cream, 0.97f * 0.92f * cream, 1}},
        {"green",
         {153, 153, 153, 255},
         {255, 200, 0, 0},
         {0.95f * white, 0.95f * white, 0.96f * 0.95f * white, 1}},
        {"red", {153, 153, 153, 255}, {255, 127, 127, 127}, {silks.r * k, silks.g * k, silks.b * k, 1}},
        {"grey keeps", {153, 153, 153, 255}, {127, 0, 0, 0}, {l, l, l, 1}},
        {"blue keeps", {0, 0, 255, 255}, {0, 0, 0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        auto set = Set(8, c.base, c.mask);
        const auto out = JockeyModelSet::Recolour(*set, 1, silks);
        // Recolour returns an optional, so the test has to stop here before reading an empty one.
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(Pixel(*out, 8, 4, 4), Bytes(c.expected)) << c.name;
    }
}

TEST(JockeyModelSetTest, SkinPixelsTakeTheRunnersSkinAndDarkSkinKeepsItsColour) {
    const int n = 4;
    const Color skin = JockeyModelSet::SkinColour(n);
    // Runner 4 takes entry 12 of the skin row, wrapped by the row's length so that the index stays
    // valid for a palette of any size.
    EXPECT_EQ(skin, Games::HorseRacing::CrowdPalette::ColourAt(
                        Games::HorseRacing::PaletteRow::Skin,
                        12 % Games::HorseRacing::CrowdPalette::Count(Games::HorseRacing::PaletteRow::Skin)));
    // The scan's own skin tone: luma above 0.3, reddish, saturated.
    const std::array<uint8_t, 4> scan = {204, 153, 128, 255};
    // The mask is empty, so skin is found by the pixel's own colour. The silks are white and must
    // not show up in the result.
    const auto out = JockeyModelSet::Recolour(*Set(4, scan, {0, 0, 0, 0}), n, {1, 1, 1, 1});
    ASSERT_TRUE(out);
    // Each channel is scaled by the runner's skin over the reference tone (0.8, 0.6, 0.5). The
    // scan pixel is almost exactly that tone, so the result lands near the runner's skin unless a
    // gain hits its clamp.
    const float gain[3] = {std::clamp(skin.r / 0.8f, 0.55f, 1.25f), std::clamp(skin.g / 0.6f, 0.55f, 1.25f),
                           std::clamp(skin.b / 0.5f, 0.55f, 1.25f)};
    // At size 4 the helmet covers 0 to 1 and the goggles 2 to 3 on both axes; (2, 1) lies in
    // neither.
    EXPECT_EQ(Pixel(*out, 4, 2, 1),
              Bytes({204 / 255.0f * gain[0], 153 / 255.0f * gain[1], 128 / 255.0f * gain[2], 1}));
    // The same hue, darker: luma at most 0.3 is not skin.
    const std::array<uint8_t, 4> shade = {90, 67, 56, 255};
    const auto dark = JockeyModelSet::Recolour(*Set(4, shade, {0, 0, 0, 0}), n, {1, 1, 1, 1});
    EXPECT_EQ(Pixel(*dark, 4, 2, 1), shade);
}

TEST(JockeyModelSetTest, HelmetAndGoggleSquaresScaleWithTheTexture) {
    const Color silks{0.8f, 0.2f, 0.1f, 1};
    // A uniform grey with an empty mask, so a pixel can differ from its neighbours just by lying
    // in one of the two squares.
    auto set = Set(64, {128, 128, 128, 255}, {0, 0, 0, 0});
    // Zero selects that default. The scale is then 64 / 1024 = 1/16, applied to the side and to
    // both origins alike.
    set->blockForSize = 0;          // the reference resolution is 1024
    set->blockSize = 32;            // 2 pixels at 64
    set->helmetBlock = {160, 320};  // (10, 20) at 64
    set->goggleBlock = {512, 512};  // (32, 32)
    const auto out = JockeyModelSet::Recolour(*set, 1, silks);
    ASSERT_TRUE(out);
    const auto helmet = Bytes(JockeyModelSet::DarkenedSilks(silks));
    EXPECT_EQ(Pixel(*out, 64, 10, 20), helmet);
    EXPECT_EQ(Pixel(*out, 64, 11, 21), helmet);
    // The square covers x 10 to 11 and y 20 to 21. These two pixels are the first ones past its
    // right and upper edges, so a side rounded up to 3 would fail.
    EXPECT_NE(Pixel(*out, 64, 12, 20), helmet);
    EXPECT_NE(Pixel(*out, 64, 10, 22), helmet);
    EXPECT_EQ(Pixel(*out, 64, 33, 33), Bytes({0.03f, 0.04f, 0.07f, 1}));
}

TEST(JockeyModelSetTest, BadAssetDataIsClippedOrRefusedWithoutWritingOutside) {
    const Color silks{0.1f, 0.9f, 0.3f, 1};
    const auto helmet = Bytes(JockeyModelSet::DarkenedSilks(silks));
    struct Case {
        const char* name;
        PixelOrigin helmetAt;
        int blockSize;
        int maskSize;
        bool recoloured;
        // A corner pixel inside the clipped square (or -1 for none).
        int insideX, insideY;
    };
    // Clipping examples on a 16 pixel texture: origin (-3, -5) with side 8 leaves x 0 to 4 and y 0
    // to 2, and (13, 14) leaves x 13 to 15 and y 14 to 15. The far negative origin is the smallest
    // int, written as a subtraction because its positive value does not fit an int. In the huge
    // case origin plus side exceeds the int range, yet the square still has to reach (15, 15).
    const Case cases[] = {
        {"negative origin", {-3, -5}, 8, 16, true, 0, 0},
        {"far negative", {-2147483647 - 1, -2147483647 - 1}, 8, 16, true, -1, -1},
        {"past the right and top", {13, 14}, 8, 16, true, 15, 15},
        {"wholly outside", {40, 2}, 8, 16, true, -1, -1},
        {"huge square", {2, 2}, 2147483647, 16, true, 15, 15},
        {"mask of another size", {0, 0}, 8, 8, false, -1, -1},
    };
    for (const Case& c : cases) {
        auto set = Set(16, {128, 128, 128, 255}, {0, 0, 0, 0}, c.maskSize);
        set->helmetBlock = c.helmetAt;
        // Moved off the texture, as the default goggle square at (14, 14) would share pixel (15,
        // 15) with the helmet under test.
        set->goggleBlock = {100, 100};
        set->blockSize = c.blockSize;
        const auto out = JockeyModelSet::Recolour(*set, 2, silks);
        EXPECT_EQ(out.has_value(), c.recoloured) << c.name;
        if (!out) continue;
        // The output keeps the full size of the base however much of the square was clipped.
        ASSERT_EQ(out->size(), 16u * 16 * 4) << c.name;
        if (c.insideX >= 0) {
            EXPECT_EQ(Pixel(*out, 16, c.insideX, c.insideY), helmet) << c.name;
        }
    }
    // A refused mask falls back to the palette texture, which belongs to its jockey.
    JockeyModelSet::Override(Set(16, {128, 128, 128, 255}, {0, 0, 0, 0}, 8));
    const auto texture = JockeyModelSet::CreateTexture(2, silks);
    EXPECT_EQ(texture->Width(), JockeyModelSet::TextureWidth);
    // The fallback is not in the pool, so whoever asked for it has to release it.
    EXPECT_FALSE(JockeyModelSet::IsShared(texture.get()));
    JockeyModelSet::Reset();
}

TEST(JockeyModelSetTest, FewerThanOneGallopPoseRefusesTheSet) {
    for (int poses : {0, -4}) {
        auto set = Set(8, {1, 2, 3, 255}, {0, 0, 0, 0});
        set->gallopPoses = poses;
        JockeyModelSet::Override(set);
        // Override accepts the set without complaint; the refusal shows when Current is asked.
        EXPECT_EQ(JockeyModelSet::Current(), nullptr) << poses;
    }
    auto good = Set(8, {1, 2, 3, 255}, {0, 0, 0, 0});
    // One pose is the smallest accepted count.
    good->gallopPoses = 1;
    JockeyModelSet::Override(good);
    EXPECT_EQ(JockeyModelSet::Current(), good.get());
    // The switch hides even a valid set. Later tests expect their own sets to be in use, so it
    // must not outlast this one.
    JockeyModelSet::SetProceduralOnly(true);
    EXPECT_EQ(JockeyModelSet::Current(), nullptr);
    JockeyModelSet::Reset();
}

TEST(JockeyModelSetTest, RecolouredTexturesArePooledByNumberAndColour) {
    // A mask of red everywhere makes the whole texture depend on the silks.
    JockeyModelSet::Override(Set(8, {128, 128, 128, 255}, {255, 0, 0, 0}));
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Warming fills the pool entry in advance; the CreateTexture that follows finds it and adds
    // nothing.
    JockeyModelSet::Warm(1, red);
    EXPECT_EQ(JockeyModelSet::PoolSize(), 1);
    const auto first = JockeyModelSet::CreateTexture(1, red);
    EXPECT_EQ(JockeyModelSet::PoolSize(), 1);
    EXPECT_EQ(JockeyModelSet::CreateTexture(1, {1, 0, 0, 0.5f}), first);  // alpha is not in the key
    EXPECT_TRUE(JockeyModelSet::IsShared(first.get()));
    EXPECT_EQ(first->Name(), "Jockey 1");
    EXPECT_TRUE(first->HasMipmaps());
    // Number and colour each make a new key: 1:FF0000, 1:0000FF and 2:FF0000 give the three
    // entries counted below.
    const auto other = JockeyModelSet::CreateTexture(1, blue);
    EXPECT_NE(other, first);
    EXPECT_NE(JockeyModelSet::CreateTexture(2, red), first);
    EXPECT_EQ(JockeyModelSet::PoolSize(), 3);
    EXPECT_FALSE(JockeyModelSet::IsShared(nullptr));
    JockeyModelSet::Reset();
    // Reset destroys pooled textures even while someone still holds a pointer to them, so they
    // must not be drawn afterwards.
    EXPECT_TRUE(first->Destroyed());
    EXPECT_EQ(JockeyModelSet::PoolSize(), 0);
}

TEST(JockeyModelSetTest, WithoutPaintedTexturesEachJockeyGetsItsOwnPalette) {
    auto set = Set(8, {0, 0, 0, 255}, {0, 0, 0, 0});
    // A set without its base texture is still current but has nothing to recolour, which selects
    // the palette path.
    set->baseTexture.reset();
    JockeyModelSet::Override(set);
    const Color silks{0.9f, 0.1f, 0.2f, 1};
    JockeyModelSet::Warm(5, silks);
    // Palette textures are not pooled, so warming has nothing to store.
    EXPECT_EQ(JockeyModelSet::PoolSize(), 0);
    const auto a = JockeyModelSet::CreateTexture(5, silks), b = JockeyModelSet::CreateTexture(5, silks);
    // Equal number and silks still give two textures, so destroying one jockey's cannot affect
    // another's.
    EXPECT_NE(a, b);
    EXPECT_FALSE(JockeyModelSet::IsShared(a.get()));
    ASSERT_EQ(a->Width(), 64);
    ASSERT_EQ(a->Height(), 128);
    // Point filtering without mipmaps keeps neighbouring palette bands from blending into each
    // other.
    EXPECT_EQ(a->Filter(), Kit::Gfx::FilterMode::Point);
    EXPECT_FALSE(a->HasMipmaps());
    const auto px = [&](int x, int y) {
        const auto p = a->GetPixel(x, y);
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    const auto dark = Bytes({0.07f, 0.06f, 0.06f, 1});
    EXPECT_EQ(px(32, 127), Bytes(JockeyModelSet::SkinColour(5)));  // top rows: skin
    EXPECT_EQ(px(32, 96), Bytes(JockeyModelSet::SkinColour(5)));   // just above z = 1.5
    EXPECT_EQ(px(32, 10), dark);                                   // bottom: near black
    EXPECT_EQ(px(32, 40), Bytes({0.93f, 0.93f, 0.9f, 1}));         // light band
    EXPECT_EQ(px(32, 70), Bytes(silks));
    EXPECT_EQ(px(20, 85), Bytes(silks));  // upper band, inside the edges
    EXPECT_EQ(px(62, 85), dark);          // upper band, outer edge
    EXPECT_EQ(px(1, 85), dark);
    EXPECT_EQ(px(4, 4), Bytes(JockeyModelSet::DarkenedSilks(silks)));
    // The patch of darkened silks in the corner ends at x = 4. The mirror check below starts at x
    // = 5 to leave it out.
    EXPECT_EQ(px(5, 4), dark);
    // Mirrored about the middle.
    for (int y = 0; y < 128; y += 7)
        for (int x = 5; x < 32; ++x) EXPECT_EQ(px(x, y), px(63 - x, y));
    JockeyModelSet::Reset();
}

}  // namespace

/*
 * Checks the textures that GameArt paints in code, and the packaged runner frames, by reading
 * single pixels and comparing whole pixel buffers. Textures come from a cache keyed by name:
 * asking twice gives the same pointer, and a destroyed texture is painted afresh. A pixel becomes
 * a shape coordinate between 0 and 1 when its middle is divided by the texture size, with y
 * counted from the bottom row. The shapes themselves rest on signed distance functions, which have
 * a test of their own.
 */
#include <gtest/gtest.h>

#include "platform/ui/GameArt.h"

namespace {

using Korvessa::UI::Frames;
using Korvessa::UI::GameArt;

// Gives red, green, blue and alpha as bytes; index 3 is the alpha that the shape checks read.
std::array<uint8_t, 4> Px(const GameArt::Tex& t, int x, int y) { return t->GetPixel(x, y); }

TEST(GameArtTest, IconIsCachedUntilDestroyedThenPaintedAgain) {
    auto first = GameArt::Icon("home");
    EXPECT_EQ(GameArt::Icon("home"), first);
    EXPECT_EQ(first->Width(), 96);
    EXPECT_TRUE(first->HasMipmaps());
    EXPECT_EQ(first->Name(), "Icon home");
    // The cached entry now refers to a dead texture. The next Icon call has to notice this and
    // replace the entry, which the last check confirms by getting the second texture again.
    first->Destroy();
    auto second = GameArt::Icon("home");
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->Destroyed());
    EXPECT_EQ(GameArt::Icon("home"), second);
}

TEST(GameArtTest, UnknownAndMiscasedNamesPaintThePlainDiscUnderTheirOwnKeys) {
    // The capital H matters: names are matched by exact case, so this misses the house and still
    // gets a cache entry of its own.
    auto upper = GameArt::Icon("Home");
    auto other = GameArt::Icon("no-such-icon");
    EXPECT_NE(upper, other);
    EXPECT_TRUE(GameArt::IsCached("icon:Home") && GameArt::IsCached("icon:no-such-icon"));
    // The disc of radius 0.3: centre opaque, 0.35 from the centre clear, same pixels in both.
    EXPECT_EQ(Px(upper, 48, 48)[3], 255);
    // 34 / 96 = 0.354, outside the radius of 0.3.
    EXPECT_EQ(Px(upper, 48, 48 + 34)[3], 0);
    EXPECT_EQ(std::vector<uint8_t>(upper->Pixels().begin(), upper->Pixels().end()),
              std::vector<uint8_t>(other->Pixels().begin(), other->Pixels().end()));
    // "home" is not the disc: its door is cut out of the house at (0.5, 0.28).
    auto home = GameArt::Icon("home");
    // Row 27 is 27.5 / 96 = 0.286 up from the bottom and column 48 is the middle, so this reads
    // the door.
    EXPECT_EQ(Px(home, 48, 27)[3], 0);
    EXPECT_EQ(Px(home, 30, 27)[3], 255);  // the wall beside the door
    EXPECT_EQ(Px(home, 48, 72)[3], 255);  // under the roof's peak
}

TEST(GameArtTest, RowsCountFromTheBottom) {
    // The "profile" body is cut where y >= 0.42: bottom rows are filled at the centre, top rows of
    // the body region are not.
    auto profile = GameArt::Icon("profile");
    EXPECT_EQ(Px(profile, 48, 5)[3], 255);
    // 45.5 / 96 = 0.474, already past the body's cut at 0.42.
    EXPECT_EQ(Px(profile, 48, 45)[3], 0);    // the gap between body (y < 0.42) and head
    EXPECT_EQ(Px(profile, 48, 65)[3], 255);  // the head around y = 0.68
}

TEST(GameArtTest, GlowScrimsAndStreakFollowTheirFormulas) {
    auto glow = GameArt::Glow();
    // Half a pixel off centre is 0.0039 on each axis, 0.0055 in all; 0.989 squared times 255 is
    // 249.4, stored as 249.
    EXPECT_EQ(Px(glow, 64, 64)[3], 249);  // (1 - 2 x 0.0055) squared
    EXPECT_EQ(Px(glow, 64, 64)[0], 255);
    // The fifth point, halfway up the left edge, is 0.496 from the centre: (1 - 0.992) squared is
    // far too small to reach one step of 255.
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}, {0, 64}})
        EXPECT_EQ(Px(glow, x, y)[3], 0);

    auto scrim = GameArt::Scrim();
    ASSERT_EQ(scrim->Width(), 4);
    ASSERT_EQ(scrim->Height(), 64);
    EXPECT_EQ(Px(scrim, 0, 0)[3], 245);  // 0.96 x 255 = 244.8
    EXPECT_EQ(Px(scrim, 0, 63)[3], 0);
    EXPECT_EQ(Px(scrim, 2, 0)[0], 8);
    EXPECT_EQ(Px(scrim, 2, 0)[1], 13);
    EXPECT_EQ(Px(scrim, 2, 0)[2], 22);
    // The scrim changes by row only, so the other three columns must match the first.
    for (int i = 0; i < 64; ++i)
        for (int j = 1; j < 4; ++j) EXPECT_EQ(Px(scrim, j, i), Px(scrim, 0, i));

    auto side = GameArt::ScrimSide();
    EXPECT_EQ(Px(side, 0, 2)[3], 209);  // 0.82 x 255 = 209.1
    EXPECT_EQ(Px(side, 63, 2)[3], 0);

    auto streak = GameArt::Streak();
    // Columns 0 and 31 mirror each other about 15.5, so their alpha must be equal; column 16 lies
    // right beside the peak.
    EXPECT_EQ(Px(streak, 0, 0)[3], Px(streak, 31, 0)[3]);
    EXPECT_GT(Px(streak, 16, 0)[3], 250);
    EXPECT_LT(Px(streak, 0, 0)[3], 5);
}

TEST(GameArtTest, HalvesAreStoredToEven) {
    uint8_t out[4];
    // 0.5 / 255 above k: k + 0.5 rounds to the even neighbour.
    GameArt::Store(Kit::Color(2.5f / 255.0f, 3.5f / 255.0f, -1, 2), out);
    // 2.5 goes down to 2 and 3.5 goes up to 4, where rounding halves up would give 3 and 4. The
    // inputs -1 and 2 lie outside 0 to 1 and are clamped to 0 and 255.
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 255);
}

TEST(GameArtTest, BackgroundsAndHallAreDarkNavyWithTheirGlow) {
    auto home = GameArt::Background("home");
    EXPECT_EQ(home->Width(), 96);
    EXPECT_EQ(home->Height(), 192);
    EXPECT_EQ(home->Name(), "Background home");
    auto login = GameArt::Background("login");
    EXPECT_NE(home, login);
    // "login" glows at (0.5, 0.62): warmer there than at the same spot of "home".
    const auto l = Px(login, 48, 118), h = Px(home, 48, 118);
    // Red minus blue measures warmth. It may be negative for both navy textures, as the bytes are
    // promoted to int before the subtraction; just the order of the two counts.
    EXPECT_GT(l[0] - l[2], h[0] - h[2]);
    // Unknown variants paint the default glow.
    EXPECT_EQ(std::vector<uint8_t>(GameArt::Background("other")->Pixels().begin(),
                                   GameArt::Background("other")->Pixels().end()),
              std::vector<uint8_t>(home->Pixels().begin(), home->Pixels().end()));
    auto hall = GameArt::HallBackground();
    EXPECT_EQ(hall->Width(), 256);
    EXPECT_EQ(hall->Name(), "Hall background");
    EXPECT_EQ(Px(hall, 10, 10)[3], 255);
    EXPECT_GT(Px(hall, 128, 72)[2], Px(hall, 128, 72)[0]);  // blue hall
}

TEST(GameArtTest, TileSoonVariantsShareArtButNotKeys) {
    auto blue = GameArt::TileSoon(0), violet = GameArt::TileSoon(1), seven = GameArt::TileSoon(7);
    EXPECT_NE(violet, seven);
    // The name carries the number asked for while the picture repeats, so 7 is a separate texture
    // with the pixels of 1.
    EXPECT_EQ(seven->Name(), "TileSoon7");
    EXPECT_EQ(std::vector<uint8_t>(violet->Pixels().begin(), violet->Pixels().end()),
              std::vector<uint8_t>(seven->Pixels().begin(), seven->Pixels().end()));
    EXPECT_NE(std::vector<uint8_t>(blue->Pixels().begin(), blue->Pixels().end()),
              std::vector<uint8_t>(seven->Pixels().begin(), seven->Pixels().end()));
    EXPECT_TRUE(blue->HasMipmaps());
}

TEST(GameArtTest, TonedRecoloursOnlyBluesAndIsCachedPerTone) {
    auto source = GameArt::Background("home");
    // These tones, like no tone at all, hand back the source itself and not a copy, which the
    // pointer comparison shows.
    for (const char* keep : {"midnight", "", "rose"})
        EXPECT_EQ(GameArt::Toned(source, std::string(keep)), source);
    EXPECT_EQ(GameArt::Toned(source, std::nullopt), source);
    EXPECT_EQ(GameArt::Toned(nullptr, std::string("wine")), nullptr);

    auto wine = GameArt::Toned(source, std::string("wine"));
    ASSERT_NE(wine, source);
    EXPECT_EQ(GameArt::Toned(source, std::string("wine")), wine);
    EXPECT_EQ(wine->Name(), "Background home wine");
    EXPECT_FALSE(wine->HasMipmaps());
    int changed = 0, warmKept = 0;
    for (int y = 0; y < source->Height(); ++y)
        for (int x = 0; x < source->Width(); ++x) {
            const auto s = source->GetPixel(x, y), t = wine->GetPixel(x, y);
            float h, sat, v;
            Kit::Color::RGBToHSV(Kit::Color(s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f), h, sat, v);
            // Hues run from 0 to 1, and those under 0.45 must come through untouched. The texture
            // has 96 x 192 = 18,432 pixels, so a single altered one at -100000 keeps warmKept
            // below zero and fails the check at the end.
            if (h < 0.45f)
                warmKept += s == t ? 1 : -100000;
            else if (s != t)
                ++changed;
        }
    EXPECT_GT(changed, 1000);
    EXPECT_GT(warmKept, 0);
}

TEST(GameArtTest, ShapeFunctionsAndHash) {
    // The shape functions return a signed distance: negative inside, zero on the edge, positive
    // outside. Here the point is 1 from the centre, less the radius of 0.5.
    EXPECT_FLOAT_EQ(GameArt::Circle({1, 0}, {0, 0}, 0.5f), 0.5f);
    // On the middle line of the ring the result is minus its half width.
    EXPECT_FLOAT_EQ(GameArt::Ring({0.5f, 0}, {0, 0}, 0.5f, 0.1f), -0.1f);
    EXPECT_FLOAT_EQ(GameArt::Box({0, 0}, {0, 0}, {1, 1}, 0), -1);
    EXPECT_FLOAT_EQ(GameArt::Box({2, 0}, {0, 0}, {1, 1}, 0), 1);
    EXPECT_FLOAT_EQ(GameArt::Cap({0, 1}, {-1, 0}, {1, 0}, 0.25f), 0.75f);
    // Both ends coincide, so projecting onto the segment would divide by a zero length; the result
    // is the plain distance to that point, 0.5 - 0.25.
    EXPECT_FLOAT_EQ(GameArt::Cap({0.5f, 0}, {0, 0}, {0, 0}, 0.25f), 0.25f);  // a zero-length segment
    // Either winding: the centroid is inside.
    EXPECT_LT(GameArt::Tri({0.3f, 0.3f}, {0, 0}, {1, 0}, {0, 1}, 0), 0);
    EXPECT_LT(GameArt::Tri({0.3f, 0.3f}, {0, 0}, {0, 1}, {1, 0}, 0), 0);
    EXPECT_GT(GameArt::Tri({1, 1}, {0, 0}, {1, 0}, {0, 1}, 0), 0);
    // Sub cuts the second shape out of the first: max(-1, 0.5) = 0.5, so a point inside both ends
    // up outside.
    EXPECT_FLOAT_EQ(GameArt::Sub(-1, -0.5f), 0.5f);
    EXPECT_FLOAT_EQ(GameArt::Coverage(0, 1), 0.5f);
    Kit::Color c(0, 0, 0, 0);
    GameArt::Blend(c, Kit::Color(1, 1, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);  // toward alpha 1, not the target's alpha
    EXPECT_EQ(GameArt::Hash(0, 0), 0.0f);
    // Mixed signs and large values, up to 395,950 and 5,236,450 in size, which fit a 32-bit int;
    // negative input must not push the hash below 0.
    for (int k = -50; k < 50; ++k) {
        const float h = GameArt::Hash(k * 7919, k * -104729);
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 1.0f);
    }
    EXPECT_EQ(GameArt::Hash(3, 4), GameArt::Hash(3, 4));
}

TEST(GameArtTest, EveryNamedIconPaintsSomethingOfItsOwn) {
    ASSERT_EQ(GameArt::IconNames().size(), 16u);
    // An unknown name paints the fallback disc, so a listed icon equal to it would have no drawing
    // of its own.
    const auto disc = GameArt::Icon("not-an-icon");
    for (const std::string& name : GameArt::IconNames()) {
        auto icon = GameArt::Icon(name);
        // Counts pixels more than half opaque; the floor of 300 is about 3 percent of the 9,216 in
        // an icon.
        int covered = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) covered += icon->GetPixel(x, y)[3] > 128;
        EXPECT_GT(covered, 300) << name;
        EXPECT_NE(std::vector<uint8_t>(icon->Pixels().begin(), icon->Pixels().end()),
                  std::vector<uint8_t>(disc->Pixels().begin(), disc->Pixels().end()))
            << name;
    }
}

TEST(GameArtTest, PackagedRunnerFramesAreLoadedOnceInOrder) {
    const auto& gallop = Frames::Gallop();
    ASSERT_EQ(gallop.size(), 6u);
    // The same address means that the second call returns the stored list and not a newly loaded
    // one.
    EXPECT_EQ(&Frames::Gallop(), &gallop);
    EXPECT_EQ(gallop[0]->Width(), 128);
    EXPECT_NE(gallop[0]->Pixels().size(), 0u);
    // Each frame is its own phase of the gallop.
    EXPECT_NE(std::vector<uint8_t>(gallop[0]->Pixels().begin(), gallop[0]->Pixels().end()),
              std::vector<uint8_t>(gallop[3]->Pixels().begin(), gallop[3]->Pixels().end()));
    EXPECT_EQ(Frames::Dog().size(), 6u);
}

}  // namespace

#include <gtest/gtest.h>

#include <span>

#include "games/poker/room/PokerRoomTextures.h"

namespace {

using Games::Poker::PokerRoomTextures;
using Kit::Color;
using Kit::Vector3;

void ExpectColour(Color got, Color want, float tol = 1e-4f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    EXPECT_NEAR(got.a, want.a, tol);
}

TEST(PokerRoomTexturesTest, CubeColourSamplesThePictureAroundTheHorizon) {
    std::vector<float> asked;
    const PokerRoomTextures::Sampler grey = [&](float, float v) {
        asked.push_back(v);
        return Color{0.4f, 0.4f, 0.4f, 1};
    };
    ExpectColour(PokerRoomTextures::CubeColour({0, 1, 0}, grey), {0.22f, 0.16f, 0.11f, 1});
    EXPECT_TRUE(asked.empty());
    PokerRoomTextures::CubeColour({0, -1, 0}, grey);
    PokerRoomTextures::CubeColour({0, 0.0001f, 1}, grey);
    PokerRoomTextures::CubeColour({0, -0.0001f, 1}, grey);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NEAR(asked[0], 0.05f, 1e-5f);
    EXPECT_NEAR(asked[1], 0.8f, 1e-3f);
    EXPECT_NEAR(asked[2], 0.75f, 1e-3f);
    // Below the horizon: a warm tint of the sample's luminance, alpha the luminance.
    ExpectColour(PokerRoomTextures::CubeColour({0, -1, 0}, grey),
                 {0.62f * 0.4f, 0.44f * 0.4f, 0.3f * 0.4f, 0.4f});
    // A bright sample (Y 0.82) is brightened by 1.3.
    const PokerRoomTextures::Sampler bright = [](float, float) { return Color{0.82f, 0.82f, 0.82f, 1}; };
    ExpectColour(PokerRoomTextures::CubeColour({1, 0.1f, 0}, bright),
                 {0.82f * 1.3f, 0.82f * 1.3f, 0.82f * 1.3f, 1.3f});
}

TEST(PokerRoomTexturesTest, CubemapWithoutAPictureIsWarmAboveCoolBelow) {
    const auto cube = PokerRoomTextures::RoomCubemap(8, nullptr);
    for (int f = 0; f < 6; ++f) {
        const auto face = static_cast<Kit::Gfx::CubeFace>(f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const Color c = cube->Face(face)[static_cast<size_t>(y) * 8 + x];
                const bool up = cube->Direction(face, x, y).y > 0;
                ExpectColour(c, up ? Color{0.8f, 0.6f, 0.4f, 1} : Color{0.2f, 0.45f, 0.5f, 1});
            }
    }
    // With a picture the ceiling is the fixed dark brown.
    const auto picture = PokerRoomTextures::Draw("Room/room");
    const auto lit = PokerRoomTextures::RoomCubemap(16, picture.get());
    ExpectColour(lit->Face(Kit::Gfx::CubeFace::PositiveY)[8 * 16 + 8], {0.22f, 0.16f, 0.11f, 1});
}

TEST(PokerRoomTexturesTest, LeatherGrainTilesSeamlesslyAndRepeatsRedInAlpha) {
    const auto tex = PokerRoomTextures::LeatherGrain(64);
    ASSERT_EQ(tex->Width(), 64);
    EXPECT_TRUE(tex->Linear());
    EXPECT_EQ(tex->Wrap(), Kit::Gfx::WrapMode::Repeat);
    int flat = 0, bent = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto p = tex->GetPixel(x, y);
            EXPECT_EQ(p[3], p[0]);
            (p[0] == 128 && p[1] == 128) ? ++flat : ++bent;
        }
    EXPECT_GT(flat, 0);  // plates
    EXPECT_GT(bent, 0);  // creases
    // Seamless: the slope across the wrap is as gentle as inside (neighbouring columns agree
    // about as well at the seam as elsewhere).
    auto diff = [&](int x0, int x1) {
        int sum = 0;
        for (int y = 0; y < 64; ++y) sum += std::abs(tex->GetPixel(x0, y)[2] - tex->GetPixel(x1, y)[2]);
        return sum;
    };
    EXPECT_LT(diff(63, 0), 3 * (diff(31, 32) + diff(15, 16) + diff(47, 48)) / 3 + 64);
    // The same seed draws the same grain.
    const auto again = PokerRoomTextures::LeatherGrain(64);
    EXPECT_TRUE(std::equal(tex->Pixels().begin(), tex->Pixels().end(), again->Pixels().begin()));
}

// The grain's feature points come from the kit's own seeded stream, so the picture is the same
// whatever standard library built the program.
TEST(PokerRoomTexturesTest, LeatherGrainIsTheSameOnEveryStandardLibrary) {
    const auto tex = PokerRoomTextures::LeatherGrain(32);
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t byte : tex->Pixels()) hash = (hash ^ byte) * 1099511628211ull;
    EXPECT_EQ(hash, 4990674152889334743ull);
}

uint64_t Fnv(std::span<const uint8_t> bytes, uint64_t hash = 1469598103934665603ull) {
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The room's own pictures, the grain and the reflection are pinned to the byte: a faster painter
// must paint the same picture.
TEST(PokerRoomTexturesTest, PaintsThePinnedPictures) {
    const struct {
        const char* path;
        uint64_t hash;
    } cases[] = {
        {"Table/felt_top", 6224494385909565957ull}, {"Table/felt_gray", 17013890048327418047ull},
        {"Table/wood", 9904792109227934620ull},     {"Ui/shadow_blob", 1054440708409901123ull},
        {"Room/room", 3621766289833082964ull},      {"Cards/back", 5707785460953906819ull},
    };
    for (const auto& c : cases) EXPECT_EQ(Fnv(PokerRoomTextures::Draw(c.path)->Pixels()), c.hash) << c.path;
    EXPECT_EQ(Fnv(PokerRoomTextures::LeatherGrain(256)->Pixels()), 2788820339231118575ull);
    const auto cube = PokerRoomTextures::RoomCubemap(128, PokerRoomTextures::Draw("Room/room").get());
    uint64_t hash = 1469598103934665603ull;
    for (int f = 0; f < 6; ++f) {
        const auto& face = cube->Face(static_cast<Kit::Gfx::CubeFace>(f));
        hash = Fnv({reinterpret_cast<const uint8_t*>(face.data()), face.size() * sizeof(Color)}, hash);
    }
    EXPECT_EQ(hash, 11663657057725219031ull);
}

TEST(PokerRoomTexturesTest, OwnArtStandsInForMissingPictures) {
    for (const char* path :
         {"Table/felt_top", "Table/felt_gray", "Table/wood", "Ui/shadow_blob", "Room/room"}) {
        SCOPED_TRACE(path);
        const auto tex = PokerRoomTextures::Art(path);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(PokerRoomTextures::Art(path), tex);  // made once
    }
    EXPECT_EQ(PokerRoomTextures::Art("Table/nothing"), nullptr);
    // The felt is green, the grey felt averages near 0.592 in linear light (tinting divides by it).
    const auto felt = PokerRoomTextures::Art("Table/felt_top")->GetPixel(320, 132);
    EXPECT_GT(felt[1], felt[0] + 40);
    const auto grey = PokerRoomTextures::Art("Table/felt_gray");
    double sum = 0;
    for (int y = 0; y < grey->Height(); y += 8)
        for (int x = 0; x < grey->Width(); x += 8) sum += std::pow(grey->GetPixel(x, y)[1] / 255.0, 2.2);
    sum /= (grey->Height() / 8) * (grey->Width() / 8);
    EXPECT_NEAR(sum, 0.592, 0.12);
    // The shadow blob is opaque at its middle and clear at its rim.
    const auto blob = PokerRoomTextures::Art("Ui/shadow_blob");
    EXPECT_GT(blob->GetPixel(64, 64)[3], 200);
    EXPECT_EQ(blob->GetPixel(0, 0)[3], 0);
}

}  // namespace

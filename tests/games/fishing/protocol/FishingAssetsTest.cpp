/*
 * Checks how fishing pictures, sheets and materials are found, cut, kept and replaced. Each case
 * writes small files into an overlay or passes textures in directly, then asks FishingAssets for
 * the result and compares sizes, rectangles or pointers. FishingAssets and Kit::Resources hold
 * state for the whole process, so the fixture resets both around each case. Within a case the
 * order of writing and asking matters, because a lookup can be remembered.
 */
#include <gtest/gtest.h>

#include <climits>

#include "games/fishing/protocol/FishingAssets.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/Texture.h"
#include "tests/games/fishing/protocol/FishingArtFiles.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::Fishing;
using FishingTest::Picture;
using FishingTest::WritePicture;
using FishingTest::WriteText;

class FishingAssetsTest : public testing::Test {
protected:
    // Only what a test writes: the packaged fishing art stays out of these cases.
    void SetUp() override {
        // The root moves to an empty folder before the reset, so lookups after it can find nothing
        // but what the overlay supplies.
        Kit::Resources::SetRoot(empty.Path());
        FishingAssets::Reset();
    }
    void TearDown() override {
        // Undoes the process-wide settings for whatever test runs next. The final Reset drops
        // pictures and overrides from this case, which would otherwise outlive its folders.
        Kit::Resources::SetOverlay(std::nullopt);
        Kit::Resources::SetRoot(KORVESSA_ASSETS_DIR);
        FishingAssets::Reset();
    }
    TestSupport::TempDataFolder empty, art;
};

TEST_F(FishingAssetsTest, CannonsAndBasesKeepTheirPicturesInRange) {
    WritePicture(art.Path(), "Fishing/Cannon/cannon2", 20, 40);
    WritePicture(art.Path(), "Fishing/Cannon/cannon5", 50, 40);
    // Numbers outside the range are clamped, not refused: 1 gives cannon2 and 9 gives cannon5. The
    // widths 20 and 50 tell which file was loaded.
    EXPECT_EQ(FishingAssets::Cannon(1)->GetTexture()->Width(), 20);
    EXPECT_EQ(FishingAssets::Cannon(9)->GetTexture()->Width(), 50);
    EXPECT_FLOAT_EQ(FishingAssets::Cannon(9)->Pivot().y, 0.298f);
    // No base pictures packaged: the two-barrel cannon stands in; no turret at all.
    EXPECT_EQ(FishingAssets::CannonBase(-3, 0.3f), FishingAssets::Cannon(2));
    EXPECT_EQ(FishingAssets::CannonTurret(12, 0.3f), nullptr);
    // The key writes the pivot with two decimals, so 0.298 appears as 0.30. Pivots that differ by
    // less than that can share a key.
    EXPECT_EQ(FishingAssets::SpriteKey("Cannon/cannon2", Kit::Vector2{0.5f, 0.298f}),
              "Cannon/cannon2(0.50, 0.30)");
}

TEST_F(FishingAssetsTest, ABaseColourBelowRangeAsksForTheFirstBase) {
    WritePicture(art.Path(), "Fishing/Cannon/base_0", 30, 30);
    // With base_0 present, -3 is raised to 0 and the cannon fallback is not used. The pivot is the
    // one passed in.
    const auto base = FishingAssets::CannonBase(-3, 0.297f);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetTexture()->Name(), "Fishing/Cannon/base_0");
    EXPECT_FLOAT_EQ(base->Pivot().y, 0.297f);
}

TEST_F(FishingAssetsTest, ServerSheetsAreCutIntoTheFramesTheyHold) {
    struct Case {
        const char* what;
        int width, height;
        int32_t cols, rows, frames, fps;
        size_t wantFrames;
        float wantW, wantH;
        int32_t wantFps;
    };
    // Expected values follow from clamping. A 4 by 2 grid has 8 cells, so 20 frames become 8. No
    // count means 1 frame, and no fps means 12. In an 8 pixel wide picture 1000 columns shrink to
    // 8, each 1 pixel wide. The INT_MAX grid shrinks to 64 by 64 cells of one pixel, and its
    // frames stop at 256; multiplying the raw columns and rows in 32 bits would overflow.
    const Case cases[] = {
        {"more frames than the grid", 400, 200, 4, 2, 20, 10, 8, 100, 100, 10},
        {"no frame count", 400, 200, 4, 2, 0, 10, 1, 100, 100, 10},
        {"no fps", 400, 200, 4, 2, 3, 0, 3, 100, 100, 12},
        {"more columns than pixels", 8, 8, 1000, 1, 5, 12, 5, 1, 8, 12},
        {"a grid past 32 bits", 64, 64, INT_MAX, INT_MAX, INT_MAX, 12, 256, 1, 1, 12},
        {"one fps plays at 1", 10, 10, 1, 1, 1, 1, 1, 10, 10, 1},
    };
    for (const Case& c : cases) {
        // Reusing one id also shows that a usable picture replaces the sheet set by the case
        // before it.
        FishingAssets::SetFishPicture("koi", Picture(c.width, c.height), c.cols, c.rows, c.frames, c.fps);
        const auto sheet = FishingAssets::GetFish("koi");
        ASSERT_NE(sheet, nullptr) << c.what;
        ASSERT_EQ(sheet->Frames.size(), c.wantFrames) << c.what;
        for (const auto& frame : sheet->Frames) {
            EXPECT_EQ(frame->TextureRect().width, c.wantW) << c.what;
            EXPECT_EQ(frame->TextureRect().height, c.wantH) << c.what;
            EXPECT_GE(frame->TextureRect().y, 0) << c.what;
        }
        EXPECT_EQ(sheet->Fps, c.wantFps) << c.what;
        EXPECT_FLOAT_EQ(sheet->Aspect, c.wantW / c.wantH) << c.what;
    }
    // Frames run left to right from the top row; the picture's rows run upward.
    FishingAssets::SetFishPicture("koi", Picture(400, 200), 4, 2, 6, 10);
    const auto& frames = FishingAssets::GetFish("koi")->Frames;
    // Cells are 100 by 100. Frame 0 is in the top row, hence y 100; frame 5 is column 1 of the
    // second row, hence x 100 and y 0.
    EXPECT_EQ(frames[0]->TextureRect().x, 0);
    EXPECT_EQ(frames[0]->TextureRect().y, 100);
    EXPECT_EQ(frames[3]->TextureRect().x, 300);
    EXPECT_EQ(frames[5]->TextureRect().x, 100);
    EXPECT_EQ(frames[5]->TextureRect().y, 0);
    // Nothing usable: ignored, the sheet in place stays.
    for (auto [cols, rows] : {std::pair{0, 2}, std::pair{2, -1}})
        FishingAssets::SetFishPicture("koi", Picture(4, 4), cols, rows, 1, 1);
    FishingAssets::SetFishPicture("koi", nullptr, 2, 2, 1, 1);
    // Six frames are left from the last good call. The refused calls asked for one frame each, so
    // accepting one of them would change this count.
    EXPECT_EQ(FishingAssets::GetFish("koi")->Frames.size(), 6u);
}

TEST_F(FishingAssetsTest, PackagedSheetsComeFromTheListAndServerSheetsWinUntilCleared) {
    WriteText(
        art.Path(), "Fishing/Fish/fish_sheets",
        R"({"sheets":[{"id":"koi","cols":2,"rows":2,"frames":3,"fps":8,"forward":90},{"id":"eel","cols":1,"rows":1}]})");
    WritePicture(art.Path(), "Fishing/Fish/koi", 64, 32);
    // The list alone decides this result and its order: eel is named although it has no picture.
    EXPECT_EQ(FishingAssets::BuiltInFish(), (std::vector<std::string>{"koi", "eel"}));
    const auto koi = FishingAssets::GetFish("koi");
    ASSERT_NE(koi, nullptr);
    EXPECT_EQ(koi->Frames.size(), 3u);
    EXPECT_EQ(koi->Fps, 8);
    EXPECT_EQ(koi->Forward, 90);
    // Two columns and two rows cut 64 by 32 into cells of 32 by 16, so width over height is 2.
    EXPECT_FLOAT_EQ(koi->Aspect, 2.0f);
    EXPECT_EQ(FishingAssets::GetFish("koi"), koi);      // cut once
    EXPECT_EQ(FishingAssets::GetFish("eel"), nullptr);  // listed, but its picture is missing
    EXPECT_EQ(FishingAssets::GetFish("shark"), nullptr);

    FishingAssets::SetFishPicture("koi", Picture(10, 10), 1, 1, 1, 0);
    EXPECT_EQ(FishingAssets::GetFish("koi")->Frames.size(), 1u);
    // Fish are set by bare id but cleared with the "fish:" prefix. Clearing uncovers the packaged
    // sheet if there is one; mermaid below has none and becomes null.
    FishingAssets::ClearOverride("fish:koi");
    EXPECT_EQ(FishingAssets::GetFish("koi")->Frames.size(), 3u);  // the packaged sheet again

    // A fish only the server knows.
    FishingAssets::SetFishPicture("mermaid", Picture(10, 10), 1, 1, 1, 0);
    EXPECT_NE(FishingAssets::GetFish("mermaid"), nullptr);
    FishingAssets::ClearOverride("fish:mermaid");
    EXPECT_EQ(FishingAssets::GetFish("mermaid"), nullptr);
}

TEST_F(FishingAssetsTest, AnOverrideReplacesThePictureAndItsSpritesUntilUndone) {
    WritePicture(art.Path(), "Fishing/Table/bezel", 16, 16);
    WritePicture(art.Path(), "Fishing/Table/leather", 16, 16);
    const auto packaged = FishingAssets::Picture("Table/bezel");
    // Both sprites, with and without a pivot, are requested before the override. The checks after
    // it then prove that sprites already made are replaced as well, not just the plain one.
    const auto pivoted = FishingAssets::Picture("Table/bezel", Kit::Vector2{0.5f, 0.2f});
    EXPECT_EQ(packaged->GetTexture()->Width(), 16);

    const auto server = Picture(32, 8);
    FishingAssets::SetOverride("bezel", server);
    EXPECT_EQ(FishingAssets::Picture("Table/bezel")->GetTexture(), server);
    EXPECT_EQ(FishingAssets::Picture("Table/bezel", Kit::Vector2{0.5f, 0.2f})->GetTexture(), server);
    // The wrap mode is set on the texture passed in and depends on the slot: the bezel clamps at
    // its edges, while the leather repeats so that it can tile.
    EXPECT_EQ(server->Wrap(), Kit::Gfx::WrapMode::Clamp);
    FishingAssets::ClearOverride("bezel");
    EXPECT_EQ(FishingAssets::Picture("Table/bezel")->GetTexture()->Width(), 16);

    const auto leather = Picture(8, 8);
    FishingAssets::SetOverride("leather", leather);
    EXPECT_EQ(leather->Wrap(), Kit::Gfx::WrapMode::Repeat);
    EXPECT_EQ(FishingAssets::Texture("Table/leather"), leather);

    // Slots without a path are ignored.
    FishingAssets::SetOverride("sparkles", Picture(8, 8));
    FishingAssets::SetOverride("bezel", nullptr);
    // The packaged width of 16 shows that neither the unknown slot nor the null texture changed
    // anything.
    EXPECT_EQ(FishingAssets::Picture("Table/bezel")->GetTexture()->Width(), 16);
    EXPECT_EQ(FishingAssets::PathOf("cannon:3"), "Cannon/cannon3");
    EXPECT_EQ(FishingAssets::PathOf("turret:7"), "Cannon/turret_7");
    EXPECT_EQ(FishingAssets::PathOf("base:1"), "Cannon/base_1");
    EXPECT_EQ(FishingAssets::PathOf("sea:portrait"), "Sea/seabed_port");
    // Fish have no slot path, as their pictures go through SetFishPicture. Slot names are
    // case-sensitive, so "Bezel" finds nothing.
    EXPECT_EQ(FishingAssets::PathOf("fish:koi"), std::nullopt);
    EXPECT_EQ(FishingAssets::PathOf("Bezel"), std::nullopt);
}

TEST_F(FishingAssetsTest, AMissingPictureStaysMissingForTheProcess) {
    // These failed lookups must come before the files are written: they are what makes the later
    // lookups fail until Reset.
    EXPECT_EQ(FishingAssets::Texture("Sea/seabed_land"), nullptr);
    EXPECT_EQ(FishingAssets::Fx("coin"), nullptr);
    EXPECT_TRUE(FishingAssets::CoinFrames().empty());
    WritePicture(art.Path(), "Fishing/Sea/seabed_land", 8, 8);
    WritePicture(art.Path(), "Fishing/Fx/coin", 384, 192);
    EXPECT_EQ(FishingAssets::Texture("Sea/seabed_land"), nullptr);
    EXPECT_TRUE(FishingAssets::CoinFrames().empty());
    FishingAssets::Reset();
    EXPECT_NE(FishingAssets::Texture("Sea/seabed_land"), nullptr);
    const auto& coins = FishingAssets::CoinFrames();
    ASSERT_EQ(coins.size(), 8u);
    // The 384 by 192 picture holds 4 columns and 2 rows of 96 pixel cells. Coin 0 is in the top
    // row at y 96, coin 3 starts at 3 * 96 = 288, and coin 7 ends the bottom row at y 0.
    EXPECT_EQ(coins[0]->TextureRect().y, 96);
    EXPECT_EQ(coins[3]->TextureRect().x, 288);
    EXPECT_EQ(coins[7]->TextureRect().y, 0);
    EXPECT_EQ(coins[7]->TextureRect().width, 96);
}

TEST_F(FishingAssetsTest, MaterialsLoadOnceFoundAndTheSeaIsCopiedEachTime) {
    // Unlike a missing picture, a missing material is looked for again, so the files written next
    // are found without a Reset.
    EXPECT_EQ(FishingAssets::Alpha(), nullptr);
    EXPECT_EQ(FishingAssets::SeaMaterial(), nullptr);
    WriteText(art.Path(), "Fishing/Materials/FishAlpha", R"({"model":"Sprite"})");
    WriteText(art.Path(), "Fishing/Materials/Sea", R"({"model":"Unlit"})");
    const auto alpha = FishingAssets::Alpha();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(FishingAssets::Alpha(), alpha);
    const auto sea = FishingAssets::SeaMaterial();
    ASSERT_NE(sea, nullptr);
    // The first copy is still held here, so a second one cannot reuse its address and the pointers
    // must differ.
    EXPECT_NE(FishingAssets::SeaMaterial(), sea);
}

}  // namespace

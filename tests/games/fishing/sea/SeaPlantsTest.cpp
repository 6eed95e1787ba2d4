/*
 * Checks the fringe of plants that a FishingWorld builds in Init: that it repeats exactly, how the
 * plants rest, how far they keep from the cannons and how their joints sway. The fixture writes
 * five pictures of known size to a folder of its own and points the resource root at an empty one.
 * Each test then makes its own sea and reads the result through Plants().
 */
#include <gtest/gtest.h>

#include <cstring>

#include "games/fishing/protocol/FishingAssets.h"
#include "games/fishing/sea/FishingWorld.h"
#include "kit/core/Resources.h"
#include "tests/games/fishing/protocol/FishingArtFiles.h"
#include "tests/games/fishing/sea/SeaFixture.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::Fishing;

class SeaPlantsTest : public testing::Test {
protected:
    // Plant pictures of fixed sizes, so the fringe does not follow changes to the packaged art.
    void SetUp() override {
        Kit::Resources::SetRoot(empty.Path());
        FishingAssets::Reset();
        const std::pair<const char*, std::pair<int, int>> plants[] = {{"kelp_a", {110, 330}},
                                                                      {"kelp_b", {100, 300}},
                                                                      {"grass_a", {140, 210}},
                                                                      {"grass_b", {130, 190}},
                                                                      {"anemone_orange", {180, 130}}};
        for (const auto& [name, size] : plants)
            FishingTest::WritePicture(art.Path(), std::string("Fishing/Sea/Plants/") + name, size.first,
                                      size.second);
    }
    void TearDown() override {
        // These settings are global, so they are put back for later tests. The asset state is
        // reset last, once the temporary folders are out of use.
        Kit::Resources::SetOverlay(std::nullopt);
        Kit::Resources::SetRoot(KORVESSA_ASSETS_DIR);
        FishingAssets::Reset();
    }
    // As members, the folders are removed only after TearDown has moved the resources away from
    // them.
    TestSupport::TempDataFolder empty, art;
};

// Folds the plants, in list order, into one number. Floats go in by their bytes, so even a
// last-digit rounding difference or two plants swapped gives another digest.
uint64_t Digest(const std::vector<FishingWorld::Plant>& plants) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const auto& p : plants) {
        mix(p.Kind.data(), p.Kind.size());
        for (float v : {p.Base.x, p.Base.y, p.Turn, p.Height, p.Phase, p.Speed, p.Amp, p.Breathe})
            mix(&v, sizeof v);
        // Packs two facts into one number, with the lowest bit for the mirroring: three joints and
        // mirrored give 3 * 2 + 1 = 7.
        const uint32_t joints = static_cast<uint32_t>(p.Joints.size()) * 2 + (p.Mirrored ? 1 : 0);
        mix(&joints, sizeof joints);
    }
    return h;
}

TEST_F(SeaPlantsTest, TheSeededFringeIsTheSameEverywhere) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    const auto& plants = sea.world->Plants();
    ASSERT_FALSE(plants.empty());
    // The number holds for the FourSeats table and the picture sizes in SetUp; changing either, or
    // the way plants are placed, calls for a new one.
    EXPECT_EQ(Digest(plants), 10355949047068576255u) << "plants: " << plants.size();
    for (size_t i = 1; i < plants.size(); ++i) EXPECT_NE(plants[i].Kind, plants[i - 1].Kind);
    // A second build gives the same fringe.
    const uint64_t first = Digest(plants);
    // Init runs again on the same world, so plants left over from the first build would change the
    // digest too.
    sea.Init(SeaTest::FourSeats());
    EXPECT_EQ(Digest(sea.world->Plants()), first);
}

TEST_F(SeaPlantsTest, RestAnglesFollowTheNearestEdge) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.seats = {{800, 450, 0}};  // one cannon in the middle, clear of every edge
    sea.Init(cfg);
    for (const auto& p : sea.world->Plants()) {
        // Since y grows downwards, y 28 is at the top edge: a plant there points down, at 180
        // degrees with a lean of up to 12.
        if (p.Base.x == 600 && p.Base.y == 28) {
            EXPECT_NEAR(p.Turn, 180, 12.001f);
        }
        if (p.Base.x == 65 && p.Base.y == 38) {
            EXPECT_NEAR(p.Turn, -90, 12.001f);
        }
    }
    EXPECT_GE(sea.world->Plants().size(), 10u);
}

TEST_F(SeaPlantsTest, APlantStaysClearOfTheCannons) {
    SeaTest::Sea sea;
    sea.Init(SeaTest::FourSeats());
    for (const auto& p : sea.world->Plants())
        for (const SeatPosDto& seat : SeaTest::FourSeats().seats)
            EXPECT_GT(std::hypot(p.Base.x - seat.x, p.Base.y - seat.y), 189) << p.Kind;
    // The two calls differ by one unit and so pin the limit: with these arguments a cannon at x
    // 200 is clear and one at 199 is not.
    EXPECT_TRUE(sea.world->PlantClearsCannon(0, 0, 10, 10, {200, 10}));
    EXPECT_FALSE(sea.world->PlantClearsCannon(0, 0, 10, 10, {199, 10}));
}

TEST_F(SeaPlantsTest, TallPicturesSwayInThreeJointsWithinTheirAmplitude) {
    SeaTest::Sea sea;
    ConfigDto cfg = SeaTest::FourSeats();
    cfg.seats = {{800, 450, 0}};
    sea.Init(cfg);
    const auto& plants = sea.world->Plants();
    // The anemone picture is wider than tall (180 x 130) and gets a single joint; the other four
    // are taller than wide and get three.
    for (const auto& p : plants) EXPECT_EQ(p.Joints.size(), p.Kind == "anemone_orange" ? 1u : 3u) << p.Kind;
    sea.Run(60);
    for (const auto& p : plants) {
        const size_t tip = p.Joints.size() - 1;
        const float z = p.Joints[tip]->Transform().LocalEulerAngles().z;
        // Brings an angle from 0..360 into -180..180: 350 + 540 = 890, the remainder by 360 is
        // 170, and less 180 that is -10.
        const float wrapped = std::fmod(z + 540.0f, 360.0f) - 180.0f;
        // Dividing by 0.45 holds the tip of a three-joint plant to a smaller swing: an amplitude
        // of 4 allows 8.4 degrees for a single joint but 3.78 for such a tip.
        const float angle = wrapped / (tip == 0 ? 1.0f : 0.45f);
        EXPECT_LE(std::fabs(angle), p.Amp * 2.1f + 0.01f) << p.Kind;
    }
}

}  // namespace

/*
 * Checks flat tree pictures made from packaged art: when they count as available, how many random
 * draws a tree takes, and which vertices and materials come out. A test puts a material file and
 * an atlas into a temporary overlay folder, adds trees to a MeshBuilder and builds one scene
 * object from it. Availability, the disabled flag and the tallest height belong to TreeBillboards
 * as a whole and not to an instance, so the test that swaps the art calls Reset before each swap.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "games/racing/venue/CurvedTrackInfo.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/SeededRandom.h"
#include "games/racing/venue/TreeBillboards.h"
#include "kit/core/Resources.h"
#include "kit/gfx/Renderer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
namespace fs = std::filesystem;

// The first kind has two views with different aspects, 0.8 and 1.2, so a tree's width tells which
// view was drawn.
constexpr const char* kAtlas = R"({"kinds": [
    {"name": "oak", "views": [{"u0": 0, "u1": 0.25, "v0": 0.5, "v1": 1, "aspect": 0.8},
                              {"u0": 0.25, "u1": 0.5, "v0": 0.5, "v1": 1, "aspect": 1.2}]},
    {"name": "elm", "views": [{"u0": 0.5, "u1": 0.75, "v0": 0.5, "v1": 1, "aspect": 0.9}]},
    {"name": "pine", "views": [{"u0": 0, "u1": 0.2, "v0": 0, "v1": 0.5, "aspect": 0.5}]}]})";

// Packaged billboard art in an overlay folder for one test.
class PackagedTrees {
public:
    // A null atlas or withMaterial = false gives an incomplete package. The streams are
    // temporaries, so both files are closed before the overlay is set.
    PackagedTrees(const char* atlas, bool withMaterial = true) {
        fs::create_directories(folder_.Path() / "Environment");
        if (withMaterial)
            std::ofstream(folder_.Path() / "Environment/TreeBillboards.json")
                << R"({"model": "Billboard", "colors": {"_BaseColor": [1, 1, 1, 1]}})";
        if (atlas) std::ofstream(folder_.Path() / "Environment/TreeAtlas.json") << atlas;
        Kit::Resources::SetOverlay(folder_.Path());
    }
    // This body runs before folder_ is destroyed, so the overlay is dropped while its folder still
    // exists.
    ~PackagedTrees() { Kit::Resources::SetOverlay(std::nullopt); }

private:
    TestSupport::TempDataFolder folder_;
};

TEST(TreeBillboardsTest, WithoutPackagedArtNothingIsAdded) {
    EXPECT_FALSE(TreeBillboards::Available());
    MeshBuilder b;
    SeededRandom random(3);
    TreeBillboards::Add(b, {1, 0, 2}, 10, TreeBillboards::Kind::Conifer, random);
    EXPECT_EQ(b.VertexCount(), 0);
    // The triangle makes the builder non-empty, so the null result below comes from the missing
    // art and not from having nothing to build.
    b.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    auto& root = Kit::SceneObject::Create("Track");
    EXPECT_EQ(TreeBillboards::Build(nullptr, root.Transform(), "Trees", b, Kit::Color::White(), true),
              nullptr);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST(TreeBillboardsTest, UnreadableOrShortDescriptionsLeaveThemUnavailable) {
    // The broken atlases are text that is not JSON, two kinds without views, and no file at all.
    // Reset keeps the answer of the previous case from being reused.
    for (const char* atlas :
         {"{not json", R"({"kinds": [{"views": []}, {"views": []}]})", static_cast<const char*>(nullptr)}) {
        TreeBillboards::Reset();
        PackagedTrees trees(atlas);
        EXPECT_FALSE(TreeBillboards::Available()) << (atlas ? atlas : "no atlas");
    }
    TreeBillboards::Reset();
    PackagedTrees noMaterial(kAtlas, false);
    EXPECT_FALSE(TreeBillboards::Available());
}

TEST(TreeBillboardsTest, PickDrawsOnceForConifersAndTwiceOtherwise) {
    // Both generators start from one seed, so equal next values mean equally many draws: 40 picks
    // with share 0 use 80 draws, 40 picks with share 1 use 40.
    SeededRandom a(11), b(11);
    for (int i = 0; i < 40; ++i) EXPECT_NE(TreeBillboards::Pick(a, 0), TreeBillboards::Kind::Conifer);
    for (int i = 0; i < 80; ++i) b.Next();
    EXPECT_EQ(a.Next(), b.Next());
    SeededRandom c(11), d(11);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(TreeBillboards::Pick(c, 1), TreeBillboards::Kind::Conifer);
    for (int i = 0; i < 40; ++i) d.Next();
    EXPECT_EQ(c.Next(), d.Next());
    // The default share gives some of each.
    SeededRandom e(5);
    // The bounds allow a conifer share between 60 / 400 = 15% and 140 / 400 = 35%.
    int conifers = 0;
    for (int i = 0; i < 400; ++i) conifers += TreeBillboards::Pick(e) == TreeBillboards::Kind::Conifer;
    EXPECT_GT(conifers, 60);
    EXPECT_LT(conifers, 140);
}

TEST(TreeBillboardsTest, TreesStandAtTheirFeetWithDrawnViewWidthAndMirror) {
    PackagedTrees trees(kAtlas);
    ASSERT_TRUE(TreeBillboards::Available());
    MeshBuilder b;
    // The copy repeats the draws of Add in the same order: view, width, mirror. Reading them in
    // another order would spoil the expected values.
    SeededRandom random(42), copy(42);
    for (int i = 0; i < 6; ++i) {
        const Kit::Vector3 position{static_cast<float>(i), 3, 2};
        TreeBillboards::Add(b, position, 12, TreeBillboards::Kind::BroadleafA, random);
        const int view = copy.Next(2);
        const float w = static_cast<float>(copy.NextDouble());
        const bool unmirrored = copy.Next(2) == 1;
        const float aspect = view == 0 ? 0.8f : 1.2f;
        const float u0 = view == 0 ? 0 : 0.25f, u1 = view == 0 ? 0.25f : 0.5f;
        const size_t first = static_cast<size_t>(4 * i);
        // A tree has four vertices. The y of 3 passed in is ignored: the foot goes to -0.05, just
        // below the ground.
        EXPECT_EQ(b.Vertices()[first], (Kit::Vector3{static_cast<float>(i), -0.05f, 2}));
        // The normal's x carries half the drawn width. With w = 0.5 and view 0 it is (0.125 + 0.9)
        // * 0.8 * 12 / 2 = 4.92.
        EXPECT_FLOAT_EQ(b.Normals()[first + 1].x, (w * 0.25f + 0.9f) * aspect * 12 / 2);
        EXPECT_FLOAT_EQ(b.Uvs()[first].x, unmirrored ? u0 : u1);
        EXPECT_FLOAT_EQ(b.Uvs()[first + 2].x, unmirrored ? u1 : u0);
        EXPECT_FLOAT_EQ(b.Uvs()[first + 2].y, 1);
    }
    EXPECT_EQ(random.Next(), copy.Next());
    // Trees of height 12 leave the tallest height at 20, so it has a floor; the tree of 26 then
    // raises it.
    EXPECT_EQ(TreeBillboards::TallestHeight(), 20);
    TreeBillboards::Add(b, {0, 0, 0}, 26, TreeBillboards::Kind::Conifer, random);
    EXPECT_EQ(TreeBillboards::TallestHeight(), 26);
}

TEST(TreeBillboardsTest, BuiltTreesWidenTheirBoundsAndShareTintedMaterials) {
    PackagedTrees trees(kAtlas);
    MeshBuilder b;
    SeededRandom random(1);
    TreeBillboards::Add(b, {10, 0, 10}, 8, TreeBillboards::Kind::BroadleafB, random);
    auto& root = Kit::SceneObject::Create("Track");
    CurvedTrackInfo info;
    Kit::SceneObject* object =
        TreeBillboards::Build(&info, root.Transform(), "Far trees", b, Kit::Color::White(), true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Name(), "Far trees");
    EXPECT_EQ(object->Parent(), &root);
    ASSERT_EQ(info.Meshes.size(), 1u);
    // The extents follow the tallest height of 20 and not this tree's 8: 0.7 * 20 = 14 sideways
    // and 20 upward. The points alone would not cover the width held in the normals.
    EXPECT_NEAR(info.Meshes[0]->GetBounds().extents.x, 0.7f * 20, 1e-4);
    EXPECT_NEAR(info.Meshes[0]->GetBounds().extents.y, 20, 1e-4);
    auto* renderer = object->GetComponent<Kit::Gfx::MeshRenderer>();
    EXPECT_FALSE(renderer->CastShadows());
    EXPECT_FALSE(renderer->ReceiveShadows());
    EXPECT_EQ(renderer->SharedMaterial(), TreeBillboards::MaterialFor(Kit::Color::White()));

    const Kit::Color autumn{0.9f, 0.6f, 0.3f, 1};
    const auto tinted = TreeBillboards::MaterialFor(autumn);
    EXPECT_NE(tinted, TreeBillboards::MaterialFor(Kit::Color::White()));
    // Asking again for the same colour returns the same material object, so trees of one tint can
    // share it.
    EXPECT_EQ(TreeBillboards::MaterialFor(autumn), tinted);
    EXPECT_EQ(tinted->BaseColor(), autumn);
    EXPECT_EQ(tinted->Name(), TreeBillboards::MaterialFor(Kit::Color::White())->Name() + " (tinted)");

    // The art is available here, so it is the empty builder that gives null.
    MeshBuilder empty;
    EXPECT_EQ(TreeBillboards::Build(&info, root.Transform(), "None", empty, Kit::Color::White(), false),
              nullptr);
}

TEST(TreeBillboardsTest, DisablingHidesThemWithoutUnloading) {
    PackagedTrees trees(kAtlas);
    // Disabling changes what Available reports, but Add still writes its four vertices, so a
    // caller that wants no billboards has to ask Available first.
    TreeBillboards::SetDisabled(true);
    EXPECT_FALSE(TreeBillboards::Available());
    MeshBuilder b;
    SeededRandom random(2);
    TreeBillboards::Add(b, {0, 0, 0}, 5, TreeBillboards::Kind::Conifer, random);
    EXPECT_EQ(b.VertexCount(), 4);
}

}  // namespace

/*
 * Builds race venues and checks the scene objects, meshes and counts that come out, mostly without
 * drawing anything. BuildVenue sets the presentation level, creates a parent object and runs
 * CurvedTrackBuilder; the tests then find meshes by name and compare their vertex counts with sums
 * worked out from the track. The level and the billboard art are global, so both must be in place
 * before a build that should use them. The last test covers the straight track of RaceTrackBuilder
 * in the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "games/racing/engine/StartingGate.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "games/racing/venue/GroundBuilder.h"
#include "games/racing/venue/MeshBuilder.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/ScenePalette.h"
#include "games/racing/venue/TrackDressing.h"
#include "games/racing/venue/TrackPath.h"
#include "games/racing/venue/TreeBillboards.h"
#include "games/racing/venue/Vegetation.h"
#include "games/racing/venue/VenueProps.h"
#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

// Keeps the path beside the result so that tests can compute expected positions from the same
// track that was built. The world pointer refers to a scene object and does not own it.
struct Built {
    TrackPath path{8, 680};
    Kit::SceneObject* world = nullptr;
    CurvedTrackInfo info;
};

Built BuildVenue(PresentationLevel level) {
    // The override must come before the build, which reads the level to decide how many trees to
    // place. It stays in force afterwards, also for builds that do not go through this function.
    PresentationQuality::Override(level);
    Built b;
    b.world = &Kit::SceneObject::Create("RaceWorld");
    b.info = CurvedTrackBuilder::Build(b.path, nullptr, b.world->Transform());
    return b;
}

// Lists direct children only, in child order, so a test can check the order of the layers as well
// as their names.
std::vector<std::string> ChildNames(const CurvedTrackInfo& info) {
    std::vector<std::string> names;
    const Kit::SceneObject& root = info.Root->Owner();
    for (size_t i = 0; i < root.ChildCount(); ++i) names.push_back(root.Child(i).Name());
    return names;
}

// Returns the first mesh with that name. The reference points into the meshes held by info, so
// info must outlive it. A missing name throws, which fails the test with the name in the message
// instead of reading through a null pointer.
const Kit::Gfx::Mesh& MeshNamed(const CurvedTrackInfo& info, const std::string& name) {
    for (const auto& mesh : info.Meshes)
        if (mesh->Name() == name) return *mesh;
    throw std::runtime_error("no mesh " + name);
}

// FNV-1a over the names, the counts and every vertex of every mesh.
uint64_t Digest(const CurvedTrackInfo& info) {
    // Each byte is XORed in before the multiplication, so the order of bytes matters, and the
    // unsigned product wraps without error. Floats are hashed by their bits, so even a tiny
    // rounding difference between two builds changes the digest. Normals are not included.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const std::string& name : ChildNames(info)) mix(name.data(), name.size());
    mix(&info.ObjectCount, sizeof info.ObjectCount);
    mix(&info.TotalVertices, sizeof info.TotalVertices);
    for (const auto& mesh : info.Meshes) {
        mix(mesh->Vertices().data(), mesh->Vertices().size() * sizeof(Vector3));
        mix(mesh->Uv().data(), mesh->Uv().size() * sizeof(Kit::Vector2));
    }
    return h;
}

TEST(VenueBuildTest, LayersAreBuiltInOrderUnderTheTrack) {
    const Built b = BuildVenue(PresentationLevel::High);
    ASSERT_NE(b.info.Root, nullptr);
    EXPECT_EQ(b.info.Root->Owner().Name(), "Track");
    EXPECT_EQ(b.info.Root->Owner().Parent(), b.world);
    std::vector<std::string> expected = {
        "Outer grass",        "Infield grass",          "Main turf",  "Turf surrounds", "Track bands A",
        "Track bands B",      "Start and run-out area", "Edge blend", "Dirt spill",     "Worn patches",
        "Racing lines",       "Harrow marks",           "Lane lines", "Rails",          "Start line",
        "Starting gate frame"};
    // Door names count from 1 while lane indexes count from 0. The doors sit between the gate
    // frame and the start signs, which makes 16 + 8 + 30 = 54 objects in all.
    for (int lane = 1; lane <= 8; ++lane) expected.push_back("Gate door " + std::to_string(lane));
    for (const char* name : {"Start signs",          "Start sign supports", "Finish line",
                             "Finish checker",       "Finish gantry",       "Finish signs",
                             "Distance markers",     "Grandstand",          "Finish checker black",
                             "Finish checker white", "Stand structure",     "Stand seats",
                             "Stand rails",          "Stand glass",         "Stand roof",
                             "Stand supports",       "Stand lamps",         "Stand signs",
                             "Sponsor boards",       "Board frames",        "Plaza furniture",
                             "Service buildings",    "Venue signs",         "Infield equipment",
                             "Tote board signs",     "Flags and poles",     "Trees near",
                             "Trees middle",         "Trees far",           "Shrubs and flowers"})
        expected.push_back(name);
    EXPECT_EQ(ChildNames(b.info), expected);
    EXPECT_EQ(b.info.ObjectCount, static_cast<int32_t>(expected.size()));
    int64_t vertices = 0;
    // The sum takes each listed mesh once, however many objects use it, so the door mesh shared by
    // eight doors counts a single time in TotalVertices.
    for (const auto& mesh : b.info.Meshes) vertices += mesh->VertexCount();
    EXPECT_EQ(b.info.TotalVertices, vertices);
    // The lane lines are merged into one mesh, so this is 1 and not the number of lines.
    EXPECT_EQ(b.info.LaneDividerMeshCount, 1);
    EXPECT_EQ(b.info.FinishLine, &b.info.Root->Owner().FindDescendant("Finish line")->Transform());
    EXPECT_EQ(b.info.Grandstand, &b.info.Root->Owner().FindDescendant("Grandstand")->Transform());
}

TEST(VenueBuildTest, EveryLevelBuildsTheSameVenueOnEveryRun) {
    uint64_t digests[3];
    int32_t vertices[3];
    // The casts rely on the levels having the values 0 to 2 in rising order of detail. Both builds
    // of a level stay in the scene together, so equal digests also show that an earlier venue does
    // not disturb the next one.
    for (int level = 0; level < 3; ++level) {
        const Built first = BuildVenue(static_cast<PresentationLevel>(level));
        const Built second = BuildVenue(static_cast<PresentationLevel>(level));
        digests[level] = Digest(first.info);
        vertices[level] = first.info.TotalVertices;
        EXPECT_EQ(Digest(second.info), digests[level]) << level;
        EXPECT_EQ(second.info.ObjectCount, first.info.ObjectCount);
    }
    // Fewer middle and far trees at lower levels.
    EXPECT_LT(vertices[0], vertices[1]);
    EXPECT_LT(vertices[1], vertices[2]);
    EXPECT_NE(digests[0], digests[2]);
}

TEST(VenueBuildTest, GateDoorsFollowTheLanesAndTheController) {
    const Built b = BuildVenue(PresentationLevel::Low);
    ASSERT_EQ(b.info.GateDoors.size(), 8u);
    ASSERT_NE(b.info.Gates, nullptr);
    EXPECT_EQ(b.info.Gates->DoorCount(), 8);
    EXPECT_EQ(b.info.Root->Owner().GetComponent<StartingGateController>(), b.info.Gates);
    for (int lane = 0; lane < 8; ++lane) {
        const Vector3 p = b.info.GateDoors[static_cast<size_t>(lane)]->Position();
        // A closed door hangs 0.3 past the start along the track, in the middle of its lane as
        // LaneOffset gives it, with its centre 0.85 above the ground.
        const Vector3 expected =
            b.path.PointAtS(b.path.StartS() + 0.3f, b.path.LaneOffset(lane)) + Vector3{0, 0.85f, 0};
        EXPECT_NEAR(p.x, expected.x, 1e-4);
        EXPECT_NEAR(p.y, expected.y, 1e-4);
        EXPECT_NEAR(p.z, expected.z, 1e-4);
        EXPECT_EQ(b.info.GateDoors[static_cast<size_t>(lane)]->Owner().Name(),
                  "Gate door " + std::to_string(lane + 1));
    }
    // Fully open lifts the door by 2.2, from 0.85 to 3.05. The controller moves the same
    // transforms that GateDoors lists.
    b.info.Gates->SetOpenAmount(1);
    EXPECT_NEAR(b.info.GateDoors[3]->Position().y, 0.85f + 2.2f, 1e-4);
    // One shared door mesh, listed once.
    int doorMeshes = 0;
    for (const auto& mesh : b.info.Meshes) doorMeshes += mesh->Name() == "Gate door";
    EXPECT_EQ(doorMeshes, 1);

    // Other track shapes: one lane, and the dog track's ten narrow lanes on a shorter straight.
    const struct {
        TrackPath path;
        size_t doors;
    } tracks[] = {{TrackPath(1, 500), 1}, {TrackPath(10, 390, 1.15f, 95), 10}};
    for (const auto& t : tracks) {
        auto& world = Kit::SceneObject::Create("Other");
        // This calls the builder directly, with the Low level set by BuildVenue above still in
        // force, so the object counts can be compared.
        const CurvedTrackInfo other = CurvedTrackBuilder::Build(t.path, nullptr, world.Transform());
        EXPECT_EQ(other.GateDoors.size(), t.doors);
        EXPECT_EQ(other.Gates->DoorCount(), static_cast<int>(t.doors));
        // Only the doors may change the count: one lane gives 7 objects fewer than the eight-lane
        // track, ten lanes give 2 more.
        EXPECT_EQ(other.ObjectCount, b.info.ObjectCount - 8 + static_cast<int32_t>(t.doors));
    }
}

TEST(VenueBuildTest, GroundLayersHaveTheirBandsLinesAndPatches) {
    const Built b = BuildVenue(PresentationLevel::Low);
    const float halfWidth = 7;
    // 24 dirt bands of up to 9 segments: 12 in A, 12 in B, the last one 7 segments long.
    EXPECT_EQ(MeshNamed(b.info, "Track bands A").VertexCount(), 12 * 9 * 6);
    EXPECT_EQ(MeshNamed(b.info, "Track bands B").VertexCount(), 11 * 9 * 6 + 7 * 6);
    // Nine lane lines over the race distance.
    const int segments = MeshBuilder::Segments(b.path.StartS(), b.path.StartS() + b.path.RaceLength(), 2);
    // Eight lanes have nine edges, the two outer ones included.
    EXPECT_EQ(MeshNamed(b.info, "Lane lines").VertexCount(), 9 * segments * 6);
    // 70 worn patches between 0.9 and 3.5 beyond the half width on either side.
    const auto& worn = MeshNamed(b.info, "Worn patches");
    ASSERT_EQ(worn.VertexCount(), 70 * 6);
    for (int q = 0; q < 70; ++q) {
        const auto& v = worn.Vertices();
        // The six vertices are two triangles that share a diagonal, so 0, 1, 2 and 5 are the four
        // different corners. Averaging all six would count the diagonal's ends twice.
        const Vector3 centre = (v[static_cast<size_t>(6 * q)] + v[static_cast<size_t>(6 * q + 1)] +
                                v[static_cast<size_t>(6 * q + 2)] + v[static_cast<size_t>(6 * q + 5)]) /
                               4.0f;
        // Distance from the centreline: outside the straights it is |z| - R, round the turns the radius - R.
        const float cx = std::clamp(centre.x, -50.0f, 50.0f);
        const float fromCentre = std::sqrt((centre.x - cx) * (centre.x - cx) + centre.z * centre.z) - 40;
        // Patches inside the track give a negative distance, for example 31 - 40 = -9, so the
        // absolute value checks both sides at once. The 0.01 allows for rounding.
        EXPECT_GT(std::fabs(fromCentre), halfWidth + 0.9f - 0.01f) << q;
        EXPECT_LT(std::fabs(fromCentre), halfWidth + 3.5f + 0.01f) << q;
    }
    // A second argument of 0 flattens the wobble completely; with 1 there, the third argument
    // changes its value at the same place.
    EXPECT_EQ(GroundBuilder::Wobble(12.5f, 0, 3), 0);
    EXPECT_NE(GroundBuilder::Wobble(12.5f, 1, 3), GroundBuilder::Wobble(12.5f, 1, 4));
    MeshBuilder blotch;
    GroundBuilder::AddBlotch(blotch, {0, 0, 0}, 2, 0);
    // Vertices 0 and 2 are opposite corners. At angle 0 a size of 2 reaches 2 each way in z and
    // 1.4 * 2 = 2.8 in x.
    EXPECT_EQ(blotch.Vertices()[0], (Vector3{-2.8f, 0, -2}));
    EXPECT_EQ(blotch.Vertices()[2], (Vector3{2.8f, 0, 2}));
}

TEST(VenueBuildTest, TheStandStandsBesideTheHomeStraightWithItsSeats) {
    const Built b = BuildVenue(PresentationLevel::Low);
    ASSERT_TRUE(b.info.Stand.has_value());
    const GrandstandLayout& stand = *b.info.Stand;
    EXPECT_NEAR(stand.Origin().x, -6, 1e-4);
    EXPECT_NEAR(stand.Origin().z, -58, 1e-4);  // 18 outside the centreline at z = -40
    // Going to the front in the stand's own x moves 4.5 in world z, from -58 to -53.5, so the
    // stand faces the track.
    EXPECT_NEAR(stand.ToWorld({GrandstandLayout::FrontX(), 0, 0}).z, -53.5f, 1e-4);
    // StandFor must agree with the built stand, because other code can ask it for the place
    // without having the build result.
    EXPECT_EQ(TrackDressing::StandFor(b.path, 7).Origin(), stand.Origin());

    // 312 seats of two boxes each (624 boxes); the lower blocks 0 and 2 plain blue, block 2 green on odd
    // tiers.
    const auto& seats = MeshNamed(b.info, "Stand seats");
    ASSERT_EQ(seats.VertexCount(), 312 * 2 * 36);
    auto seatColour = [&](int tier, int seat) {
        // Seats are stored tier by tier, 52 to a tier, with 2 * 36 = 72 vertices each. Tier 1,
        // seat 3 therefore starts at (52 + 3) * 72 = 3960. The UV stands for the colour, since it
        // selects a palette entry.
        return seats.Uv()[static_cast<size_t>((tier * 52 + seat) * 72)];
    };
    const Kit::Vector2 blue = ScenePalette::Uv(ScenePalette::SeatBlue),
                       green = ScenePalette::Uv(ScenePalette::SeatGreen);
    int flecks = 0;
    for (int tier = 0; tier < 6; ++tier)
        for (int seat = 0; seat < 52; ++seat) {
            // Four blocks of 13 seats make up a tier. Seat 30 is in block 2, so it is green on
            // tier 1. Seat 15 on tier 3 is in block 1, and (1 + 1) % 2 = 0 makes it blue. Seat 0
            // on tier 3 gives 1, so its colour is drawn at random.
            const int block = seat / 13;
            const Kit::Vector2 c = seatColour(tier, seat);
            // This case has to come first: block 2 on tier 1 also passes the blue test below,
            // since (2 + 0) % 2 is 0.
            if (block == 2 && tier % 2 == 1)
                EXPECT_EQ(c, green);
            else if ((block + tier / 3) % 2 == 0)
                EXPECT_EQ(c, blue);
            else
                flecks += c == green;
        }
    // The random colours are checked by a wide range, so that the test does not depend on one
    // exact sequence of draws.
    EXPECT_GT(flecks, 3);  // of 156 drawn seats, about one in ten
    EXPECT_LT(flecks, 35);
}

TEST(VenueBuildTest, PropsKeepClearOfTheStandStartAndFinish) {
    const TrackPath path(8, 680);
    // Distance is measured round the lap, which is about 451.3 long (two straights of 100 and a
    // circle of radius 40). From 450 over the lap end to 5 is about 6.3: within 7 but not within
    // 6, in either argument order.
    EXPECT_TRUE(VenueProps::Near(path, 5, 450, 7));
    EXPECT_FALSE(VenueProps::Near(path, 5, 450, 6));
    EXPECT_TRUE(VenueProps::Near(path, 450, 5, 7));
    EXPECT_FALSE(VenueProps::Near(path, 100, 50, 49));

    const Built b = BuildVenue(PresentationLevel::Low);
    // Boards every 9.5 from s = 6 outside the rail, skipping the stand (s 24..64), the start and the finish.
    const auto& boards = MeshNamed(b.info, "Sponsor boards");
    int expected = 0;
    // This repeats the placing rule. Of 47 places, five are dropped for the stand (25 to 63) and
    // two more near 75 (72.5 and 82); those near 50 are already gone. That leaves 40 boards with 6
    // vertices each.
    for (float s = 6; s < path.LapLength(); s += 9.5f)
        expected += !(VenueProps::Near(path, s, 44, 20) || VenueProps::Near(path, s, 75, 10) ||
                      VenueProps::Near(path, s, 50, 6));
    EXPECT_EQ(boards.VertexCount(), expected * 6);
    // The box reaches 20 to either side of the stand's origin at x = -6, so no board may stand in
    // front of the seats or among them.
    for (const Vector3& v : boards.Vertices()) EXPECT_FALSE(v.z < -40 && v.x > -26 && v.x < 14);
}

TEST(VenueBuildTest, TreeRecipesHaveTheirParts) {
    const struct {
        TreeKind kind;
        int detail;
        int triangles;
    } cases[] = {
        {TreeKind::Conifer, 0, 6 * 3 + 4 * 14},
        {TreeKind::Conifer, 9, 6 * 3 + 4 * 14},
        {TreeKind::Broadleaf, 0, 7 * 3 + 2 * 14 + 2 * 10},
        {TreeKind::Broadleaf, 5, 7 * 3 + 2 * 14 + 2 * 10 + 5 * 30},
        {TreeKind::Poplar, 0, 7 * 3 + 2 * 14 + 2 * 30},
    };
    // A conifer has 74 triangles at detail 0 and at 9, so detail does not affect it. A broadleaf
    // grows from 69 to 219 at detail 5, 30 for each step.
    for (const auto& c : cases) {
        MeshBuilder b;
        Vegetation::AddTree(b, {3, 7, 4}, 1234, 1, c.detail, c.kind);
        EXPECT_EQ(b.TriangleCount(), c.triangles) << static_cast<int>(c.kind) << " " << c.detail;
        for (const Vector3& v : b.Vertices())
            ASSERT_GE(v.y, -1e-4f);  // stands on the ground whatever y it was given
        // The second tree gets y = 0 instead of 7 but the same seed. Equal vertices show that the
        // height is ignored and that the shape depends on the seed alone for a given place, size
        // and kind.
        MeshBuilder again;
        Vegetation::AddTree(again, {3, 0, 4}, 1234, 1, c.detail, c.kind);
        EXPECT_EQ(again.Vertices(), b.Vertices());
    }
    MeshBuilder detailed;
    Vegetation::AddDetailedTree(detailed, {0, 0, 0}, 9, 1, TreeKind::Broadleaf);
    EXPECT_GT(detailed.TriangleCount(), 300);
}

// Packaged billboard art for one test.
class PackagedTrees {
public:
    // Three kinds with one view each are enough for the billboards to count as available. The
    // files are written before the overlay is set, so the first read finds them.
    PackagedTrees() {
        std::filesystem::create_directories(folder_.Path() / "Environment");
        std::ofstream(folder_.Path() / "Environment/TreeBillboards.json") << R"({"model": "Billboard"})";
        std::ofstream(folder_.Path() / "Environment/TreeAtlas.json")
            << R"({"kinds": [{"views": [{"u0": 0, "u1": 0.5, "v0": 0, "v1": 1, "aspect": 0.8}]},
                             {"views": [{"u0": 0.5, "u1": 1, "v0": 0, "v1": 1, "aspect": 1}]},
                             {"views": [{"u0": 0, "u1": 0.2, "v0": 0, "v1": 1, "aspect": 0.5}]}]})";
        Kit::Resources::SetOverlay(folder_.Path());
    }
    // The overlay goes before the folder, because members are destroyed after this body.
    ~PackagedTrees() { Kit::Resources::SetOverlay(std::nullopt); }

private:
    TestSupport::TempDataFolder folder_;
};

TEST(VenueBuildTest, BillboardTreesFollowTheLevelAndKeepTheStream) {
    // This venue has to be built before the art is packaged, so that it keeps its shrubs for the
    // comparison below. It must also stay alive, because plain refers to one of its meshes.
    const Built procedural = BuildVenue(PresentationLevel::High);
    const auto& plain = MeshNamed(procedural.info, "Shrubs and flowers");
    PackagedTrees trees;
    const struct {
        PresentationLevel level;
        // Low keeps half of the 70 middle and 30 far trees, Medium three quarters rounded down:
        // 52.5 becomes 52 and 22.5 becomes 22.
        int middle, far;
    } cases[] = {{PresentationLevel::Low, 35, 15},
                 {PresentationLevel::Medium, 52, 22},
                 {PresentationLevel::High, 70, 30}};
    for (const auto& c : cases) {
        // The build above ran without art, so Reset is needed for the new files to be looked up.
        TreeBillboards::Reset();
        const Built b = BuildVenue(c.level);
        ASSERT_TRUE(TreeBillboards::Available());
        EXPECT_EQ(MeshNamed(b.info, "Trees middle").VertexCount(), 4 * c.middle);
        // A billboard has 4 vertices, and each far place holds four of them: Low gives 4 * 4 * 15
        // = 240.
        EXPECT_EQ(MeshNamed(b.info, "Trees far").VertexCount(), 4 * 4 * c.far);
        const int nearTrees = MeshNamed(b.info, "Trees near").VertexCount() / 4;
        EXPECT_GE(nearTrees, 46);
        EXPECT_LE(nearTrees, 52);
        const auto* renderer =
            b.info.Root->Owner().FindDescendant("Trees near")->GetComponent<Kit::Gfx::MeshRenderer>();
        EXPECT_EQ(renderer->SharedMaterial()->Model(), Kit::Gfx::ShaderModel::Billboard);
        // Shrubs are left out with billboards; the flower beds and tufts stay.
        EXPECT_LT(MeshNamed(b.info, "Shrubs and flowers").VertexCount(), plain.VertexCount());
        EXPECT_GT(MeshNamed(b.info, "Shrubs and flowers").VertexCount(), 2 * 26 * 24);
    }
}

TEST(VenueBuildTest, TheWholeVenueDrawsInFewCalls) {
    Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    // The null backend needs no window or GL context but still counts draw calls.
    Kit::Gfx::Graphics::Start(Kit::Gfx::BackendKind::Null);
    const Built b = BuildVenue(PresentationLevel::High);
    auto& cam = Kit::SceneObject::Create("Camera");
    // From here the whole oval is in front of the camera, about 272 from its centre and well
    // inside the far plane.
    cam.Transform().SetPosition({0, 160, -220});
    cam.Transform().LookAt({0, 0, 0});
    auto& camera = cam.AddComponent<Kit::Gfx::Camera>();
    camera.SetFarClipPlane(1000);
    Kit::Gfx::Graphics::RenderFrame();
    // The upper bound catches layers that fall apart into many objects; the lower one catches a
    // frame in which most of the venue was not drawn.
    EXPECT_LT(Kit::Gfx::Graphics::Stats().drawCalls, 150);
    EXPECT_GT(Kit::Gfx::Graphics::Stats().drawCalls, 40);
}

}  // namespace

#include "games/racing/engine/TrackLayout.h"
#include "games/racing/venue/RaceTrackBuilder.h"

namespace {

using namespace Games::HorseRacing;

TEST(RaceTrackBuilderTest, TheStraightTrackIsLaidOutAlongZ) {
    const TrackLayout layout(8, 680);  // finish at 400, run-out 30
    auto& world = Kit::SceneObject::Create("RaceWorld");
    const RaceTrackInfo info = RaceTrackBuilder::Build(layout, nullptr, world.Transform());
    EXPECT_EQ(info.Root->Owner().Name(), "Track");
    EXPECT_EQ(info.LaneDividerCount, 9);
    // Grass, 20 bands, start area, run-out, 9 lane lines, 3 lines, 2 labels, gantry 3, rails 2, stand 2,
    // trees 16.
    EXPECT_EQ(info.ObjectCount, 1 + 20 + 2 + 9 + 3 + 2 + 3 + 2 + 2 + 16);
    const Kit::SceneObject& root = info.Root->Owner();
    // Bands count from 0 and are 20 long, so 400 / 20 gives Band 0 to Band 19, the last at full
    // length.
    EXPECT_EQ(root.FindDescendant("Band 20"), nullptr);  // 400 is a multiple of 20: no short band
    EXPECT_EQ(root.FindDescendant("Band 19")->Transform().LocalScale().z, 20);
    EXPECT_EQ(info.FinishLine->Position().z, 400);
    EXPECT_EQ(info.StartLine->Position().z, 0);
    const Kit::Vector3 tree = root.FindDescendant("Leaves 1")->Transform().Position();
    // Tree 1 stands on the positive side at 25.1, which is 4 further out than tree 0 on the
    // negative side at 21.1.
    EXPECT_FLOAT_EQ(tree.x, 6 + 1.1f + 14 + 4);
    EXPECT_FLOAT_EQ(root.FindDescendant("Trunk 0")->Transform().Position().x, -(6 + 1.1f + 14));
    EXPECT_FLOAT_EQ(root.FindDescendant("Gantry beam")->Transform().LocalScale().x, 2 * 6.6f + 0.8f);
}

}  // namespace

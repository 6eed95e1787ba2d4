/*
 * Builds the dog stadium, or single parts of it, without a theme and checks the resulting meshes,
 * scene objects and placement lists. Build sets the quality level and returns the path, the world
 * object and the track info, in which the lookup helpers find parts by name. The rules for boards
 * and floodlight towers are tested on plain lists, while the city is built alone with a lamp set
 * that collects lit geometry for a later flush. The quality override is shared by the tests, so
 * those that depend on a level set it before building.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/engine/HorseColors.h"
#include "games/racing/engine/StartingGate.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"
#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/SignAtlas.h"
#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/TextMesh.h"
#include "tests/support/TempDataFolder.h"

namespace {

using namespace Games::DogRacing;
using Games::HorseRacing::PresentationLevel;
using Games::HorseRacing::PresentationQuality;
using Games::HorseRacing::SignAtlas;
using Kit::Vector3;

// The world is a plain pointer that the struct does not destroy; code that needs it gone does that
// itself, as the digest below does.
struct Stadium {
    TrackPath path = DogTrackBuilder::CreatePath(390);
    Kit::SceneObject* world = nullptr;
    CurvedTrackInfo info;
};

Stadium Build(PresentationLevel level = PresentationLevel::High) {
    PresentationQuality::Override(level);
    Stadium s;
    s.world = &Kit::SceneObject::Create("RaceWorld");
    s.info = DogTrackBuilder::Build(s.path, nullptr, s.world->Transform(), nullptr);
    return s;
}

// Looks only at direct children of the track root and returns the first match, or null when no
// child has the name.
const Kit::SceneObject* Child(const CurvedTrackInfo& info, const std::string& name) {
    const Kit::SceneObject& root = info.Root->Owner();
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i).Name() == name) return &root.Child(i);
    return nullptr;
}

const Kit::Gfx::Mesh* MeshNamed(const CurvedTrackInfo& info, const std::string& name) {
    for (const auto& mesh : info.Meshes)
        if (mesh->Name() == name) return mesh.get();
    return nullptr;
}

Kit::Color BaseColourOf(const Kit::SceneObject& object) {
    Kit::Gfx::PropertyBlock block;
    object.GetComponent<Kit::Gfx::MeshRenderer>()->GetPropertyBlock(block);
    // Minus one is no real colour channel, so an object without a base colour fails a comparison
    // instead of passing as black or white.
    const auto v = block.GetVector("_BaseColor").value_or(Kit::Vector4{-1, -1, -1, -1});
    return {v.x, v.y, v.z, v.w};
}

// The arc position nearest to a point of the ground, by sampling the centreline.
float ArcOf(const TrackPath& path, Vector3 p) {
    float best = 0, bestDistance = 1e9f;
    for (float s = 0; s < path.LapLength(); s += 0.25f) {
        const Vector3 c = path.PointAtS(s, 0);
        // Height is dropped, so a line drawn slightly above the ground measures like a point on
        // it. Samples 0.25 apart put the result within about 0.125 of the nearest arc, well inside
        // the margin of 0.5 that the lane test leaves.
        const float d = (Vector3{p.x, 0, p.z} - c).Magnitude();
        if (d < bestDistance) bestDistance = d, best = s;
    }
    return best;
}

TEST(DogTrackBuilderTest, TheStadiumPathHasTenNarrowLanesAndADogRaceLength) {
    // The numbers hang together: start minus finish is 25, the lap of 441.33 less 25 is the race
    // of 416.33, and 416.33 units over 390 m give 1.0675 units per metre. The half width is 11.5 /
    // 2 plus 1.
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    EXPECT_EQ(path.LaneCount(), 10);
    EXPECT_FLOAT_EQ(path.TrackWidth(), 11.5f);
    EXPECT_NEAR(path.LapLength(), 441.33f, 0.01f);
    EXPECT_NEAR(path.RaceLength(), 416.33f, 0.01f);
    EXPECT_FLOAT_EQ(path.FinishS(), 47.5f);
    EXPECT_FLOAT_EQ(path.StartS(), 72.5f);
    EXPECT_NEAR(path.UnitsPerMetre(), 1.0675f, 0.0001f);
    EXPECT_FLOAT_EQ(DogTrackBuilder::HalfWidth(path), 6.75f);
    EXPECT_THROW(DogTrackBuilder::CreatePath(0), std::out_of_range);
}

TEST(DogTrackBuilderTest, LaneLinesRunFromTheStartRoundToTheFinishOnly) {
    const Stadium s = Build();
    const auto* lines = MeshNamed(s.info, "Lane lines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(s.info.LaneDividerMeshCount, 1);
    // Eleven ribbons of two triangles per 2-unit step over the race.
    const int steps = static_cast<int>(std::ceil(s.path.RaceLength() / 2));
    // 416.33 / 2 rounds up to 209 steps, so there are 11 × 209 × 6 = 13794 vertices. Ten lanes
    // need eleven lines, as both outer edges are drawn.
    EXPECT_EQ(lines->VertexCount(), 11 * steps * 6);
    // None in the 25 units between the finish line and the start.
    for (const Vector3& v : lines->Vertices()) {
        const float arc = ArcOf(s.path, v);
        EXPECT_FALSE(arc > s.path.FinishS() + 0.5f && arc < s.path.StartS() - 0.5f) << arc;
    }
    // The sand goes round the whole lap.
    const auto* sand = MeshNamed(s.info, "Sand track");
    ASSERT_NE(sand, nullptr);
    // 441.33 / 2 rounds up to 221 steps of one quad each, 1326 vertices.
    EXPECT_EQ(sand->VertexCount(), static_cast<int>(std::ceil(s.path.LapLength() / 2)) * 6);
    EXPECT_FALSE(sand->Uv().empty());
}

TEST(DogTrackBuilderTest, TenBoxDoorsBoundToTheGateAndTintedByRunner) {
    const Stadium s = Build();
    ASSERT_NE(s.info.Gates, nullptr);
    EXPECT_EQ(s.info.Gates->DoorCount(), 10);
    ASSERT_EQ(s.info.GateDoors.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        const auto* door = Child(s.info, "Box door " + std::to_string(n));
        ASSERT_NE(door, nullptr) << n;
        // Door n must be entry n - 1 of the list, and the very same transform: the end of this
        // test reads the door's height through that entry after the gate has moved it.
        EXPECT_EQ(&door->Transform(), s.info.GateDoors[static_cast<size_t>(n - 1)]);
        EXPECT_NE(Child(s.info, "Box plate " + std::to_string(n)), nullptr);
    }
    // Door 4: its runner colour moved 45 % toward white.
    const Kit::Color c = Games::HorseRacing::HorseColors::For(4);
    const Kit::Color tint = BaseColourOf(*Child(s.info, "Box door 4"));
    // A channel of 0 becomes 0.45, and a channel of 1 stays 1.
    EXPECT_NEAR(tint.r, 1 + 0.55f * (c.r - 1), 1e-5f);
    EXPECT_NEAR(tint.g, 1 + 0.55f * (c.g - 1), 1e-5f);
    EXPECT_NEAR(tint.b, 1 + 0.55f * (c.b - 1), 1e-5f);
    // Its plate reads 4 on both sides, in the readable ink for the colour.
    const Kit::SceneObject& plate = *Child(s.info, "Box plate 4");
    ASSERT_EQ(plate.ChildCount(), 3u);
    // The two labels are children 1 and 2, so this loop depends on the order in which the plate
    // gets its children.
    for (size_t i = 1; i < 3; ++i) {
        const auto* label = plate.Child(i).GetComponent<Kit::Gfx::TextMesh>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), "4");
        EXPECT_EQ(label->GetColor(), Games::HorseRacing::ProceduralHorseFactory::ReadableOn(c));
    }
    // Opening the boxes lifts the doors.
    const float closed = s.info.GateDoors[0]->Position().y;
    s.info.Gates->SetOpenAmount(1);
    EXPECT_NEAR(s.info.GateDoors[0]->Position().y, closed + 2.2f, 1e-4f);
}

// A lamp set hands out one mesh builder for each name. Flush turns the builders into child objects
// in the order in which the names were first asked for, and a colour passed with a repeated name
// is ignored.
TEST(DogTrackBuilderTest, LampSetKeepsTheFirstColourOfAName) {
    DogTrackBuilder::LampSet lamps(nullptr);
    MeshBuilder& a = lamps.Get("Rail light strip", DogTrackBuilder::Cyan);
    MeshBuilder& b = lamps.Get("Rail light strip", Kit::Color::White());
    EXPECT_EQ(&a, &b);
    // This builder gets no geometry, yet Flush still makes an object and a mesh for it. The first
    // reference is used again after this call, so adding a name must not move the builders already
    // handed out.
    lamps.Get("Hoarding glow", Kit::Color::White());
    a.AddBox({0, 0, 0}, {1, 1, 1});
    auto& root = Kit::SceneObject::Create("Root");
    CurvedTrackInfo info;
    lamps.Flush(root.Transform(), info);
    ASSERT_EQ(root.ChildCount(), 2u);
    EXPECT_EQ(root.Child(0).Name(), "Rail light strip");
    EXPECT_EQ(root.Child(1).Name(), "Hoarding glow");
    EXPECT_EQ(BaseColourOf(root.Child(0)), DogTrackBuilder::Cyan);
    ASSERT_EQ(info.Meshes.size(), 2u);
    EXPECT_TRUE(info.Meshes[0]->Uv().empty());
}

TEST(DogTrackBuilderTest, EveryLitPartIsDrawnWithTheLampMaterial) {
    auto lamp = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Unlit, "Lamp");
    auto& world = Kit::SceneObject::Create("RaceWorld");
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    const CurvedTrackInfo info = DogTrackBuilder::Build(path, nullptr, world.Transform(), lamp);
    for (const char* name : {"Rail light strip", "Box light bar", "Hoarding glow", "Floodlight lamps",
                             "Skyline windows", "Skyline windows cool"}) {
        const auto* object = Child(info, name);
        ASSERT_NE(object, nullptr) << name;
        // Compares the material object itself, so a copy with equal settings would fail.
        EXPECT_EQ(object->GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial(), lamp) << name;
    }
    EXPECT_GT(info.ObjectCount, 40);
    int64_t vertices = 0;
    // The running total must match the meshes kept in the info, so a mesh that is counted but not
    // stored shows up here.
    for (const auto& mesh : info.Meshes) vertices += mesh->VertexCount();
    EXPECT_EQ(info.TotalVertices, vertices);
}

TEST(DogTrackBuilderTest, HoardingBoardsFollowTheSignListAndLeaveTheStandAndStartClear) {
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    const auto boards = DogTrackBuilder::HoardingBoards(path);
    ASSERT_FALSE(boards.empty());
    EXPECT_FLOAT_EQ(boards[0].S, 3);
    EXPECT_EQ(boards[0].Candidate, 0);
    EXPECT_EQ(boards[0].SignIndex, SignAtlas::IndexOf("DOG TRACK"));
    EXPECT_GE(boards[0].SignIndex, 0);
    const auto signs = DogTrackBuilder::HoardingSigns();
    EXPECT_EQ(signs[1], 0);
    EXPECT_EQ(signs[3], 3);
    EXPECT_EQ(signs[5], 1);
    EXPECT_EQ(signs[7], 5);
    bool gap = false;
    for (size_t i = 0; i < boards.size(); ++i) {
        const auto& b = boards[i];
        EXPECT_FALSE(DogTrackBuilder::NearStand(path, b.S, 1)) << b.S;
        EXPECT_GE(std::fabs(b.S - path.StartS()), 4) << b.S;
        // A skipped candidate still uses up its sign.
        EXPECT_EQ(b.SignIndex, signs[static_cast<size_t>(b.Candidate % 8)]);
        // Candidate numbers jump where a board was left out, for example from 4 to 6, so a jump
        // proves that some were skipped. Signs repeat every eight candidates: candidate 9 takes
        // signs[1], which is sign 0.
        if (i > 0 && b.Candidate != boards[i - 1].Candidate + 1) gap = true;
    }
    EXPECT_TRUE(gap);
}

TEST(DogTrackBuilderTest, EightFloodlightTowersStandClearOfTheStand) {
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    const auto towers = DogTrackBuilder::Towers(path);
    // Slot n stands at (n + 0.5) × 27.58, where 27.58 is a sixteenth of the lap: slot 2 is at 2.5
    // × 27.58 = 69.0. Slot 1 would fall at 41.4 and is left out, so from there on the slot number
    // is one ahead of the list position.
    const float expected[] = {13.8f, 69.0f, 96.5f, 124.1f, 151.7f, 179.3f, 206.9f, 234.5f};
    const int slots[] = {0, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(towers.size(), 8u);
    for (size_t i = 0; i < towers.size(); ++i) {
        EXPECT_NEAR(towers[i].S, expected[i], 0.05f) << i;
        EXPECT_EQ(towers[i].Slot, slots[i]) << i;
    }
}

TEST(DogTrackBuilderTest, NothingBesideTheTrackStandsInTheStandZone) {
    const Stadium s = Build();
    for (const char* name : {"Hoarding wall", "Floodlight towers", "Skyline and trees"}) {
        const auto* mesh = MeshNamed(s.info, name);
        ASSERT_NE(mesh, nullptr) << name;
        // Sample the mesh: nothing within 17 of the stand's centre along the lap, beside the
        // home straight (the city's far ring stands well outside that strip).
        int inside = 0;
        // Seven shares no factor with six, so on quads of six vertices the samples move through
        // all the corners instead of hitting the same one each time.
        for (size_t i = 0; i < mesh->Vertices().size(); i += 7) {
            const Vector3 v = mesh->Vertices()[i];
            Vector3 c, f;
            s.path.Centerline(DogTrackBuilder::StandCentreS(s.path), c, f);
            const Vector3 d = v - c;
            // Splits the offset from the stand's centre into a distance along the track and a
            // distance to its right. The strip under test reaches 16 either way along the lap and
            // 60 to the right.
            const float along = Vector3::Dot(d, f), across = Vector3::Dot(d, TrackPath::Right(f));
            if (std::fabs(along) < 16 && across > 0 && across < 60) ++inside;
        }
        EXPECT_EQ(inside, 0) << name;
    }
}

// The number of city towers is the same at each level. Only the nearer houses and the trees are
// bound by the candidate count, which grows from 15 at low to 30 at high.
TEST(DogTrackBuilderTest, TheCityHasFortySixTowersAndThinsWithQuality) {
    struct Case {
        PresentationLevel level;
        int candidates;
    };
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    for (const Case c : {Case{PresentationLevel::Low, 15}, Case{PresentationLevel::Medium, 22},
                         Case{PresentationLevel::High, 30}}) {
        PresentationQuality::Override(c.level);
        auto& root = Kit::SceneObject::Create("Root");
        CurvedTrackInfo info;
        DogTrackBuilder::LampSet lamps(nullptr);
        const auto counts =
            DogTrackBuilder::BuildSurroundings(path, nullptr, root.Transform(), info, 6.75f, lamps);
        EXPECT_FALSE(counts.Facades);
        EXPECT_EQ(counts.Towers, 46);
        EXPECT_GT(counts.Near, 0);
        EXPECT_LE(counts.Near, c.candidates);
        EXPECT_LT(counts.Near, c.candidates) << "some houses fall in the stand zone";
        EXPECT_LE(counts.Trees, c.candidates);
        // The lamp set is not flushed here, so whatever it gathered adds no mesh and the city's
        // own mesh is the only one in the info.
        ASSERT_EQ(info.Meshes.size(), 1u);
        EXPECT_EQ(info.Meshes[0]->Name(), "Skyline and trees");
        Kit::SceneObject::DestroyImmediate(root);
    }
}

TEST(DogTrackBuilderTest, TheSameQualityAlwaysGivesTheSameCity) {
    // Folds the raw bits of each vertex coordinate into one number. Each step builds on the one
    // before, so the order of the vertices counts as well as their values, and there is no
    // tolerance for small float differences. The unsigned product is meant to wrap.
    auto digest = [] {
        const Stadium s = Build(PresentationLevel::Medium);
        uint64_t h = 1469598103934665603ull;
        for (const auto& mesh : s.info.Meshes)
            for (const Vector3& v : mesh->Vertices())
                for (float f : {v.x, v.y, v.z}) {
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    h = (h ^ bits) * 1099511628211ull;
                }
        // The world goes before the next run, so the second build does not start beside the first
        // one.
        Kit::SceneObject::DestroyImmediate(*s.world);
        return h;
    };
    EXPECT_EQ(digest(), digest());
}

TEST(DogTrackBuilderTest, PackagedNightFacadesBuildTheTexturedCity) {
    TestSupport::TempDataFolder folder;
    const std::filesystem::path env = folder.Path() / "Environment";
    std::filesystem::create_directories(env);
    for (const auto& [resource, repeat] : DogTrackBuilder::Facades) {
        (void)repeat;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the overlay is set. A file stream does not create folders, which is why
        // the directory is made first.
        std::ofstream(folder.Path() / (std::string(resource) + ".json")) << R"({"model": "Lit"})";
    }
    Kit::Resources::SetOverlay(folder.Path());
    PresentationQuality::Override(PresentationLevel::Low);
    const TrackPath path = DogTrackBuilder::CreatePath(390);
    auto& root = Kit::SceneObject::Create("Root");
    CurvedTrackInfo info;
    DogTrackBuilder::LampSet lamps(nullptr);
    const auto counts =
        DogTrackBuilder::BuildSurroundings(path, nullptr, root.Transform(), info, 6.75f, lamps);
    // The overlay is lifted before the checks, because a failing ASSERT leaves the test at once
    // and would keep it on for later tests.
    Kit::Resources::SetOverlay(std::nullopt);
    EXPECT_TRUE(counts.Facades);
    EXPECT_EQ(counts.Towers, 46);
    EXPECT_LE(counts.Near, 11);
    EXPECT_LE(counts.Trees, 17);
    EXPECT_GT(counts.Trees, 0);
    std::vector<std::string> names;
    for (size_t i = 0; i < root.ChildCount(); ++i) names.push_back(root.Child(i).Name());
    ASSERT_GE(names.size(), 2u);
    // A search from position 0 backwards can match only at the start, so this is a prefix test.
    EXPECT_EQ(names[0].rfind("City ", 0), 0u);
    EXPECT_NE(std::find(names.begin(), names.end(), "City roofs"), names.end());
    // The textured city asks for no lamp builder at all, unlike the plain one with its separate
    // window meshes.
    EXPECT_EQ(lamps.Count(), 0);
}

}  // namespace

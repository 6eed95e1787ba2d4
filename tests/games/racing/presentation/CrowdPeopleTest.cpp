/*
 * Checks the people of the crowd from pose to placement. HumanBuilder makes procedural bodies from
 * a PersonLook and a pose; CrowdPlanner decides who sits or stands where, repeatably for a given
 * seed; BakedPersonBuilder prefers a body from a BakedCrowdLibrary and falls back to the
 * procedural one when none fits. Someone and Person supply a known look and its mesh, and the
 * colour tests find body parts by looking for the palette coordinates of that look among the
 * mesh's uvs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "CrowdFixtures.h"
#include "games/racing/presentation/BakedCrowdLibrary.h"
#include "games/racing/presentation/BakedPersonBuilder.h"
#include "games/racing/presentation/CrowdPlanner.h"
#include "games/racing/presentation/HumanBuilder.h"
#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/GrandstandLayout.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

// The palette indices are fixed because other tests search for them: hair 2 and accessory 3 are
// the colours counted in the hair style test.
PersonLook Someone(HairStyle style, bool female = false) {
    PersonLook look;
    look.Female = female;
    look.Height = 1.8f;
    look.Build = 1.05f;
    look.Skin = 3, look.Hair = 2, look.Top = 5, look.Bottom = 1, look.Accessory = 3;
    look.Style = style;
    look.Seed = 12345;
    return look;
}

// The identity matrix keeps vertices in the person's own space, with the feet near y = 0 and the
// face towards +z. Jitter 0 gives the undisturbed pose.
ShapeMesh Person(const PersonLook& look, PoseKind pose, float jitter) {
    ShapeMesh mesh;
    HumanBuilder::AddPerson(mesh, look, pose, Kit::Matrix4x4::Identity(), jitter);
    return mesh;
}

TEST(HumanBuilderTest, PoseTableAndPoseChoice) {
    const auto cheer = HumanBuilder::Describe(PoseKind::SeatedCheer);
    EXPECT_EQ(cheer.Lean, -4);
    EXPECT_EQ(cheer.Right.Raise, 172);
    EXPECT_TRUE(HumanBuilder::Describe(PoseKind::StandingPhone).Phone);
    // A value outside the enum must still produce a usable description, so the table lookup has to
    // handle it rather than index past its end.
    const auto outside = HumanBuilder::Describe(static_cast<PoseKind>(42));
    EXPECT_EQ(outside.Left.Out, 10);
    EXPECT_EQ(outside.Lean, 2);

    struct Case {
        bool seated;
        int32_t v;
        PoseKind idle, cheer;
    };
    // The same number v selects both poses, so a person's idle and cheer are tied together. Seated
    // with v = 15 claps in both, while standing with v = 5 claps when idle and waves when
    // cheering.
    for (const Case& c : {Case{true, 5, PoseKind::SeatedPhone, PoseKind::SeatedCheer},
                          Case{true, 6, PoseKind::SeatedTalking, PoseKind::SeatedClap},
                          Case{true, 11, PoseKind::SeatedRelaxed, PoseKind::SeatedCheer},
                          Case{true, 12, PoseKind::SeatedLeanForward, PoseKind::SeatedClap},
                          Case{true, 15, PoseKind::SeatedClap, PoseKind::SeatedClap},
                          Case{false, 4, PoseKind::StandingPhone, PoseKind::StandingClap},
                          Case{false, 5, PoseKind::StandingClap, PoseKind::StandingWave},
                          Case{false, 3, PoseKind::StandingIdle, PoseKind::StandingCheer}}) {
        EXPECT_EQ(HumanBuilder::IdlePose(c.seated, c.v), c.idle) << c.v;
        EXPECT_EQ(HumanBuilder::CheerPose(c.seated, c.v), c.cheer) << c.v;
    }
}

TEST(HumanBuilderTest, JitterMovesLimbsButNeverColoursOrShapes) {
    for (PoseKind pose : {PoseKind::SeatedRelaxed, PoseKind::StandingCheer}) {
        const PersonLook look = Someone(HairStyle::Long, true);
        const ShapeMesh plain = Person(look, pose, 0), varied = Person(look, pose, 1);
        // Only positions may differ between jitter 0 and jitter 1. Equal counts and identical uvs
        // show that no part was added, dropped or recoloured.
        EXPECT_EQ(plain.VertexCount(), varied.VertexCount());
        EXPECT_EQ(plain.uvs, varied.uvs);
        EXPECT_NE(plain.vertices, varied.vertices);
        // The same person again is the same mesh.
        EXPECT_EQ(Person(look, pose, 1).vertices, varied.vertices);
    }
}

TEST(HumanBuilderTest, ASpectatorStandsOnTheFloorAtAboutHisHeight) {
    const ShapeMesh standing = Person(Someone(HairStyle::Short), PoseKind::StandingIdle, 0);
    // The limits start far outside any body, so the first vertex replaces both.
    float low = 1e9f, high = -1e9f;
    for (const Vector3& v : standing.vertices) low = std::min(low, v.y), high = std::max(high, v.y);
    EXPECT_NEAR(low, 0, 0.06f);
    EXPECT_NEAR(high, 1.8f, 0.12f);
    // A short-haired person is a few hundred vertices.
    EXPECT_GT(standing.VertexCount(), 300);
    EXPECT_LT(standing.VertexCount(), 420);
    // Faces the same way as the person: the nose is in front of the head.
    float front = -1e9f;
    for (const Vector3& v : standing.vertices) front = std::max(front, v.z);
    EXPECT_GT(front, 0.1f);
}

TEST(HumanBuilderTest, PhonePeopleHoldThePhoneInTheRightHandOnly) {
    // Accessory 3 keeps the phone's colour (accessory 0) apart from shoes and headwear.
    const PersonLook look = Someone(HairStyle::Short);
    const Kit::Vector2 phone = CrowdPalette::Uv(PaletteRow::Accessory, 0);
    for (PoseKind pose : {PoseKind::SeatedPhone, PoseKind::StandingPhone, PoseKind::SeatedRelaxed}) {
        const ShapeMesh mesh = Person(look, pose, 0.5f);
        int phoneVertices = 0;
        for (int i = 0; i < mesh.VertexCount(); ++i)
            if (mesh.uvs[i] == phone) {
                ++phoneVertices;
                EXPECT_GT(mesh.vertices[i].x, 0) << "phone on the left";
            }
        // The relaxed pose is the counter-check: it must give 0, which shows that nothing else on
        // this person uses the phone's colour and that the 24 found in the phone poses belong to
        // the phone.
        EXPECT_EQ(phoneVertices, HumanBuilder::Describe(pose).Phone ? 24 : 0);
    }
}

TEST(HumanBuilderTest, HairStylesUseTheirColours) {
    const Kit::Vector2 hair = CrowdPalette::Uv(PaletteRow::Hair, 2);
    const Kit::Vector2 accessory = CrowdPalette::Uv(PaletteRow::Accessory, 3);
    auto count = [](const ShapeMesh& m, Kit::Vector2 uv) {
        return std::count(m.uvs.begin(), m.uvs.end(), uv);
    };
    EXPECT_EQ(count(Person(Someone(HairStyle::Bald), PoseKind::StandingIdle, 0), hair), 0);
    EXPECT_EQ(count(Person(Someone(HairStyle::Short), PoseKind::StandingIdle, 0), hair), 24);
    // Headwear takes the accessory colour, not the hair colour. Cap and hat share the first 24
    // vertices and differ in the second term, for totals of 48 and 45.
    EXPECT_EQ(count(Person(Someone(HairStyle::Cap), PoseKind::StandingIdle, 0), accessory), 24 + 24);
    EXPECT_EQ(count(Person(Someone(HairStyle::Hat), PoseKind::StandingIdle, 0), accessory), 24 + 21);
}

TEST(CrowdPlannerTest, TheStandsCrowdIsTheSameOnEveryRun) {
    const auto people =
        CrowdPlanner::Plan(20261001, CrowdPlanner::SeatedOccupancy, CrowdPlanner::TerraceOccupancy);
    // Planning twice within one run catches state carried over between calls; the pinned number
    // below catches changes between builds.
    EXPECT_EQ(Testing::DigestOf(people),
              Testing::DigestOf(CrowdPlanner::Plan(20261001, CrowdPlanner::SeatedOccupancy,
                                                   CrowdPlanner::TerraceOccupancy)));
    // The digest covers each person's look, pose and place down to the float bits. Even one extra
    // random draw in the planner shifts the people after it, so a deliberate change needs a new
    // digest and possibly a new head count.
    EXPECT_EQ(Testing::DigestOf(people), 9229327826035970954u) << "the pinned crowd changed";
    EXPECT_EQ(people.size(), 236u);
    EXPECT_NE(Testing::DigestOf(people),
              Testing::DigestOf(
                  CrowdPlanner::Plan(7, CrowdPlanner::SeatedOccupancy, CrowdPlanner::TerraceOccupancy)));
}

TEST(CrowdPlannerTest, PlacesFollowTheStand) {
    const auto people = CrowdPlanner::Plan(20261001, 1, 1);
    int lastTier = 0;
    for (const PersonPlacement& p : people) {
        // Equal tiers may follow each other but the tier may never drop, so the people of one tier
        // form one unbroken run in the list.
        EXPECT_GE(p.Tier, lastTier) << "planned tier by tier";
        lastTier = p.Tier;
        EXPECT_EQ(p.Seated, !GrandstandLayout::IsTerrace(p.Tier));
        EXPECT_EQ(PersonLook::IsSeatedPose(p.Idle), p.Seated);
        EXPECT_EQ(PersonLook::IsSeatedPose(p.Cheer), p.Seated);
        EXPECT_EQ(p.Block, CrowdPlanner::BlockOf(p.Along));
        // The range is centred on -86.4 and reaches 12.01 degrees to either side, so people face
        // roughly the same way without being aligned.
        EXPECT_GE(p.Yaw, -98.41f);
        EXPECT_LE(p.Yaw, -74.39f);
        // Rows are one unit deep and this is the middle of the row: tier 2 lies at FrontX() + 2.5.
        const float rowX = static_cast<float>(p.Tier) + 0.5f + GrandstandLayout::FrontX();
        if (p.Seated) {
            // Seats are exact, 0.33 behind the middle of the row and 0.44 above its floor, so the
            // comparison needs no tolerance.
            EXPECT_EQ(p.LocalOrigin,
                      (Vector3{rowX + 0.33f, GrandstandLayout::FloorHeight(p.Tier) + 0.44f, p.Along}));
        } else {
            // People on the terraces are scattered around their place instead, by up to 0.125 in
            // depth and 0.1 along the row, but their feet stay exactly on the floor.
            EXPECT_LE(std::fabs(p.LocalOrigin.x - rowX), 0.125f);
            EXPECT_LE(std::fabs(p.LocalOrigin.z - p.Along), 0.1f);
            EXPECT_EQ(p.LocalOrigin.y, GrandstandLayout::FloorHeight(p.Tier));
        }
    }
    EXPECT_LE(people.size(), 376u);
    // Full occupancy still leaves the ends of the stand thinner than its middle.
    EXPECT_GT(people.size(), 300u);
}

TEST(CrowdPlannerTest, EmptyOccupancyStillFillsAboutOnePlaceInTwenty) {
    // Occupancy 0 does not empty the stand. A few places are still taken, so code that uses the
    // plan must not read 0 as nobody.
    const auto people = CrowdPlanner::Plan(20261001, 0, 0);
    EXPECT_GT(people.size(), 5u);
    EXPECT_LT(people.size(), 40u);
}

TEST(CrowdPlannerTest, BlocksAlongTheStand) {
    // The values sit close to both sides of each border: between -8.2 and -8, between 0.6 and 0.8,
    // and between 9.5 and 9.6. Positions far beyond the stand, -40 and 40, are held to the first
    // and last block instead of giving an index outside 0 to 3.
    for (auto [along, block] : std::initializer_list<std::pair<float, int32_t>>{{-17, 0},
                                                                                {-40, 0},
                                                                                {-8.2f, 0},
                                                                                {-8, 1},
                                                                                {0.6f, 1},
                                                                                {0.8f, 2},
                                                                                {9.5f, 2},
                                                                                {9.6f, 3},
                                                                                {16.9f, 3},
                                                                                {40, 3}})
        EXPECT_EQ(CrowdPlanner::BlockOf(along), block) << along;
}

TEST(CrowdPlannerTest, RandomPeopleKeepToTheirWardrobe) {
    SeededRandom r(99);
    std::set<HairStyle> womenStyles, menStyles;
    // The fixed seed makes the draws repeatable, and 2000 of them are enough for the rarer styles
    // to turn up, which the exact set comparisons after the loop rely on.
    for (int i = 0; i < 2000; ++i) {
        const PersonLook p = CrowdPlanner::RandomPerson(r);
        (p.Female ? womenStyles : menStyles).insert(p.Style);
        if (p.Female) {
            EXPECT_FALSE(p.Shorts);
            EXPECT_GE(p.Height, 1.55f);
            EXPECT_LE(p.Height, 1.75f);
        } else {
            EXPECT_GE(p.Height, 1.66f);
            EXPECT_LE(p.Height, 1.92f);
        }
        EXPECT_GE(p.Build, 0.9f);
        EXPECT_LE(p.Build, 1.2f);
        EXPECT_GE(p.Skin, 0);
        EXPECT_LE(p.Skin, 7);
        EXPECT_GE(p.Hair, 0);
        EXPECT_LE(p.Hair, 9);
        EXPECT_LT(p.Top, CrowdPalette::Count(PaletteRow::Top));
        EXPECT_GE(p.Seed, 0);
        if (p.Female) {
            EXPECT_NE(BakedPersonBuilder::AttachmentStyle(p), std::optional<std::string>("Beard"));
        }
    }
    // Equality works in both directions: each listed style must occur and no other may. Women are
    // never bald or in a cap, and men never wear a bun.
    EXPECT_EQ(womenStyles,
              (std::set<HairStyle>{HairStyle::Long, HairStyle::Bun, HairStyle::Short, HairStyle::Hat}));
    EXPECT_EQ(menStyles, (std::set<HairStyle>{HairStyle::Short, HairStyle::Bald, HairStyle::Cap,
                                              HairStyle::Hat, HairStyle::Long}));
}

// A library of one body: a woman seated relaxed at the finest level, a single triangle painted
// as skin, top and the accessory region.
std::shared_ptr<BakedCrowdLibrary> OneBodyLibrary(PoseKind pose = PoseKind::SeatedRelaxed) {
    auto mesh = Kit::Gfx::Mesh::Create("body");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    // The red channel carries the body region as code / 255, so the three vertices have codes 0, 2
    // and 9. The last is beyond the highest region, 7, on purpose.
    mesh->SetColors({{0, 0, 0, 1}, {2 / 255.0f, 0, 0, 1}, {9 / 255.0f, 0, 0, 1}});
    mesh->SetTriangles({0, 2, 1});
    auto library = std::make_shared<BakedCrowdLibrary>();
    library->bodies.push_back({true, 0, pose, mesh});
    return library;
}

TEST(BakedPersonBuilderTest, BakedBodiesFallBackToTheFinestLevelThenToProceduralPeople) {
    auto library = OneBodyLibrary();
    const PersonLook woman = Someone(HairStyle::Long, true);
    // Level 1 is requested but the library only holds level 0. Getting three vertices back proves
    // that the baked triangle was used, since a procedural person has hundreds.
    ShapeMesh lodOne;
    BakedPersonBuilder::AddPerson(library.get(), lodOne, woman, PoseKind::SeatedRelaxed,
                                  Kit::Matrix4x4::Identity(), 0, 1);
    EXPECT_EQ(lodOne.VertexCount(), 3);
    // Height 1.8 against the modelled 1.77; build 1.05 gives width 0.91.
    EXPECT_NEAR(lodOne.vertices[1].x, 1.8f / 1.77f * 0.91f, 1e-5f);
    // Height alone scales y, to about 1.017, while x is also multiplied by the width factor and
    // comes to about 0.925.
    EXPECT_NEAR(lodOne.vertices[2].y, 1.8f / 1.77f, 1e-5f);
    const auto regions = BakedPersonBuilder::RegionUvs(woman);
    EXPECT_EQ(lodOne.uvs[0], regions[0]);
    EXPECT_EQ(lodOne.uvs[1], regions[2]);
    EXPECT_EQ(lodOne.uvs[2], regions[7]) << "codes above 7 count as accessory";

    // No body exists for this pose at any level, so the result must have the vertex count of the
    // procedural person.
    ShapeMesh otherPose;
    BakedPersonBuilder::AddPerson(library.get(), otherPose, woman, PoseKind::SeatedPhone,
                                  Kit::Matrix4x4::Identity(), 0, 0);
    EXPECT_EQ(otherPose.VertexCount(), Person(woman, PoseKind::SeatedPhone, 0).VertexCount());

    // Jitter above a half swaps to the alternate idle body.
    auto talking = OneBodyLibrary(PoseKind::SeatedTalking);
    // The library holds only the talking body while the relaxed pose is requested, so three
    // vertices can come only from the swap to the alternate.
    ShapeMesh alternate;
    BakedPersonBuilder::AddPerson(talking.get(), alternate, woman, PoseKind::SeatedRelaxed,
                                  Kit::Matrix4x4::Identity(), 1, 0);
    EXPECT_EQ(alternate.VertexCount(), 3);
}

TEST(BakedPersonBuilderTest, RegionColoursAttachmentsAndAlternates) {
    PersonLook look = Someone(HairStyle::Short);
    look.ShortSleeves = true;
    const auto uvs = BakedPersonBuilder::RegionUvs(look);
    EXPECT_EQ(uvs[5], uvs[0]) << "short sleeves show skin";
    EXPECT_EQ(uvs[6], uvs[3]) << "trousers cover the calves";
    // The look carries accessory 3, yet region 4 is painted with accessory entry 1.
    EXPECT_EQ(uvs[4], CrowdPalette::Uv(PaletteRow::Accessory, 1));

    struct Case {
        HairStyle style;
        bool female;
        int32_t seed;
        std::optional<std::string> attachment;
    };
    // Attachments depend on style, sex and seed together. A bald man has a beard with seed 10 but
    // nothing with seed 11, and a bald woman has nothing with seed 10. Short hair is buzzed for a
    // man with seed 9 but not for a woman with the same seed, and a man given a bun gets short
    // hair.
    for (const Case& c :
         {Case{HairStyle::Bald, false, 10, "Beard"}, Case{HairStyle::Bald, false, 11, std::nullopt},
          Case{HairStyle::Bald, true, 10, std::nullopt}, Case{HairStyle::Short, false, 9, "Buzzed"},
          Case{HairStyle::Short, true, 9, "Short"}, Case{HairStyle::Bun, false, 1, "Short"},
          Case{HairStyle::Bun, true, 1, "Bun"}, Case{HairStyle::Hat, true, 1, "Hat"}}) {
        PersonLook p = Someone(c.style, c.female);
        p.Seed = c.seed;
        EXPECT_EQ(BakedPersonBuilder::AttachmentStyle(p), c.attachment);
    }
    // Indexed by the numeric value of the pose, so reordering the enum means reordering this
    // table. Each pose appears once, so no two poses share an alternate.
    const PoseKind alternates[] = {
        PoseKind::SeatedTalking, PoseKind::SeatedPhone,  PoseKind::SeatedLeanForward, PoseKind::SeatedRelaxed,
        PoseKind::SeatedCheer,   PoseKind::SeatedClap,   PoseKind::StandingPhone,     PoseKind::StandingIdle,
        PoseKind::StandingCheer, PoseKind::StandingClap, PoseKind::StandingWave};
    for (int32_t pose = 0; pose <= 10; ++pose)
        EXPECT_EQ(BakedPersonBuilder::AlternateIdle(static_cast<PoseKind>(pose)), alternates[pose]);
}

TEST(BakedPersonBuilderTest, WithoutAPackagedLibraryEveryoneIsProcedural) {
    // The rest of the test depends on this: with no current library, the overload that takes no
    // library argument has nothing baked to draw from.
    EXPECT_FALSE(BakedPersonBuilder::Available());
    EXPECT_EQ(BakedCrowdLibrary::Current(), nullptr);
    ShapeMesh mesh;
    BakedPersonBuilder::AddPerson(mesh, Someone(HairStyle::Cap), PoseKind::StandingWave,
                                  Kit::Matrix4x4::Identity(), 0.4f, 0);
    // Compares the positions themselves and not just their number, so the pose and the jitter of
    // 0.4 must reach the procedural builder unchanged.
    EXPECT_EQ(mesh.vertices, Person(Someone(HairStyle::Cap), PoseKind::StandingWave, 0.4f).vertices);
}

}  // namespace

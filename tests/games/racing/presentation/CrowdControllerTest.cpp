/*
 * Builds a crowd in a small scene and checks how it is grouped and how it reacts as a race goes
 * on. Each test makes its own CrowdScene, whose construction also creates the controller; the
 * reaction tests then hand over a CrowdReactionPlan and step it with Tick(race time, frame
 * length). Race time selects the target excitement from the plan, frame length limits how far the
 * excitement may move towards it, and each group compares the result with its own threshold to
 * decide whether it shows its cheer mesh.
 */
#include <gtest/gtest.h>

#include <set>

#include "CrowdFixtures.h"
#include "games/racing/presentation/CrowdController.h"
#include "games/racing/presentation/CrowdPlanner.h"
#include "games/racing/venue/PresentationQuality.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

struct CrowdScene {
    // Members are initialised in declaration order, and crowd is created from both stand and
    // world, so it has to stay the last of the three.
    Kit::SceneObject& world = Kit::SceneObject::Create("RaceWorld");
    GrandstandLayout stand{{-40, 0, 10}, Kit::Quaternion::Euler(0, 90, 0)};
    CrowdController& crowd = CrowdController::Create(stand, nullptr, world.Transform());
};

TEST(CrowdControllerTest, TheCrowdIsBuiltInAtMostTwelveGroupsOfThreeMeshes) {
    CrowdScene scene;
    CrowdController& crowd = scene.crowd;
    EXPECT_EQ(crowd.Owner().Name(), "Crowd");
    EXPECT_EQ(crowd.People(), CrowdPlanner::Plan(20261001, 0.72f, 0.85f));
    EXPECT_EQ(crowd.PeopleCount(), crowd.SeatedPeople() + crowd.StandingPeople());
    EXPECT_LE(crowd.GroupCount(), 12);
    EXPECT_GE(crowd.GroupCount(), 8);
    int32_t people = 0, idleVertices = 0;
    std::set<const Kit::Gfx::Mesh*> meshes;
    bool sawStanding = false;
    for (int32_t i = 0; i < crowd.GroupCount(); ++i) {
        const auto& g = crowd.Groups()[static_cast<size_t>(i)];
        people += g.People;
        idleVertices += g.IdleA->VertexCount();
        EXPECT_EQ(g.Transform->Owner().Name(),
                  (g.Standing ? "Standing group " : "Seated group ") + std::to_string(i));
        // Seated groups first, terraces after them.
        if (g.Standing) sawStanding = true;
        EXPECT_TRUE(g.Standing || !sawStanding);
        EXPECT_EQ(g.IdleA->Name(), "Crowd idle A");
        EXPECT_EQ(g.Cheer->Name(), "Crowd cheer");
        EXPECT_EQ(g.IdleA->VertexCount(), g.IdleB->VertexCount());
        EXPECT_FLOAT_EQ(g.Period, 2.6f + 0.9f * static_cast<float>(i % 4));
        // The remainders 4 and 6 spread the groups out: periods run through 2.6, 3.5, 4.4 and 5.3,
        // thresholds from 0.12 to 0.62 in steps of 0.1, so group 7 has period 5.3 and threshold
        // 0.22.
        EXPECT_FLOAT_EQ(g.Threshold, 0.12f + 0.1f * static_cast<float>(i % 6));
        EXPECT_EQ(g.Rest, scene.stand.Origin());
        EXPECT_FALSE(g.Filter->CastShadows());
        for (const auto& m : {g.IdleA, g.IdleB, g.Cheer}) meshes.insert(m.get());
    }
    EXPECT_EQ(people, crowd.PeopleCount());
    EXPECT_EQ(idleVertices, crowd.VertexCountOfIdleFrame());
    // The set holds addresses, so a mesh shared between two groups, or used for two poses of one
    // group, would make it smaller than three per group.
    EXPECT_EQ(meshes.size(), 3u * static_cast<size_t>(crowd.GroupCount()));
    EXPECT_EQ(crowd.Meshes().size(), meshes.size());
    // A person sits where the stand puts the seat: the seat pan is inside the group's idle mesh.
    const auto& first = crowd.People().front();
    const Vector3 seat = scene.stand.ToWorld(first.LocalOrigin);
    // The group rests at the stand's origin and its mesh is built in the stand's local space, so
    // the bounds are tested with the local seat position.
    const auto& bounds = crowd.Groups()[0].IdleA->GetBounds();
    EXPECT_TRUE(bounds.Contains(first.LocalOrigin)) << seat.x;
}

TEST(CrowdControllerTest, LowQualityPlansAThinnerCrowd) {
    // This has to come before the scene, because constructing CrowdScene already plans the crowd.
    // Low quality multiplies both occupancies by 0.4, giving 0.288 and 0.34.
    PresentationQuality::Override(PresentationLevel::Low);
    CrowdScene scene;
    EXPECT_EQ(scene.crowd.People(), CrowdPlanner::Plan(20261001, 0.4f * 0.72f, 0.4f * 0.85f));
    EXPECT_LT(scene.crowd.PeopleCount(), 150);
}

TEST(CrowdControllerTest, ExcitementFollowsThePlanAtABoundedRate) {
    CrowdScene scene;
    CrowdController& crowd = scene.crowd;
    crowd.Tick(40.5, 0.1f);
    EXPECT_EQ(crowd.Excitement(), 0) << "no plan, no excitement";
    crowd.SetPlan(CrowdReactionPlan::Build(Testing::ResultWith({40, 45})));
    // The finish at full intensity: 0.4 s of frames from 0 to 1.
    for (int i = 0; i < 3; ++i) crowd.Tick(40.5, 0.1f);
    // Excitement moves by at most 2.5 a second: three frames of 0.1 s give 0.75, a frame of length
    // 0 changes nothing, and the fourth frame lands on 1.
    EXPECT_NEAR(crowd.Excitement(), 0.75f, 1e-5f);
    crowd.Tick(40.5, 0);
    EXPECT_NEAR(crowd.Excitement(), 0.75f, 1e-5f);
    crowd.Tick(40.5, 0.1f);
    EXPECT_EQ(crowd.Excitement(), 1);
    // Full excitement is above the highest threshold, 0.62, so no group is left idle.
    EXPECT_EQ(crowd.CheeringGroups(), crowd.GroupCount());
    // Before the race (negative time) it sinks back even with a plan.
    crowd.Tick(-1, 0.2f);
    // Falling uses the same rate as rising: 1 - 0.2 × 2.5 = 0.5.
    EXPECT_NEAR(crowd.Excitement(), 0.5f, 1e-5f);
    // At time 0 the start has only begun: the target is still 0.
    crowd.Tick(0, 1);
    EXPECT_EQ(crowd.Excitement(), 0);
}

TEST(CrowdControllerTest, GroupsSwapTheirOwnMeshesAndBobWithExcitement) {
    CrowdScene scene;
    CrowdController& crowd = scene.crowd;
    // A copy taken before the first tick, so the comparison at the end would notice a mesh that
    // was replaced while playing.
    const auto before = crowd.Meshes();
    crowd.SetPlan(CrowdReactionPlan::Build(Testing::ResultWith({40, 45})));
    // Excitement just above 0.12 (the RaceStart reaction rising): only groups with the lowest
    // threshold (index 0 and 6) cheer, unless a burst is due.
    std::set<std::string> shown;
    for (int frame = 0; frame < 600; ++frame) {
        // For the first 300 frames, 15 s in all, race time stays before the start and excitement
        // stays 0, which leaves time for the idle meshes to alternate. After that the finish is
        // held at full strength, and excitement climbs to 1 within eight frames.
        crowd.Tick(frame < 300 ? -1 : 40.5, 0.05f);
        for (const auto& g : crowd.Groups()) {
            const auto& mesh = g.Filter->GetMesh();
            EXPECT_TRUE(mesh == g.IdleA || mesh == g.IdleB || mesh == g.Cheer);
            shown.insert(mesh->Name());
            EXPECT_GE(g.Transform->Position().y, g.Rest.y);
            EXPECT_LE(g.Transform->Position().y, g.Rest.y + 0.07f * 1.3f + 0.006f + 1e-4f);
        }
    }
    EXPECT_EQ(shown, (std::set<std::string>{"Crowd idle A", "Crowd idle B", "Crowd cheer"}));
    EXPECT_EQ(crowd.Meshes(), before) << "never rebuilt";
}

TEST(CrowdControllerTest, TheLowestThresholdCheersFirst) {
    CrowdScene scene;
    CrowdController& crowd = scene.crowd;
    crowd.SetPlan(CrowdReactionPlan::Build(Testing::ResultWith({40, 45})));
    // Excitement 0.15 (RaceStart rising at u = 0.0357: 6u × 0.7 = 0.15).
    crowd.Tick(0.1071, 0.06f);
    // The frame length allows exactly as much as the plan asks for, 0.06 × 2.5 = 0.15. That lies
    // between the two lowest thresholds, 0.12 and 0.22.
    ASSERT_NEAR(crowd.Excitement(), 0.15f, 1e-3f);
    for (int32_t i = 0; i < crowd.GroupCount(); ++i) {
        const auto& g = crowd.Groups()[static_cast<size_t>(i)];
        // A group can also cheer below its threshold when this wave peaks. The formula is repeated
        // here with the 0.06 s ticked so far, so that such groups are expected rather than
        // reported as errors.
        const bool burst = std::sin(0.17f * 0.06f + 2.3f * g.Phase) > 0.95f;
        EXPECT_EQ(g.Filter->GetMesh() == g.Cheer, burst || i % 6 == 0) << i;
    }
}

}  // namespace

/*
 * Checks how hoof dust is metered and spawned. The first two tests call HoofDustModel directly:
 * speed gives a rate in puffs per second, and Count turns rate and frame time into whole puffs,
 * leaving the remainder with the caller. The other tests go through HoofDust::Emit, which keeps a
 * remainder for each runner, and read the particle system without running a frame, so they see
 * puffs just as they were born.
 */
#include <gtest/gtest.h>

#include "games/racing/presentation/HoofDust.h"
#include "games/racing/venue/ProceduralTextures.h"
#include "kit/core/SceneObject.h"

namespace {

using namespace Games::HorseRacing;
using Kit::Vector3;

TEST(HoofDustTest, RateFollowsSpeedAndHalvesWhenPullingUp) {
    // From 4 to 18 the rate climbs in a straight line to 28: at 11 it is 28 * 7 / 14 = 14. Above
    // 18 it stays at 28, and pulling up halves the result.
    struct Case {
        float speed;
        bool pullingUp;
        float rate;
    } cases[] = {{3.9f, false, 0}, {4, false, 0},  {11, false, 14}, {18, false, 28},
                 {30, false, 28},  {18, true, 14}, {3.9f, true, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(HoofDustModel::Rate(c.speed, c.pullingUp), c.rate) << c.speed;
}

TEST(HoofDustTest, FractionsCarryOverFromFrameToFrame) {
    float carry = 0;
    int perFrame[4];
    for (int& n : perFrame) n = HoofDustModel::Count(28, 1 / 60.0f, carry);
    // 0.467 a frame: owed 0.47, 0.93, 1.4 (one out, 0.4 kept), 0.87.
    EXPECT_EQ(perFrame[0], 0);
    EXPECT_EQ(perFrame[1], 0);
    EXPECT_EQ(perFrame[2], 1);
    EXPECT_EQ(perFrame[3], 0);
    EXPECT_NEAR(carry, 0.8667f, 1e-4f);
    int total = perFrame[0] + perFrame[1] + perFrame[2] + perFrame[3];
    for (int frame = 4; frame < 60; ++frame) total += HoofDustModel::Count(28, 1 / 60.0f, carry);
    // After one second the puffs let out plus the remainder must equal the rate, so rounding loses
    // nothing.
    EXPECT_NEAR(total + carry, 28, 1e-3f);
    EXPECT_GE(carry, 0);
    EXPECT_LT(carry, 1);
}

struct Dust {
    // Members are initialised from top to bottom, so root has to stand before dust. The 3 makes 0
    // to 2 the valid runner indices.
    Kit::SceneObject& root = Kit::SceneObject::Create("RaceWorld");
    HoofDust& dust = HoofDust::Create(root, nullptr, 3);
};

TEST(HoofDustTest, IsOneCappedSystemWithItsOwnMaterial) {
    Dust d;
    EXPECT_EQ(d.dust.Owner().Name(), "Hoof dust");
    ASSERT_NE(d.dust.Particles(), nullptr);
    EXPECT_EQ(d.dust.Particles()->MaxParticles(), 1200);
    EXPECT_EQ(d.dust.Particles()->Gravity().y, 9.81f * 0.02f);
    ASSERT_NE(d.dust.Material(), nullptr);
    EXPECT_EQ(d.dust.Material()->Name(), "HoofDust (runtime)");
    EXPECT_NE(d.dust.Material(), RaceVisualTheme::Default().dustMaterial);
    EXPECT_EQ(d.dust.Material()->BaseMap(), ProceduralTextures::SoftCircle());
    EXPECT_EQ(d.dust.AliveParticles(), 0);

    // A whole burst at once: the system holds at most 1,200.
    d.dust.Emit(0, {0, 0, 0}, {0, 0, 1}, 18, false, 100);
    // 28 a second for 100 s: the total also counts puffs beyond the cap.
    EXPECT_EQ(d.dust.EmittedTotal(), 2800);
    EXPECT_EQ(d.dust.AliveParticles(), 1200);
}

TEST(HoofDustTest, PuffsRiseBehindTheRunner) {
    Dust d;
    const Vector3 at{10, 0, 5};
    d.dust.Emit(1, at, {1, 0, 0}, 18, false, 1);
    ASSERT_EQ(d.dust.AliveParticles(), 28);
    // The runner heads along +x, so behind is negative x and sideways is z.
    for (const auto& p : d.dust.Particles()->Particles()) {
        const Vector3 offset = p.position - at;
        EXPECT_GE(-offset.x, 0.9f);  // 0.9 to 1.4 behind
        EXPECT_LE(-offset.x, 1.4f);
        EXPECT_LE(std::fabs(offset.z), 0.35f);  // within 0.35 to either side
        EXPECT_FLOAT_EQ(offset.y, 0.12f);
        EXPECT_GE(p.velocity.y, 0.3f);
        EXPECT_NEAR(p.velocity.x, 0.35f - 1.8f, 1e-5f);  // drift minus a tenth of the speed
        EXPECT_GE(p.size, 0.3f);
        EXPECT_LT(p.size, 0.8f);
        EXPECT_GE(p.lifetime, 0.6f);
        EXPECT_LT(p.lifetime, 1.4f);
        EXPECT_EQ(p.color, RaceVisualTheme::Default().dust);
    }
}

TEST(HoofDustTest, SlowStillAndUnknownRunnersRaiseNothing) {
    Dust d;
    d.dust.Emit(0, {}, {0, 0, 1}, 3.9f, false, 1);
    EXPECT_EQ(d.dust.Carry(0), 0);
    d.dust.Emit(1, {}, {0, 0, 1}, 18, false, 0.01f);
    const float owed = d.dust.Carry(1);
    EXPECT_NEAR(owed, 0.28f, 1e-6f);
    // A frame of zero length leaves the debt exactly as it was.
    d.dust.Emit(1, {}, {0, 0, 1}, 18, false, 0);
    EXPECT_EQ(d.dust.Carry(1), owed);
    // Both indices lie outside 0 to 2; either would add 28 puffs if it were accepted.
    d.dust.Emit(3, {}, {0, 0, 1}, 18, false, 1);
    d.dust.Emit(-1, {}, {0, 0, 1}, 18, false, 1);
    EXPECT_EQ(d.dust.EmittedTotal(), 0);
}

TEST(HoofDustTest, TheSameCallsGiveTheSamePuffs) {
    Dust a, b;
    // At 15 the rate is 22, halved to 11, so half a second owes 5.5 and lets out 5 puffs.
    for (HoofDust* dust : {&a.dust, &b.dust}) dust->Emit(2, {1, 0, 2}, {0, 0, 1}, 15, true, 0.5f);
    ASSERT_EQ(a.dust.AliveParticles(), b.dust.AliveParticles());
    // Without puffs the loop below would pass without comparing anything.
    ASSERT_GT(a.dust.AliveParticles(), 0);
    for (int i = 0; i < a.dust.AliveParticles(); ++i) {
        EXPECT_EQ(a.dust.Particles()->Particles()[i].position, b.dust.Particles()->Particles()[i].position);
        EXPECT_EQ(a.dust.Particles()->Particles()[i].lifetime, b.dust.Particles()->Particles()[i].lifetime);
    }
}

}  // namespace

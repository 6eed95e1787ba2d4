/*
 * Checks how a poker figure's hands follow timed keys and how its body is placed and leans. The
 * first tests call Sample directly with hand-written keys and times, so no scene or clock is
 * involved. The rest seat a figure through the fixture, step frames with the driver, call gestures
 * and read back keys, targets and times. Gesture times are absolute scaled time, so a test reads
 * the clock just before the gesture it measures.
 */
#include <gtest/gtest.h>

#include "games/poker/room/PokerFigures.h"
#include "games/poker/room/PokerPersonRig.h"
#include "kit/core/Random.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"

namespace {

using Games::Poker::PokerFigures;
using Games::Poker::PokerPersonRig;
using Kit::Vector3;
using Key = PokerPersonRig::Key;

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Sample moves from the current position, its third argument, 20 % of the way to a lone key: from
// 0.5 towards 1 gives 0.6. The key lasts until 0.25 s past its time, so 1.24 still approaches it
// while 1.25 removes it and returns the rest.
TEST(PokerPersonRigSampleTest, OneKeyIsApproachedForAQuarterSecondThenRest) {
    const Vector3 rest{0, 0, 0}, key{1, 0, 0};
    std::vector<Key> keys{{1.0f, key}};
    ExpectNear(PokerPersonRig::Sample(keys, rest, {0, 0, 0}, 1.1f), {0.2f, 0, 0});
    ExpectNear(PokerPersonRig::Sample(keys, rest, {0.5f, 0, 0}, 1.24f), {0.6f, 0, 0});
    EXPECT_EQ(keys.size(), 1u);
    ExpectNear(PokerPersonRig::Sample(keys, rest, {0.5f, 0, 0}, 1.25f), rest);
    EXPECT_TRUE(keys.empty());
    ExpectNear(PokerPersonRig::Sample(keys, rest, {0.5f, 0, 0}, 2), rest);
}

TEST(PokerPersonRigSampleTest, EqualTimesApproachTheFirstThenTheSecond) {
    std::vector<Key> keys{{1.0f, {1, 0, 0}}, {1.0f, {0, 0, 1}}};
    // Before the first of several keys the pull is 12 % a call, weaker than the 20 % for a lone
    // key.
    ExpectNear(PokerPersonRig::Sample(keys, {}, {0, 0, 0}, 0.5f), {0.12f, 0, 0});
    // At the shared time the first is dropped; the second is alone: 20 % a frame.
    ExpectNear(PokerPersonRig::Sample(keys, {}, {0, 0, 0}, 1.0f), {0, 0, 0.2f});
    EXPECT_EQ(keys.size(), 1u);
}

// Progress between two keys is eased by u * u * (3 - 2u), so a quarter of the time gives 0.0625 *
// 2.5 = 0.15625 of the way. The lift is 0.025 times the sine of pi times that eased progress,
// highest halfway.
TEST(PokerPersonRigSampleTest, BetweenKeysTheHandArcsOverTheLine) {
    std::vector<Key> keys{{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    ExpectNear(PokerPersonRig::Sample(keys, {}, {}, 0.5f), {0.5f, 0.025f, 0});
    ExpectNear(PokerPersonRig::Sample(keys, {}, {}, 0.25f),
               {0.15625f, 0.025f * std::sin(Kit::Mathf::PI * 0.15625f), 0});
}

class PokerPersonRigFigure : public testing::Test {
protected:
    // Fidget times and clap intervals vary, so a fixed seed keeps runs repeatable.
    void SetUp() override { Kit::Random::Seed(3); }
    PokerPersonRig& Seat(bool dealer, bool withHips = true) {
        auto& figure = withHips ? PokerFigures::Figure(dealer ? "dealer" : "navy", nullptr)
                                : Kit::SceneObject::Create("NoBones");
        // The bare object still gets an Animator, so what it lacks is the hips bone, not the
        // component.
        if (!withHips) figure.AddComponent<Kit::Anim::Animator>();
        auto& rig = figure.AddComponent<PokerPersonRig>();
        // The seat is set up before the caller steps the driver, so the rig's first frame already
        // sees it. The figure sits at negative z and faces the table's middle along positive z.
        rig.Facing = {0, 0, 1};
        rig.SeatPoint = {0, 0.58f, -1.3f};
        rig.TableEdge = {0, 0.835f, -0.745f};
        rig.TableMiddle = {0, 0.76f, 0};
        rig.Deck = {0.09f, 0.83f, 0.41f};
        rig.Dealer = dealer;
        return rig;
    }
    Kit::Testing::Driver driver;
};

TEST_F(PokerPersonRigFigure, IsPlacedOnItsSeatFromTheSecondFrameAndSettlesIntoALean) {
    auto& rig = Seat(false);
    driver.Step(1);
    EXPECT_FALSE(rig.Placed());
    driver.Step(1);
    ASSERT_TRUE(rig.Placed());
    driver.Step(1);
    ExpectNear(rig.Bone(Kit::Anim::HumanBone::Hips)->Position(), rig.SeatPoint, 1e-3f);
    driver.RunFor(2.5);
    EXPECT_GT(rig.Lean(), 0.15f);
    EXPECT_LE(rig.Lean(), 0.26f);
    // The hands rest on the table edge, right hand to the figure's right.
    ExpectNear(rig.RightAxis(), {1, 0, 0});
    EXPECT_NEAR(rig.RightTarget().x, 0.15f, 0.03f);
    EXPECT_NEAR(rig.LeftTarget().x, -0.15f, 0.03f);
}

TEST_F(PokerPersonRigFigure, WithoutHipsItIsNeverPlaced) {
    auto& rig = Seat(false, false);
    driver.Step(10);
    EXPECT_FALSE(rig.Placed());
}

TEST_F(PokerPersonRigFigure, GesturesKeyTheHandsAndMarkTheFigureBusy) {
    auto& rig = Seat(false);
    driver.Step(3);
    // BusyUntil is an absolute time, so the clock is read before Tap.
    const float now = static_cast<float>(Kit::Time::ScaledTime());
    rig.Tap(0);
    EXPECT_EQ(rig.RightKeys().size(), 5u);
    EXPECT_NEAR(rig.BusyUntil(), now + 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.LeanTo(), 0.6f);
    driver.RunFor(1);
    EXPECT_TRUE(rig.RightKeys().empty());

    // Without a cards provider: no peek, and the fold throws from the left rest.
    rig.Peek(0);
    EXPECT_TRUE(rig.LeftKeys().empty());
    rig.Fold(0);
    ASSERT_EQ(rig.LeftKeys().size(), 4u);
    // The second key lies 0.25 ahead of the left rest along Facing, which is positive z here.
    ExpectNear(rig.LeftKeys()[1].P, rig.RestLeft() + Vector3{0, 0, 0.25f});
    rig.Cheer(0.1f);
    EXPECT_EQ(rig.RightKeys().size(), 3u);
    EXPECT_FLOAT_EQ(rig.LeanTo(), -0.8f);
    rig.Bet({0, 0.76f, 0.6f}, 0);
    EXPECT_FLOAT_EQ(rig.LeanTo(), 1);
}

TEST_F(PokerPersonRigFigure, ReachIsLimitedAndKeptAboveTheEdge) {
    auto& rig = Seat(false);
    driver.Step(1);
    const Vector3 far = rig.Reach({0, 0.1f, 2}, 0.55f);
    // Reach is measured across the table from a point 0.05 behind the edge; height does not count
    // towards the limit.
    const Vector3 base = rig.TableEdge - Vector3{0, 0, 0.05f};
    EXPECT_NEAR(std::hypot(far.x - base.x, far.z - base.z), 0.55f, 1e-4f);
    // The height is first raised to at least 0.05 below the edge, then lifted 0.02: 0.1 becomes
    // 0.785, then 0.805. The nearer point below is within both limits, so it only gains the 0.02.
    EXPECT_NEAR(far.y, rig.TableEdge.y - 0.05f + 0.02f, 1e-5f);
    const Vector3 near = rig.Reach({0.1f, 0.9f, -0.7f}, 0.55f);
    ExpectNear(near, {0.1f, 0.92f, -0.7f});
}

TEST_F(PokerPersonRigFigure, AClapEndsOnTimeAndItsTurnFadesInAndOut) {
    auto& rig = Seat(false);
    driver.Step(3);
    const float t = static_cast<float>(Kit::Time::ScaledTime());
    rig.Clap(0, 4);
    // A clap sequence ends 0.35 s + count * interval + 0.45 s after its start; solving for the
    // interval gives a value between 0.17 and 0.22 s.
    const float i = (rig.ClapEnd() - t - 0.35f - 0.45f) / 4;
    EXPECT_GE(i, 0.17f - 1e-5f);
    EXPECT_LE(i, 0.22f + 1e-5f);
    EXPECT_NEAR(rig.BusyUntil(), t + 0.45f + 4 * i + 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.ClapWeight(t), 0);
    EXPECT_NEAR(rig.ClapWeight(t + 0.15f), 0.45f, 1e-4f);
    // Four claps end no sooner than 0.8 + 4 * 0.17 = 1.48 s after the start, so one second in is
    // still at the full 0.9.
    EXPECT_NEAR(rig.ClapWeight(t + 1), 0.9f, 1e-4f);
    EXPECT_NEAR(rig.ClapWeight(rig.ClapEnd() - 0.175f), 0.45f, 1e-4f);
    // Both hands: the start, two keys per clap, the rest at the end.
    EXPECT_EQ(rig.RightKeys().size(), 1u + 8 + 1);
    EXPECT_FLOAT_EQ(rig.RightKeys().back().T, rig.ClapEnd());
    // Mid-clap the hands meet in front of the chest.
    driver.RunFor(0.35 + 0.05);
    EXPECT_LT((rig.RightTarget() - rig.LeftTarget()).Magnitude(), 0.24f);
    EXPECT_GT(rig.RightTarget().y, rig.TableEdge.y + 0.12f);
}

TEST_F(PokerPersonRigFigure, TheDealerNeverFidgetsAndLeansWhileFollowing) {
    auto& dealer = Seat(true);
    // Facing is turned round before the first frame runs.
    dealer.Facing = {0, 0, -1};
    driver.RunFor(15);
    EXPECT_TRUE(dealer.RightKeys().empty());
    EXPECT_TRUE(dealer.LeftKeys().empty());
    const Vector3 follow{0.3f, 0.8f, 0.2f};
    const float apart = (dealer.RestRight() - follow).Magnitude();
    dealer.FollowRight = [follow] { return follow; };
    driver.RunFor(0.5);
    EXPECT_FLOAT_EQ(dealer.LeanTo(), 1);
    // Tracking pulls harder than the rest: the hand holds most of the way to the point.
    EXPECT_LT((dealer.RightTarget() - follow).Magnitude(), 0.35f * apart);
    // Following steers the hand without adding keys.
    EXPECT_TRUE(dealer.RightKeys().empty());
}

TEST_F(PokerPersonRigFigure, PlayersFidgetWhenIdle) {
    auto& rig = Seat(false);
    driver.RunFor(0.5);
    // The half second lets the rig plan its first fidget, giving a time to compare with.
    const float first = rig.NextIdle();
    driver.RunFor(10);
    EXPECT_GT(rig.NextIdle(), first);  // a fidget was chosen and the next one planned
}

}  // namespace

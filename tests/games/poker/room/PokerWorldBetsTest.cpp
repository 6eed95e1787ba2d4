/*
 * Checks how chips, gestures and glances in the poker room follow the calls made on PokerWorld,
 * using a six-seat ring where slots 0 to 5 hold characters 1 to 6. A test sets target amounts with
 * SetChips and SetPot, starts flights with calls such as BetTo or BetsToPot, then steps the driver
 * so that chips land and piles rebuild. What a pile displays now (Shown) is kept apart from what
 * is on its way to it (Incoming). Delays pass only while the driver is stepped.
 */
#include <gtest/gtest.h>

#include "games/poker/room/PokerWorld.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

namespace {

using Games::Poker::PokerChips;
using Games::Poker::PokerPeopleLibrary;
using Games::Poker::PokerWorld;
using Kit::Vector3;

float Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

class PokerWorldBetsTest : public testing::Test {
protected:
    // The random seed is set before the room is created, so whatever Create and the later calls
    // draw from Kit::Random repeats from run to run. SetSeats has to come before SetPerson, which
    // ignores slots outside the ring.
    void SetUp() override {
        Kit::Random::Seed(5);
        Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
        world = PokerWorld::Create(parent, PokerPeopleLibrary::BuiltIn());
        ASSERT_NE(world, nullptr);
        world->SetSeats(6);
        for (int slot = 0; slot < 6; ++slot) world->SetPerson(slot, 1 + slot);
    }
    // The slot must be 0 to 5, as the seat list is indexed directly. The reference lasts until
    // SetSeats is called with another count, which destroys the piles.
    PokerChips::Pile& Bet(int slot) { return *world->Seats()[slot].BetPile; }
    PokerChips::Pile& Stack(int slot) { return *world->Seats()[slot].StackPile; }
    // Sets a seat's targets and lets the piles rebuild.
    void Settle(int slot, int64_t stack, int64_t bet) {
        world->SetChips(slot, stack, bet);
        driver.Step(2);
    }
    Kit::Testing::Driver driver;
    Kit::SceneObject& parent = Kit::SceneObject::Create("Screen");
    PokerWorld* world = nullptr;
};

TEST_F(PokerWorldBetsTest, ChipsSettleOnTheStateAndNegativeCountsAsNothing) {
    Settle(1, 900, 100);
    EXPECT_EQ(Stack(1).Shown, 900);
    EXPECT_EQ(world->BetShown(1), 100);
    Settle(1, -5, -1);
    EXPECT_EQ(Stack(1).Shown, 0);
    EXPECT_EQ(world->BetShown(1), 0);
    world->SetPot(350);
    driver.Step(2);
    EXPECT_EQ(world->PotShown(), 350);
    EXPECT_EQ(world->BetShown(6), 0);  // slots outside the ring
    EXPECT_EQ(world->BetLocal(-1), Vector3::Zero());
    world->SetChips(7, 100, 100);
    world->BetTo(7, 100, 0);
    EXPECT_TRUE(world->Chips()->Flies().empty());
}

// BetTo takes the total the bet should reach, not the amount to add. What flies is that total
// minus Shown and Incoming, and a total at or below what is shown sends nothing, so 120 against
// 200 takes no chips back.
TEST_F(PokerWorldBetsTest, BetToFliesOnlyTheDifferenceToWhatTheBetWillShow) {
    Settle(2, 1000, 100);
    world->BetTo(2, 150, 0);  // 50 in flight
    EXPECT_EQ(Bet(2).Incoming, 50);
    world->BetTo(2, 200, 0);  // 100 shown + 50 incoming: 50 more
    EXPECT_EQ(Bet(2).Incoming, 100);
    world->SetChips(2, 900, 200);  // what the next state's sync says
    driver.RunFor(0.6);
    EXPECT_EQ(world->BetShown(2), 200);
    EXPECT_EQ(Stack(2).Shown, 900);
    world->BetTo(2, 200, 0);  // already shown: nothing flies
    world->BetTo(2, 120, 0);
    EXPECT_EQ(Bet(2).Incoming, 0);
    EXPECT_TRUE(world->Chips()->Flies().empty());
}

TEST_F(PokerWorldBetsTest, BetsGoToThePotLaterWhileChipsStillFlyIn) {
    EXPECT_FALSE(world->BetsToPot(0.1f));  // no bets anywhere
    EXPECT_EQ(world->Pot()->Incoming, 0);
    Settle(0, 1000, 40);
    Settle(3, 1000, 0);
    world->BetTo(3, 80, 0);  // still flying when the street comes
    const float t0 = Now();
    EXPECT_TRUE(world->BetsToPot(0.1f));
    // The 40 shown at seat 0 and the 80 still in the air for seat 3 make 120, counted as incoming
    // to the pot from the moment of the call.
    EXPECT_EQ(world->Pot()->Incoming, 120);
    world->SetChips(0, 1000, 0);  // the street's state: no bets, the pot collected
    world->SetChips(3, 920, 0);
    world->SetPot(120);
    // Seat 0's bet leaves at 0.1 s, seat 3's only at 0.55 s.
    while (Now() < t0 + 0.5f) driver.Step(1);
    EXPECT_EQ(world->BetShown(0), 0);
    EXPECT_EQ(world->BetShown(3), 80);  // landed at 0.42 s, still waiting to go in
    while (Now() < t0 + 0.6f) driver.Step(1);
    EXPECT_EQ(world->BetShown(3), 0);
    driver.RunFor(0.6);
    EXPECT_EQ(world->PotShown(), 120);
}

TEST_F(PokerWorldBetsTest, PotsPayOutWithTheDealersPushAndTheReturnGoesBack) {
    world->SetPot(600);
    driver.Step(2);
    const float t0 = Now();
    world->PotToStack(1, 200, 0.6f);
    world->PotToStack(4, 200, 0.6f);  // split: the same moment
    world->PotToStack(2, 200, 1.7f);  // the side pot 1.1 s later
    world->SetPot(0);                 // the result's state: no hand, no pot
    for (int slot : {1, 2, 4}) world->SetChips(slot, 200, 0);
    // The last payout leaves at 1.7 s and the hold runs at least 0.1 s past it. Meanwhile the pot
    // does not jump to the 0 set above but loses chips as payouts leave: 600 - 200 - 200 = 200 at
    // 0.65 s.
    EXPECT_GE(world->Pot()->Hold, t0 + 1.8f - 1e-4f);
    // The dealer pushes the chips towards the last seat paid.
    ASSERT_NE(world->DealerRig(), nullptr);
    EXPECT_LT((world->DealerRig()->LookWanted() - (world->Root()->Transform().Position() + Stack(2).At))
                  .Magnitude(),
              1e-4f);
    while (Now() < t0 + 0.65f) driver.Step(1);
    EXPECT_EQ(world->PotShown(), 200);
    EXPECT_EQ(Stack(2).Incoming, 200);
    driver.RunFor(2.0);
    EXPECT_EQ(world->PotShown(), 0);
    EXPECT_EQ(Stack(1).Shown, 200);
    EXPECT_EQ(Stack(2).Shown, 200);

    Settle(5, 500, 300);
    // 100 of the 300 goes home: the bet drops to 200 and the stack rises from 500 to 600, the same
    // figures SetChips then asks for.
    world->BetToStack(5, 100, 0.3f);
    world->SetChips(5, 600, 200);
    driver.RunFor(1.0);
    EXPECT_EQ(world->BetShown(5), 200);
    EXPECT_EQ(Stack(5).Shown, 600);
}

TEST_F(PokerWorldBetsTest, GesturesFollowTheActionAndAFoldThrowsTheCards) {
    world->SetCards(1, 2);
    world->Gesture(1, "fold", Vector3::Zero());
    EXPECT_TRUE(world->Seats()[1].Cards.empty());
    EXPECT_EQ(world->Mucked().size(), 2u);
    const auto* rig = world->Seats()[2].Person.Get();
    ASSERT_NE(rig, nullptr);
    world->Gesture(2, "raise", world->FeltLocal(2, 0.42f));
    ASSERT_FALSE(rig->RightKeys().empty());
    const Vector3 target = world->Root()->Transform().Position() + world->FeltLocal(2, 0.42f);
    EXPECT_LT((rig->RightKeys()[1].P - rig->Reach(target, 0.55f)).Magnitude(), 1e-4f);

    // Nobody in the seat: nothing, not even for a fold (its cards stay where they are).
    world->SetPerson(3, -1);
    world->SetCards(3, 2);
    world->Gesture(3, "fold", Vector3::Zero());
    EXPECT_EQ(world->Seats()[3].Cards.size(), 2u);
}

TEST_F(PokerWorldBetsTest, ApplauseNeverComesFromAWinnerAndSkipsAboutOneInFour) {
    const std::vector<int> winners{1, 4};
    // Skipping is random, so the seed fixes who claps. The test asks for at least one of the four
    // non-winners, while the look at seat 1's head must hold for all four, clapping or not.
    Kit::Random::Seed(21);
    EXPECT_TRUE(world->Applaud(1, 0.7f, &winners));
    for (int slot : {1, 4}) EXPECT_EQ(world->Seats()[slot].Person->ClapEnd(), 0) << slot;
    int clapping = 0;
    const Vector3 head =
        world->Root()->Transform().Position() + world->Seats()[1].Chair + Vector3{0, 1.05f, 0};
    for (int slot : {0, 2, 3, 5}) {
        const auto* rig = world->Seats()[slot].Person.Get();
        EXPECT_LT((rig->LookWanted() - head).Magnitude(), 1e-4f) << slot;
        clapping += rig->ClapEnd() > 0;
    }
    EXPECT_GE(clapping, 1);
    // With nobody else seated nobody claps.
    for (int slot : {0, 2, 3, 5}) world->SetPerson(slot, -1);
    EXPECT_FALSE(world->Applaud(1, 0.7f, &winners));
}

TEST_F(PokerWorldBetsTest, AttentionTurnsEveryoneToTheSeatToAct) {
    // Seat 3 itself looks at the middle of the felt, 0.76 up, while the other players look 1.05
    // above its chair and the dealer 1.0 above it.
    world->Attention(3);
    const Vector3 origin = world->Root()->Transform().Position();
    const Vector3 chair = origin + world->Seats()[3].Chair;
    for (int slot = 0; slot < 6; ++slot) {
        const auto* rig = world->Seats()[slot].Person.Get();
        if (slot == 3)
            EXPECT_LT((rig->LookWanted() - (origin + Vector3{0, 0.76f, 0})).Magnitude(), 1e-4f);
        else
            EXPECT_LT((rig->LookWanted() - (chair + Vector3{0, 1.05f, 0})).Magnitude(), 1e-4f) << slot;
    }
    EXPECT_LT((world->DealerRig()->LookWanted() - (chair + Vector3{0, 1.0f, 0})).Magnitude(), 1e-4f);
    EXPECT_NEAR(world->Seats()[3].Person->LeanTo(), 0.8f, 1e-5f);  // thinking
}

}  // namespace

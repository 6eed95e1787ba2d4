#include <gtest/gtest.h>

#include <cmath>

#include "games/poker/room/PokerTableMesh.h"
#include "games/poker/room/PokerWorld.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/testing/Driver.h"

namespace {

using Games::Poker::PokerPeopleLibrary;
using Games::Poker::PokerTableMesh;
using Games::Poker::PokerWorld;
using Kit::SceneObject;
using Kit::Vector3;

float Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

// Cards a pile shows: its body's height is 0.00042 per card; a hidden pile shows none.
int CardsShown(const SceneObject& pile) {
    if (!pile.ActiveSelf()) return 0;
    const SceneObject* body = pile.FindDescendant("Body");
    return body ? static_cast<int>(std::lround(body->Transform().LocalScale().y / 0.00042f)) : 0;
}

class PokerWorldShuffleTest : public testing::Test {
protected:
    void SetUp() override {
        Kit::Random::Seed(3);
        Kit::Gfx::Graphics::SetScreenSize(1280, 720);
    }
    PokerWorld& Make(PokerPeopleLibrary lib = PokerPeopleLibrary::BuiltIn()) {
        world = PokerWorld::Create(parent, std::move(lib));
        EXPECT_NE(world, nullptr);
        return *world;
    }
    // Two cards at each of the seats, lying on the felt where the seat's cards go.
    std::vector<Kit::Weak<SceneObject>> DealCards(int seats) {
        std::vector<Kit::Weak<SceneObject>> cards;
        world->SetSeats(seats);
        for (int slot = 0; slot < seats; ++slot)
            for (int i = 0; i < 2; ++i) {
                auto& card = PokerTableMesh::Prim(Kit::Gfx::PrimitiveType::Quad);
                card.SetParent(world->Root(), false);
                card.Transform().SetLocalPosition(world->FeltLocal(slot, 0.2f));
                world->SeatAt(slot)->Cards.push_back(&card);
                cards.push_back(&card);
            }
        return cards;
    }
    // Every pile under the root: the deck and any halves of the shuffle.
    int CardsInPiles() const {
        int n = 0;
        for (size_t i = 0; i < world->Root()->ChildCount(); ++i)
            if (world->Root()->Child(i).Name() == "Pile") n += CardsShown(world->Root()->Child(i));
        return n;
    }
    Kit::Testing::Driver driver{0.01};
    SceneObject& parent = SceneObject::Create("Screen");
    PokerWorld* world = nullptr;
};

TEST_F(PokerWorldShuffleTest, WithoutADealerNothingMoves) {
    auto lib = PokerPeopleLibrary::BuiltIn();
    lib.dealer.reset();
    Make(lib);
    const auto cards = DealCards(3);
    const float before = world->DealStart(0);
    world->CollectAndShuffle(0.5f);
    EXPECT_TRUE(world->Tweens().empty());
    EXPECT_FLOAT_EQ(world->DealStart(0), before);
    driver.RunFor(2);
    for (const auto& c : cards) ASSERT_NE(c.Get(), nullptr);
    EXPECT_EQ(world->Seats()[0].Cards.size(), 2u);
    EXPECT_FALSE(world->Gathered());
}

TEST_F(PokerWorldShuffleTest, TheGatherTakesEveryCardAndTheNextDealWaits) {
    Make();
    const auto cards = DealCards(10);
    const float d = 0.5f;
    const float start = Now();
    world->CollectAndShuffle(d);
    // No deal before the shuffle's end plus 0.1 s.
    EXPECT_NEAR(world->DealStart(0), d + 4.3f, 1e-3f);
    EXPECT_NEAR(world->DealStart(6), 6, 1e-3f);

    driver.RunFor(d + 0.02f);  // just past the gather
    EXPECT_TRUE(world->Gathered());
    for (const auto& seat : world->Seats()) EXPECT_TRUE(seat.Cards.empty());
    ASSERT_EQ(cards.size(), 20u);
    const float gather = start + d;
    // The last of 20 cards starts 0.68 s after the gather and is gone 1.18 s after it.
    SceneObject* last = cards.back().Get();
    ASSERT_NE(last, nullptr);
    const Vector3 lying = last->Transform().LocalPosition();
    driver.RunFor(gather + 0.67f - Now());
    EXPECT_LT((last->Transform().LocalPosition() - lying).Magnitude(), 1e-5f);
    driver.RunFor(gather + 0.75f - Now());
    EXPECT_GT((last->Transform().LocalPosition() - lying).Magnitude(), 1e-4f);
    // Meanwhile the deck waits beside the gathering point, out of the dealer's hand.
    const Vector3 g{0, 0.761f, 0.32f};
    const Vector3 deck = world->DeckPile()->Transform().LocalPosition();
    EXPECT_LT((deck - (g + Vector3{0.16f, 0, 0})).Magnitude(), 1e-3f);
    EXPECT_EQ(world->DealerRig()->HoldLeft, std::nullopt);
    driver.RunFor(gather + 1.16f - Now());
    EXPECT_NE(cards.back().Get(), nullptr);
    EXPECT_EQ(cards.front().Get(), nullptr);  // the first is gone 0.8 s after the gather
    driver.RunFor(gather + 1.2f - Now());
    for (const auto& c : cards) EXPECT_EQ(c.Get(), nullptr);
}

TEST_F(PokerWorldShuffleTest, TheRiffleKeepsFiftyTwoCardsAndTheDeckEndsInTheHand) {
    Make();
    std::vector<std::string> sounds;
    world->Sound = [&](const std::string& s) { sounds.push_back(s); };
    const float start = Now();
    world->CollectAndShuffle(0);
    const float riffle = start + 1.1f + 0.95f;
    bool sawHalves = false;
    for (int i = 0; i < 14; ++i) {
        if (i == 7) {
            // Midway (k = 0.5) each half shows 13 and the deck 26.
            driver.RunFor(riffle + 0.35f - Now());
            EXPECT_EQ(CardsShown(*world->DeckPile()), 26);
        }
        driver.RunFor(riffle + 0.01f + 0.05f * static_cast<float>(i) - Now());
        EXPECT_EQ(CardsInPiles(), 52) << i;
        sawHalves = sawHalves || CardsShown(*world->DeckPile()) < 52;
    }
    EXPECT_TRUE(sawHalves);

    driver.RunFor(start + 4.8f - Now());  // the sequence ends at D + 4.7
    EXPECT_EQ(CardsShown(*world->DeckPile()), 52);
    EXPECT_EQ(CardsInPiles(), 52);  // the halves and the cut are gone
    ASSERT_TRUE(world->DealerRig()->HoldLeft);
    EXPECT_LT((*world->DealerRig()->HoldLeft - (world->Root()->Transform().Position() + world->HoldWrist()))
                  .Magnitude(),
              1e-4f);
    EXPECT_FALSE(world->DealerRig()->FollowLeft);
    EXPECT_FALSE(world->DealerRig()->FollowRight);
    EXPECT_TRUE(world->Tweens().empty());
    EXPECT_EQ(sounds, (std::vector<std::string>{"gather", "riffle"}));
}

TEST_F(PokerWorldShuffleTest, ASecondShuffleDuringOneQueuesASecondSchedule) {
    Make();
    world->CollectAndShuffle(0);
    const size_t one = world->Tweens().size();
    EXPECT_EQ(one, 11u);
    driver.RunFor(1.0);
    world->CollectAndShuffle(0.2f);
    EXPECT_EQ(world->Tweens().size(), one - 1 + 11);  // the first gather is done
    EXPECT_NEAR(world->DealStart(0), 0.2f + 4.3f, 1e-3f);
    driver.RunFor(6);
    EXPECT_TRUE(world->Tweens().empty());
    EXPECT_EQ(CardsShown(*world->DeckPile()), 52);
    EXPECT_EQ(CardsInPiles(), 52);
}

}  // namespace

/*
 * Checks the timing and resting places of cards in the poker room: board cards dealt, turned over,
 * synced and highlighted, and hole cards dealt, trimmed and folded. A deal call starts slides
 * after a delay in seconds, RunTo steps the driver to a chosen moment after t0, and the tests then
 * look at positions, faces and landing callbacks. SetBoard and SetCards are the other way in: they
 * place cards at once to match a given state, and must not destroy a card that is still sliding.
 * Weak handles tell whether a card object was kept or destroyed.
 */
#include <gtest/gtest.h>

#include <map>

#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerArt.h"
#include "kit/core/Random.h"
#include "kit/core/Time.h"
#include "kit/gfx/Graphics.h"
#include "kit/gfx/Renderer.h"
#include "kit/testing/Driver.h"

namespace {

using Games::Poker::PokerPeopleLibrary;
using Games::Poker::PokerWorld;
using Kit::SceneObject;
using Kit::Vector3;

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

float Now() { return static_cast<float>(Kit::Time::ScaledTime()); }

// The quad's -z direction is turned by the card's rotation and must then point almost straight up;
// 0.99 allows a tilt of about 8 degrees. A card without a Face child counts as not face up.
bool FacesUp(const SceneObject& card) {
    // The face quad points up once the card lies with FaceUp.
    const SceneObject* face = card.FindDescendant("Face");
    return face && (face->Transform().Rotation() * Vector3{0, 0, -1}).y > 0.99f;
}

// Reads the colour override on the card's back. When none was set it returns -1 in each channel,
// which is not one of the tints tested here, so an untouched card can be told from one tinted
// white. The card needs a Back child with a MeshRenderer.
Kit::Color Tint(const SceneObject& card) {
    Kit::Gfx::PropertyBlock block;
    card.FindDescendant("Back")->GetComponent<Kit::Gfx::MeshRenderer>()->GetPropertyBlock(block);
    return block.GetColor("_BaseColor").value_or(Kit::Color{-1, -1, -1, -1});
}

class PokerWorldCardsTest : public testing::Test {
protected:
    void SetUp() override {
        Kit::Random::Seed(5);
        Kit::Gfx::Graphics::SetScreenSize(1920, 1080);
        driver.Step(1);
        world = PokerWorld::Create(parent, PokerPeopleLibrary::BuiltIn());
        ASSERT_NE(world, nullptr);
        world->FacePicture = [](const std::string& path) { return Games::Poker::PokerArt::Draw(path); };
    }
    // Runs until `at` seconds after `t0`.
    void RunTo(float t0, float at) {
        while (Now() < t0 + at) driver.Step(1);
    }
    // One step is 0.005 s. Landing times are therefore checked to within 0.006 s, just over a
    // step.
    Kit::Testing::Driver driver{1.0 / 200.0};
    SceneObject& parent = SceneObject::Create("Screen");
    PokerWorld* world = nullptr;
};

// The three cards travel as one pile to place 0, turn over there, and then cards 1 and 2 spread
// out. That is why card 0 lands 1.70 s after the delay and the other two 0.29 s later, at 1.99 s.
TEST_F(PokerWorldCardsTest, AFlopBurnsStacksTurnsTogetherThenSpreads) {
    const std::vector<std::string> flop{"Ah", "Kd", "7c"};
    std::map<int, float> landed;
    const float t0 = Now();
    const float d = 0.45f;
    world->DealBoard(0, &flop, d, [&](int p) { landed[p] = Now() - t0; });
    ASSERT_EQ(world->Mucked().size(), 1u);  // the burn card
    SceneObject* burn = world->Mucked()[0];
    EXPECT_FALSE(burn->ActiveSelf());  // hidden until its slide starts

    RunTo(t0, d + 1.2f);  // all three arrived, still face down, stacked at the first place
    for (int i = 0; i < 3; ++i) {
        SceneObject* card = world->BoardCardAt(i);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->ActiveSelf());
        ExpectNear(card->Transform().LocalPosition(), PokerWorld::BoardLocal(0) + Vector3{0, 0.001f * i, 0});
        EXPECT_FALSE(FacesUp(*card));
        EXPECT_EQ(world->BoardFace(i), flop[i]);
    }
    ExpectNear(burn->Transform().LocalPosition(), {-0.22f, 0.761f, 0.32f}, 0.016f);

    RunTo(t0, d + 2.1f);
    ASSERT_EQ(landed.size(), 3u);
    EXPECT_NEAR(landed[0], d + 1.70f, 0.006f);
    EXPECT_NEAR(landed[1], d + 1.99f, 0.006f);
    EXPECT_NEAR(landed[2], d + 1.99f, 0.006f);
    for (int i = 0; i < 3; ++i) {
        ExpectNear(world->BoardCardAt(i)->Transform().LocalPosition(), PokerWorld::BoardLocal(i));
        EXPECT_TRUE(FacesUp(*world->BoardCardAt(i)));
        ExpectNear(world->BoardCardAt(i)->Transform().LocalScale(), {1.85f, 1.85f, 1.85f});
    }
    // The faces are the screen's card pictures, one material per code.
    const auto face = world->Face("Ah");
    EXPECT_NE(face, world->CardBackMat());
    EXPECT_NE(face->BaseMap(), nullptr);
    EXPECT_EQ(world->BoardCardAt(0)
                  ->FindDescendant("Face")
                  ->GetComponent<Kit::Gfx::MeshRenderer>()
                  ->SharedMaterial(),
              face);
    EXPECT_TRUE(world->Slides().empty());
}

// A single card has no spreading step, so it lands 1.10 s after the delay instead of 1.99 s. It
// lies on its place by 0.74 s and starts turning at 0.77 s. The callback gets the board place, 3,
// rather than the card's index in the list, 0.
TEST_F(PokerWorldCardsTest, ATurnArrivesTurnsOverAndLandsOnItsOwnPlace) {
    const std::vector<std::string> turn{"2s"};
    float landedAt = -1;
    int landedAtPlace = -1;
    const float t0 = Now();
    const float d = 0.1f;
    world->DealBoard(3, &turn, d, [&](int p) {
        landedAt = Now() - t0;
        landedAtPlace = p;
    });
    SceneObject* card = world->BoardCardAt(3);
    ASSERT_NE(card, nullptr);
    RunTo(t0, d + 0.70f);
    EXPECT_GT((card->Transform().LocalPosition() - PokerWorld::BoardLocal(3)).Magnitude(), 1e-3f);
    RunTo(t0, d + 0.74f);
    ExpectNear(card->Transform().LocalPosition(), PokerWorld::BoardLocal(3));
    EXPECT_FALSE(FacesUp(*card));  // the turn-over starts at d + 0.77
    RunTo(t0, d + 1.2f);
    EXPECT_EQ(landedAtPlace, 3);
    EXPECT_NEAR(landedAt, d + 1.10f, 0.006f);
    EXPECT_TRUE(FacesUp(*card));
}

TEST_F(PokerWorldCardsTest, ABoardDealtAfterAShuffleWaitsForIt) {
    const std::vector<std::string> river{"9h"};
    float landedAt = -1;
    const float t0 = Now();
    // SetShuffleEnd takes an absolute time. The deal's delay is counted from the end of the
    // shuffle, so the card lands at 2 + 0.1 + 1.10 = 3.20 s, just before the run stops at 3.3 s.
    world->SetShuffleEnd(t0 + 2);
    world->DealBoard(4, &river, 0.1f, [&](int) { landedAt = Now() - t0; });
    RunTo(t0, 3.3f);
    EXPECT_NEAR(landedAt, 2.1f + 1.10f, 0.006f);
}

TEST_F(PokerWorldCardsTest, NothingIsDealtPastTheFifthPlaceOrWithoutCards) {
    const std::vector<std::string> two{"Qs", "Js"};
    // Place 5 is one past the board's last, yet the burn still happens. From place 4 the first
    // card fits and the second has nowhere to go. A null list burns nothing, so the muck stays at
    // two.
    world->DealBoard(5, &two, 0, nullptr);
    EXPECT_EQ(world->Mucked().size(), 1u);  // only the burn card
    for (int i = 0; i < 5; ++i) EXPECT_EQ(world->BoardCardAt(i), nullptr);
    world->DealBoard(4, &two, 0, nullptr);
    EXPECT_NE(world->BoardCardAt(4), nullptr);
    world->DealBoard(0, nullptr, 0, nullptr);
    EXPECT_EQ(world->Mucked().size(), 2u);
}

// SetBoard compares codes place by place: an equal code keeps its card object, a different one
// gets a new object, and places at or beyond the shown count are emptied. The count, not the
// list's length, decides how many cards appear, so 3 of these 4 do.
TEST_F(PokerWorldCardsTest, SetBoardKeepsSameCardsReplacesChangedOnesAndClearsTheRest) {
    const std::vector<std::string> board{"Ah", "Kd", "7c", "2s"};
    world->SetBoard(&board, 3);
    Kit::Weak<SceneObject> first = world->BoardCardAt(0), third = world->BoardCardAt(2);
    ASSERT_TRUE(first && third);
    EXPECT_EQ(world->BoardCardAt(3), nullptr);  // only the shown ones
    EXPECT_TRUE(FacesUp(*first));
    ExpectNear(third->Transform().LocalPosition(), PokerWorld::BoardLocal(2));

    world->SetBoard(&board, 3);
    EXPECT_EQ(world->BoardCardAt(0), first.Get());
    const std::vector<std::string> other{"Ah", "Kd", "8c"};
    world->SetBoard(&other, 3);
    EXPECT_EQ(world->BoardCardAt(0), first.Get());
    EXPECT_TRUE(third.Expired());
    EXPECT_EQ(world->BoardFace(2), "8c");

    world->SetBoard(&other, 1);
    EXPECT_NE(world->BoardCardAt(0), nullptr);
    EXPECT_EQ(world->BoardCardAt(1), nullptr);
    EXPECT_EQ(world->BoardFace(1), "");
    world->SetBoard(nullptr, 0);
    EXPECT_TRUE(first.Expired());
}

// The gathered flag makes SetBoard ignore the old hand's cards, which would otherwise reappear
// after being collected. An empty board clears the flag, and from then on cards are placed again.
TEST_F(PokerWorldCardsTest, AfterAGatherTheOldBoardStaysAwayUntilAnEmptyBoard) {
    const std::vector<std::string> board{"Ah", "Kd", "7c"};
    world->SetGathered(true);
    world->SetBoard(&board, 3);
    EXPECT_EQ(world->BoardCardAt(0), nullptr);
    const std::vector<std::string> none;
    world->SetBoard(&none, 0);
    EXPECT_FALSE(world->Gathered());
    world->SetBoard(&board, 3);
    EXPECT_NE(world->BoardCardAt(0), nullptr);
}

// Without this exception the sync for three cards would clear place 3 and destroy the turn in
// mid-flight, and the highlight would set a position and tint while the slide is moving the card.
TEST_F(PokerWorldCardsTest, ACardInMotionIsLeftAloneBySyncAndHighlight) {
    const std::vector<std::string> turn{"2s"};
    world->DealBoard(3, &turn, 0, nullptr);
    Kit::Weak<SceneObject> moving = world->BoardCardAt(3);
    const std::vector<std::string> board{"Ah", "Kd", "7c"};
    world->SetBoard(&board, 3);  // the sync still counts three cards while the turn flies in
    EXPECT_EQ(world->BoardCardAt(3), moving.Get());
    const std::vector<bool> win{true, true, true, true, true};
    world->HighlightBoard(&win);
    EXPECT_EQ(Tint(*moving).r, -1);  // untouched
}

TEST_F(PokerWorldCardsTest, HighlightRaisesWinnersDimsTheRestAndNoneRestores) {
    const std::vector<std::string> board{"Ah", "Kd", "7c", "2s", "9h"};
    world->SetBoard(&board, 5);
    // The list is shorter than the board: places 2 to 4 have no entry and are dimmed just like
    // place 1, whose entry is false.
    const std::vector<bool> win{true, false};
    world->HighlightBoard(&win);
    ExpectNear(world->BoardCardAt(0)->Transform().LocalPosition(),
               PokerWorld::BoardLocal(0) + Vector3{0, 0.012f, 0});
    EXPECT_EQ(Tint(*world->BoardCardAt(0)), (Kit::Color{1, 1, 1, 1}));
    for (int i = 1; i < 5; ++i) {
        ExpectNear(world->BoardCardAt(i)->Transform().LocalPosition(), PokerWorld::BoardLocal(i));
        EXPECT_EQ(Tint(*world->BoardCardAt(i)), (Kit::Color{0.5f, 0.5f, 0.55f, 1})) << i;
    }
    world->HighlightBoard(nullptr);
    for (int i = 0; i < 5; ++i) {
        ExpectNear(world->BoardCardAt(i)->Transform().LocalPosition(), PokerWorld::BoardLocal(i));
        EXPECT_EQ(Tint(*world->BoardCardAt(i)), (Kit::Color{1, 1, 1, 1}));
    }
}

TEST_F(PokerWorldCardsTest, OnlyCardCodesGetFaces) {
    EXPECT_EQ(world->Face(""), world->CardBackMat());
    EXPECT_EQ(world->Face("Zz"), world->CardBackMat());
    EXPECT_EQ(world->Face("../../x"), world->CardBackMat());
    EXPECT_EQ(world->Face("Td"), world->Face("Td"));
    EXPECT_NE(world->Face("Td"), world->Face("Ts"));
    // Without the screen's art the face stays blank rather than failing.
    world->FacePicture = nullptr;
    // 3c has not been asked for earlier in this test. Face returns the same material for a
    // repeated code, so one made before the hook was cleared could still carry its picture.
    EXPECT_EQ(world->Face("3c")->BaseMap(), nullptr);
}

TEST_F(PokerWorldCardsTest, HoleCardsAreDealtFaceDownToTheirSpotsAndLandInOrder) {
    world->SetSeats(6);
    std::vector<std::string> sounds;
    world->Sound = [&](const std::string& s) { sounds.push_back(s); };
    std::vector<int> landed;
    const float t0 = Now();
    // Card 1 is pitched before card 0 has landed: index 0 stays empty until it does.
    world->DealCard(2, 0, 0.6f, [&] { landed.push_back(0); });
    world->DealCard(2, 1, 0.7f, [&] { landed.push_back(1); });
    EXPECT_TRUE(world->Seats()[2].Cards.empty());
    RunTo(t0, 1.05f);
    EXPECT_EQ(landed, std::vector<int>{0});
    ASSERT_EQ(world->Seats()[2].Cards.size(), 1u);
    RunTo(t0, 1.2f);
    EXPECT_EQ(landed, (std::vector<int>{0, 1}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"deal", "deal"}));
    const auto& cards = world->Seats()[2].Cards;
    ASSERT_EQ(cards.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto [at, rot] = world->CardSpot(2, i);
        ExpectNear(cards[i]->Transform().LocalPosition(), at);
        EXPECT_FALSE(FacesUp(*cards[i].Get()));
        // A hole card in the room never has a face: both sides show the back.
        EXPECT_EQ(cards[i]->FindDescendant("Face")->GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial(),
                  world->CardBackMat());
    }
    // Card 0 to the occupant's left, card 1 to the right and a little higher.
    const auto& seat = world->Seats()[2];
    // Turns the facing a quarter to the occupant's right: facing (0, 0, 1) gives (1, 0, 0). The
    // dot product below then measures the gap between the cards along that direction alone.
    const Vector3 right{seat.Facing.z, 0, -seat.Facing.x};
    const auto [a0, r0] = world->CardSpot(2, 0);
    const auto [a1, r1] = world->CardSpot(2, 1);
    EXPECT_NEAR(Vector3::Dot(a1 - a0, right), 0.09f, 1e-4f);
    EXPECT_NEAR(a1.y - a0.y, 0.001f, 1e-5f);
    EXPECT_NEAR(Kit::Quaternion::Angle(r0, r1), 14.0f, 0.01f);

    // Re-dealing an index that holds a card replaces it when the new one lands.
    Kit::Weak<SceneObject> old = cards[0].Get();
    world->DealCard(2, 0, 0, nullptr);
    RunTo(t0, 1.8f);
    EXPECT_TRUE(old.Expired());
    EXPECT_NE(world->Seats()[2].Cards[0].Get(), nullptr);
    // A slot outside the ring still reports landing, so the caller's count goes on.
    bool outside = false;
    world->DealCard(9, 0, 0, [&] { outside = true; });
    // No step is run in between: the callback fires inside the DealCard call itself.
    EXPECT_TRUE(outside);
}

// A resting card beyond the count is destroyed at once. A sliding one leaves the seat's list just
// the same, but its object stays and completes its slide.
TEST_F(PokerWorldCardsTest, SetCardsTrimsButLetsASlidingCardFinish) {
    world->SetSeats(4);
    world->SetCards(1, 2);
    ASSERT_EQ(world->Seats()[1].Cards.size(), 2u);
    ExpectNear(world->Seats()[1].Cards[1]->Transform().LocalPosition(), world->CardSpot(1, 1).first);
    world->SetCards(1, -1);  // no change
    EXPECT_EQ(world->Seats()[1].Cards.size(), 2u);
    Kit::Weak<SceneObject> resting = world->Seats()[1].Cards[1].Get();
    world->SetCards(1, 1);
    EXPECT_TRUE(resting.Expired());

    world->SetCards(1, 2);
    SceneObject* card = world->Seats()[1].Cards[1].Get();
    const Vector3 from = card->Transform().LocalPosition();
    world->Move(*card, 0, 0.5f, from, from + Vector3{0, 0.1f, 0}, Kit::Quaternion::Identity(),
                Kit::Quaternion::Identity(), 0);
    Kit::Weak<SceneObject> sliding = card;
    world->SetCards(1, 1);
    EXPECT_EQ(world->Seats()[1].Cards.size(), 1u);
    EXPECT_FALSE(sliding.Expired());  // trimmed, not destroyed: it finishes its slide
    const float t0 = Now();
    RunTo(t0, 0.6f);
    ASSERT_FALSE(sliding.Expired());
    ExpectNear(sliding->Transform().LocalPosition(), from + Vector3{0, 0.1f, 0});
}

TEST_F(PokerWorldCardsTest, FoldedCardsGoToTheMuckAndBelongToIt) {
    world->SetSeats(3);
    world->SetCards(0, 2);
    const std::vector<std::string> turn{"2s"};
    world->DealBoard(3, &turn, 0, nullptr);  // a burn card lies in the muck first
    std::vector<Kit::Weak<SceneObject>> cards{world->Seats()[0].Cards.begin(), world->Seats()[0].Cards.end()};
    world->FoldCards(0);
    EXPECT_TRUE(world->Seats()[0].Cards.empty());
    // One burn card plus two folded ones. The folded cards stack in steps of 0.0006 above the burn
    // card at 0.761: the first rests at 0.7616 and the second at 0.7622.
    ASSERT_EQ(world->Mucked().size(), 3u);
    const float t0 = Now();
    RunTo(t0, 1.2f);
    for (int j = 0; j < 2; ++j) {
        ASSERT_FALSE(cards[j].Expired());
        const Vector3 p = cards[j]->Transform().LocalPosition();
        EXPECT_NEAR(p.x, -0.22f, 0.02f);
        EXPECT_NEAR(p.z, 0.32f, 0.02f);
        EXPECT_NEAR(p.y, 0.761f + 0.0006f * (j + 1), 1e-4f);  // stacked on the burn card
        EXPECT_FALSE(FacesUp(*cards[j].Get()));
    }
    world->FoldCards(0);  // nothing left: nothing moves
    EXPECT_EQ(world->Mucked().size(), 3u);
}

}  // namespace

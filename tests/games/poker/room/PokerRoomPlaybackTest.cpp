// The table's events played in the 3D room through the screen: the deal of a hand, a street of
// board cards, a bet and the pay-out, with the 2D labels following the room's chips.
#include "kit/gfx/Renderer.h"
#include "tests/games/poker/room/PokerRoomScreenFixture.h"

namespace PokerTest {
namespace {

using Games::Poker::EventDto;
using Games::Poker::PokerWorld;
using Games::Poker::StateDto;

using PokerRoomPlaybackTest = PokerRoomScreenFixture<>;

TEST_F(PokerRoomPlaybackTest, ANewHandDealsEveryoneFaceDownAndThePlayerSeesTheirOwnCards) {
    SitDown();
    if (HasFatalFailure()) return;
    EventDto e;
    e.k = "hand";
    e.id = 8;
    e.button = 5;
    e.seats = {0, 1, 2, 5};
    e.blinds = {{0, 10}, {1, 20}};
    Play(e, [](StateDto& s) {
        s.hand->id = 8;
        s.hand->board.clear();
        for (auto& seat : s.seats) {
            if (seat.empty) continue;
            seat.folded = false;
            seat.bet = seat.seat == 0 ? 10 : seat.seat == 1 ? 20 : 0;
        }
    });
    // Nobody has a card yet: the deal starts 0.6 s in, 0.3 s a card.
    for (int seat : {0, 1, 2, 5}) EXPECT_TRUE(World().Seats()[SlotOf(seat)].Cards.empty()) << seat;
    ui.RunFor(3.5);
    EXPECT_TRUE(World().Seats()[SlotOf(4)].Cards.empty());  // an empty seat
    for (int seat : {0, 1, 2, 5}) {
        const auto& cards = World().Seats()[SlotOf(seat)].Cards;
        ASSERT_EQ(cards.size(), 2u) << seat;
        for (const auto& c : cards)
            EXPECT_EQ(c->FindDescendant("Face")->GetComponent<Kit::Gfx::MeshRenderer>()->SharedMaterial(),
                      World().CardBackMat());
    }
    // The player's own pair shows face up in 2D over the room; no 2D felt cards anywhere.
    EXPECT_EQ(SlotOf(2), 0);
    EXPECT_TRUE(PokerScreen::Shown(Screen()->Views()[0].Shown));
    for (const auto& v : Screen()->Views()) EXPECT_FALSE(PokerScreen::Shown(v.Flat)) << v.Slot;
    // The blinds flew from the stacks and the labels count what landed.
    EXPECT_EQ(World().BetShown(SlotOf(1)), 20);
    EXPECT_EQ(Screen()->Views()[SlotOf(1)].BetLabel->Text(), "20");
}

TEST_F(PokerRoomPlaybackTest, AStreetSweepsTheBetsAndDealsTheTurnIntoTheRoom) {
    SitDown();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3; ++i) ASSERT_NE(World().BoardCardAt(i), nullptr) << i;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(ui.IsShown("pk-board-" + std::to_string(i))) << i;
    EventDto e;
    e.k = "street";
    e.board = {"Ah", "Qd", "7c", "Kh"};
    e.cards = {"Kh"};
    Play(e, [](StateDto& s) {
        s.hand->board = {"Ah", "Qd", "7c", "Kh"};
        for (auto& seat : s.seats) seat.bet = 0;
    });
    // The card lands 0.45 s (bets swept) + 1.1 s later; until then the view counts three.
    EXPECT_EQ(World().BoardFace(3), "Kh");
    ui.RunFor(2.0);
    ASSERT_NE(World().BoardCardAt(3), nullptr);
    EXPECT_NEAR((World().BoardCardAt(3)->Transform().LocalPosition() - PokerWorld::BoardLocal(3)).Magnitude(),
                0, 1e-3f);
    EXPECT_TRUE(World().Slides().empty());
    EXPECT_FALSE(ui.IsShown("pk-board-3"));  // the room shows the board, the 2D places stay hidden
}

TEST_F(PokerRoomPlaybackTest, ActionsMoveChipsAndCardsAndTheResultPaysTheWinner) {
    SitDown();
    if (HasFatalFailure()) return;
    const int sam = SlotOf(5), mia = SlotOf(0);
    ASSERT_EQ(World().Seats()[mia].Cards.size(), 2u);  // dealt before we came: shown at once
    EventDto raise;
    raise.k = "act";
    raise.seat = 5;
    raise.a = "raise";
    raise.bet = 300;
    Play(raise, [](StateDto& s) { s.seats[5].bet = 300; });
    ui.RunFor(0.1);
    EXPECT_EQ(World().BetShown(sam), 100);  // the label counts chips as they land, not the state
    EXPECT_EQ(Screen()->Views()[sam].BetLabel->Text(), "100");
    ui.RunFor(0.8);
    EXPECT_EQ(World().BetShown(sam), 300);
    EXPECT_EQ(Screen()->Views()[sam].BetLabel->Text(), "300");

    EventDto fold;
    fold.k = "act";
    fold.seat = 0;
    fold.a = "fold";
    Play(fold, [](StateDto& s) { s.seats[0].folded = true; });
    EXPECT_TRUE(World().Seats()[mia].Cards.empty());
    EXPECT_EQ(World().Mucked().size(), 2u);

    EventDto result;
    result.k = "result";
    result.pots = {Games::Poker::PotDto{.amount = 1000, .rake = 0, .winners = {{5, 1000}}}};
    Play(result, [](StateDto& s) {
        s.hand.reset();
        s.state = "between";
        s.result = Games::Poker::ResultDto{};
        s.result->id = 7;
        s.result->pots = {Games::Poker::PotDto{.amount = 1000, .rake = 0, .winners = {{5, 1000}}}};
        for (auto& seat : s.seats) seat.bet = 0;
        s.seats[5].stack += 1000;
    });
    ui.RunFor(0.5);  // the bets are in, the pot waits for the payout at 0.6 s
    EXPECT_GT(World().PotShown(), 0);
    ui.RunFor(1.5);
    EXPECT_EQ(World().PotShown(), 0);
    EXPECT_EQ(World().Seats()[sam].StackPile->Shown, Screen()->State()->seats[5].stack);
}

TEST_F(PokerRoomPlaybackTest, AResizeMidHandKeepsThePeopleCardsAndChips) {
    SitDown();
    if (HasFatalFailure()) return;
    const int mia = SlotOf(0);
    Kit::Weak<Kit::SceneObject> card = World().Seats()[mia].Cards[0].Get();
    Kit::Weak<Games::Poker::PokerPersonRig> person = World().Seats()[mia].Person.Get();
    const auto flop = World().BoardCardAt(0);
    ASSERT_TRUE(card && person && flop);
    const Kit::Vector2 before = ui.Find("pk-plate-" + std::to_string(mia))->WorldBound().Center();
    ui.SetScreenSize(1000, 700);
    ui.RunFor(0.3);  // the fit, then the re-measure 60 ms later
    EXPECT_FALSE(card.Expired());
    EXPECT_FALSE(person.Expired());
    EXPECT_EQ(World().BoardCardAt(0), flop);
    EXPECT_EQ(World().Seats()[mia].Cards.size(), 2u);
    EXPECT_EQ(World().BetShown(mia), 100);
    // The plate follows the seat's projected point on the new stage.
    EXPECT_NE(ui.Find("pk-plate-" + std::to_string(mia))->WorldBound().Center().x, before.x);
}

}  // namespace
}  // namespace PokerTest

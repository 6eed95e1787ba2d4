// Answers no table should send, through the real screens against the scripted dealer: counts far
// beyond what a table holds are refused before anything is built (a clear failure, no crash, no
// giant allocation), and seat numbers the table does not have are nobody's.
#include <string>
#include <vector>

#include "kit/json/Json.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using Dealer = TestSupport::PokerDealer;
using Games::Poker::StateDto;

// Adds a seated player and a way to wait until the screen has caught up with the dealer, which
// lets a test spoil an answer from a known good state.
class PokerHostileAnswersTest : public PokerFixture {
protected:
    // Returns nothing because the ASSERT macros need a void function. The other players are seated
    // before the screen opens, so they are already in the first state it receives.
    void SitDown() {
        Online();
        dealer.SetHold(0.05);
        dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
        ASSERT_TRUE(OpenAtBuyIn());
        ASSERT_TRUE(ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(Synced());
    }
    // Compares the sequence number of the screen's last accepted state with the dealer's. The
    // state is empty until the first answer, hence the check before it is read.
    bool Synced() {
        return StepUntil([&] {
            const auto& s = Screen()->State();
            return s && s->seq == dealer.Seq();
        });
    }
    // Repeats one valid card, so that the count is the only thing wrong with the list.
    static std::vector<std::string> Cards(size_t n) { return std::vector<std::string>(n, "As"); }
    // The result is used without a check, so the text must be valid JSON for an event.
    static Games::Poker::EventDto Event(const std::string& json) {
        return *Kit::Json::Read<Games::Poker::EventDto>(json);
    }
};

TEST_F(PokerHostileAnswersTest, ALobbyStakeWithImpossibleSeatsIsAClearFailure) {
    Online();
    // Covers huge counts, a negative one and the near misses: 11 is just above the 10 seats
    // accepted at the end of this test.
    for (const int seats : {2147483647, 100000, 11, 1, -3}) {
        SCOPED_TRACE(seats);
        dealer.SetStake({.seats = seats});
        ASSERT_TRUE(ui.BindScene("Poker"));
        ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-retry"); }));
        EXPECT_EQ(Text("pk-loading-text"), "The table sent an answer that cannot be shown.");
        EXPECT_FALSE(ui.IsShown("pk-sheet-ok"));
        EXPECT_LE(Screen()->Views().size(), 10u);
        // Removes the failed screen, so that the next count meets a new one and not the message
        // left by the last.
        Kit::SceneObject::DestroySceneObjects();
    }
    // A sound lobby after the refusals: TRY AGAIN reaches the buy-in.
    dealer.SetStake({.seats = 10});
    ASSERT_TRUE(ui.BindScene("Poker"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok"); }));
    EXPECT_EQ(Screen()->Views().size(), 10u);
}

TEST_F(PokerHostileAnswersTest, AStateBeyondWhatATableHoldsIsAFailedPollAndTheTableRecovers) {
    SitDown();
    Dealer::HandPlan plan{.board = {"9s", "Ts", "2h", "Jd", "4c"},
                          .hole = {{0, {"Qc", "Qd"}}, {2, {"Jc", "Tc"}}, {5, {"9c", "9d"}}}};
    // A hand must be running, because some of the changes below write into the state's hand and
    // into the hole cards of seat 2.
    dealer.Deal(plan);
    ASSERT_TRUE(Synced());
    struct Case {
        const char* what;
        std::function<void(StateDto&)> change;
    };
    const Case cases[] = {
        {"table.seats int max", [](StateDto& s) { s.table.seats = 2147483647; }},
        {"table.seats 100000", [](StateDto& s) { s.table.seats = 100000; }},
        {"table.seats 11", [](StateDto& s) { s.table.seats = 11; }},
        {"table.seats 0", [](StateDto& s) { s.table.seats = 0; }},
        {"more seats than the table", [](StateDto& s) { s.seats.resize(7); }},
        {"my seat off the table", [](StateDto& s) { s.me->seat = 99; }},
        {"a board of 5000", [](StateDto& s) { s.hand->board = Cards(5000); }},
        {"three hole cards", [](StateDto& s) { s.seats[2].hole = Cards(3); }},
        {"20000 events",
         [](StateDto& s) {
             s.events.resize(20000);
             // Gives the events a plausible kind, seat, number and time, which leaves their count
             // as the reason for the refusal.
             for (auto& e : s.events) e.k = "emoji", e.seat = 0, e.seq = s.seq + 1, e.at = s.now;
         }},
        {"an event dealing to 5000 seats",
         [](StateDto& s) {
             auto& e = s.events.emplace_back();
             e.k = "hand", e.seq = s.seq + 1, e.at = s.now, e.id = 9;
             e.seats.assign(5000, 0);
         }},
        {"a result of 1000 pots",
         [](StateDto& s) {
             s.result.emplace().id = 1;
             s.result->pots.resize(1000);
         }},
        {"10000 layout items",
         [](StateDto& s) {
             s.table.layout.emplace().set = true;
             s.table.layout->items.resize(10000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the event is added. The other way round, the news could reach the screen
        // unspoiled and be accepted.
        dealer.Tamper(c.change);
        dealer.AddEvent(Event(R"({"k":"emoji","seat":0,"id":1})"));  // news, so the held poll answers
        // Waits for three failed polls, with 30 s of game time in place of the usual 10.
        ASSERT_TRUE(StepUntil([&] { return Screen()->Fails() >= 3; }, 30));
        ui.Step();
        EXPECT_EQ(Screen()->BannerText()->Text(), "Reconnecting...");
        EXPECT_EQ(Screen()->Views().size(), 6u);
        // The added event raised the dealer's number, while the screen keeps the state from before
        // it.
        EXPECT_LT(Screen()->State()->seq, dealer.Seq());  // the last good state stays
        dealer.Tamper(nullptr);
        // The next sound answer must be enough to catch up, clear the failure count and make the
        // keys usable again, without opening the screen anew. It also gives the next case a good
        // state to start from.
        ASSERT_TRUE(Synced());
        EXPECT_EQ(Screen()->Fails(), 0);
        EXPECT_TRUE(ui.Find("pk-key-check")->EnabledSelf());
    }
}

TEST_F(PokerHostileAnswersTest, AHistoryOfTooManyRowsIsRefusedWithAToast) {
    SitDown();
    std::string rows;
    // Joins the rows with commas, with none before the first. Each row is valid by itself, so the
    // refusal comes from their number.
    for (int i = 0; i < 100000; ++i) rows += (i ? "," : "") + std::string(R"({"id":1,"net":5})");
    dealer.SetHistory(rows);
    ASSERT_TRUE(ui.Click("pk-key-history"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "The table sent an answer that cannot be shown.");
    EXPECT_FALSE(ui.Exists("pk-history"));
}

TEST_F(PokerHostileAnswersTest, ASeatTheTableDoesNotHaveIsNobodys) {
    SitDown();
    // The player sits at seat 2 of 6, so slot 0 is seat 2 and the others follow round the table.
    struct Case {
        int seat, slot;  // -1: no view
    };
    // The slot is the distance from seat 2 round the table: seat 5 is 3 further and seat 0 is 4
    // further. Seats 6 and 8 are here because plain wrapping by 6 would put them on slots 4 and 0,
    // the latter the player's own.
    for (const Case& c :
         {Case{2, 0}, Case{5, 3}, Case{0, 4}, Case{6, -1}, Case{8, -1}, Case{99, -1}, Case{-1, -1}}) {
        const PokerScreen::SeatView* v = Screen()->ViewOf(c.seat);
        EXPECT_EQ(v ? v->Slot : -1, c.slot) << c.seat;
    }
    // An all-in and a winner at seat 99 move no chips at any seat.
    dealer.AddEvent(Event(R"({"k":"act","seat":99,"a":"allin","bet":500})"));
    dealer.AddEvent(Event(R"({"k":"result","pots":[{"amount":900,"winners":[{"seat":99,"amount":900}]}]})"));
    // Both events have to be taken in first, or the count below would be zero simply because
    // nothing had happened yet.
    ASSERT_TRUE(Synced());
    size_t flights = 0;
    // Chip flights are told from the other animations by their duration of 0.42 s, compared with a
    // small tolerance. If that duration changes, this number must change with it, or the test
    // would pass without checking anything.
    for (const auto& a : Screen()->Anims()) flights += std::abs(a.Duration - 0.42) < 1e-4;
    EXPECT_EQ(flights, 0u);
}

}  // namespace
}  // namespace PokerTest

// A long sitting at the table, 2D and over the 3D room: whole hands one after another against the
// scripted dealer with the long poll, the player's own calls, raises and folds, all-ins with
// insurance, coins added during hands and emoji. Run under the sanitizers it shows what a long
// session does to memory; here it checks that the wallet and stacks add up throughout.
// KORVESSA_POKER_SESSION_MINUTES sets its length in frame time (2 minutes unless set).
#include <cstdlib>
#include <string>

#include "tests/games/poker/room/PokerRoomScreenFixture.h"

namespace PokerTest {
namespace {

using Dealer = TestSupport::PokerDealer;

double SessionSeconds() {
    const char* minutes = std::getenv("KORVESSA_POKER_SESSION_MINUTES");
    const double m = minutes ? std::atof(minutes) : 0;
    return 60 * (m > 0 ? m : 2);
}

// A small fixed generator, so every run plays the same session.
struct Dice {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    int Roll(int sides) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return static_cast<int>(state % static_cast<uint64_t>(sides));
    }
};

template <typename Base>
class LongSession : public Base {
protected:
    Dice dice;
    int hands = 0;

    bool Wait(const std::function<bool()>& done) { return this->StepUntil(done, 120); }
    bool Synced() {
        return Wait([&] {
            const auto& s = this->Screen()->State();
            return s && s->seq == this->dealer.Seq();
        });
    }
    // The player's turn on the screen: the dealer waits for the player and the screen shows it.
    bool MyTurnShown() {
        const auto& s = this->Screen()->State();
        return s && s->seq == this->dealer.Seq() && s->hand && s->hand->toAct == Dealer::MySeat && s->me &&
               s->me->options && !this->Screen()->AwaitingAct();
    }
    bool Press(const std::string& key) {
        const size_t before = this->dealer.SentTo("act").size();
        if (!this->ui.Click(key)) return false;
        return Wait([&] { return this->dealer.SentTo("act").size() > before; });
    }
    Dealer::HandPlan Plan() {
        static const char* ranks = "23456789TJQKA";
        static const char* suits = "shdc";
        std::vector<std::string> deck;
        for (int r = 0; r < 13; ++r)
            for (int s = 0; s < 4; ++s) deck.push_back(std::string{ranks[r], suits[s]});
        for (size_t i = deck.size() - 1; i > 0; --i)
            std::swap(deck[i], deck[dice.Roll(static_cast<int>(i + 1))]);
        Dealer::HandPlan plan;
        plan.button = std::vector<int>{0, 2, 5}[dice.Roll(3)];
        plan.board.assign(deck.begin(), deck.begin() + 5);
        size_t next = 5;
        for (int seat : {0, 2, 5}) {
            plan.hole[seat] = {deck[next], deck[next + 1]};
            next += 2;
        }
        const char* plays[] = {"call", "call", "check", "raise 120", "fold", "call", "allin"};
        for (int seat : {0, 5})
            for (int i = 0; i < 4; ++i) plan.plays[seat].push_back(plays[dice.Roll(7)]);
        std::vector<int> ranking{0, 2, 5};
        for (size_t i = ranking.size() - 1; i > 0; --i)
            std::swap(ranking[i], ranking[dice.Roll(static_cast<int>(i + 1))]);
        plan.ranking = ranking;
        if (dice.Roll(4) == 0)
            plan.insurance = Dealer::Insurance{
                .max = 300, .odds = 2.5f, .cards = {deck[20], deck[21]}, .hit = dice.Roll(2) == 0};
        return plan;
    }
    void TopUp() {
        ASSERT_TRUE(this->ui.Click("pk-key-topup"));
        this->ui.RunFor(0.3);
        if (!this->ui.IsShown("pk-topup-25")) return;  // not enough coins: a toast says so
        ASSERT_TRUE(this->ui.Click("pk-topup-25"));
        const size_t before = this->dealer.SentTo("topup").size();
        ASSERT_TRUE(this->ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(Wait([&] { return this->dealer.SentTo("topup").size() > before; }));
        ASSERT_TRUE(Wait([&] { return !this->ui.Exists("pk-topup-amount"); }));
    }
    void Emoji() {
        ASSERT_TRUE(this->ui.Click("pk-key-emoji"));
        this->ui.RunFor(0.2);
        ASSERT_TRUE(this->ui.Click("pk-emoji-" + std::to_string(dice.Roll(12))));
    }
    // One hand from the deal to the paid pots, the player deciding by the dice.
    void PlayHand() {
        this->dealer.SeatOthers(
            {{0, "Mia", 1500 + 10 * dice.Roll(100)}, {5, "Sam", 800 + 10 * dice.Roll(100)}});
        if (this->dealer.StackOf(Dealer::MySeat) < 100) this->dealer.SetBalance(3000);
        this->dealer.Deal(Plan());
        ++hands;
        if (hands % 5 == 0) {
            ASSERT_NO_FATAL_FAILURE(TopUp());
        }
        if (hands % 3 == 0) {
            ASSERT_NO_FATAL_FAILURE(Emoji());
        }
        for (int turn = 0; this->dealer.HandOn() && turn < 20; ++turn) {
            ASSERT_TRUE(Wait([&] {
                return !this->dealer.HandOn() || MyTurnShown() || this->ui.IsShown("pk-insure-buy");
            }));
            if (this->ui.IsShown("pk-insure-buy")) {
                this->ui.RunFor(0.4);
                const char* key = dice.Roll(2) ? "pk-insure-buy" : "pk-insure-decline";
                const size_t before = this->dealer.SentTo("insure").size();
                ASSERT_TRUE(this->ui.Click(key));
                ASSERT_TRUE(Wait([&] { return this->dealer.SentTo("insure").size() > before; }));
                continue;
            }
            if (!this->dealer.HandOn()) break;
            this->ui.RunFor(0.2 + 0.1 * dice.Roll(8));  // the player thinks
            const auto& o = *this->Screen()->State()->me->options;
            const int pick = dice.Roll(10);
            if (pick == 0 && !o.check) {
                ASSERT_TRUE(Press("pk-key-fold"));
            } else if (pick <= 2 && o.raise) {
                ASSERT_TRUE(this->ui.Click("pk-key-raise"));
                if (pick == 1) {
                    ASSERT_TRUE(this->ui.Click("pk-raise-pot"));
                }
                ASSERT_TRUE(Press("pk-key-raise"));
            } else {
                ASSERT_TRUE(Press(o.check ? "pk-key-check" : "pk-key-call"));
            }
            ASSERT_TRUE(Synced());
        }
        ASSERT_FALSE(this->dealer.HandOn());
        ASSERT_TRUE(Synced());
        this->ui.RunFor(3.5);  // the pots are paid and counted up
    }
    void Session() {
        this->Online();
        this->dealer.SetHold(0.05);
        this->dealer.SetTableFeatures(true, std::nullopt);
        this->dealer.SetTopUpDelay(0.05);
        this->dealer.SeatOthers({{0, "Mia", 1500}, {5, "Sam", 800}});
        ASSERT_TRUE(this->ui.BindScene("Poker"));
        ASSERT_TRUE(Wait([&] { return this->ui.IsShown("pk-sheet-ok"); }));
        ASSERT_TRUE(this->ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(Synced());
        this->driver.SetStepSeconds(1.0 / 30);  // a phone's frame rate keeps the long form affordable
        const double end = Kit::Time::UnscaledTime() + SessionSeconds();
        while (Kit::Time::UnscaledTime() < end) {
            ASSERT_NO_FATAL_FAILURE(PlayHand()) << "hand " << hands;
            // What the screen shows is what the dealer holds.
            const auto& s = *this->Screen()->State();
            ASSERT_EQ(s.me->stack, this->dealer.StackOf(Dealer::MySeat)) << "hand " << hands;
            ASSERT_EQ(s.me->balance, this->dealer.Balance()) << "hand " << hands;
        }
        EXPECT_GT(hands, 3);
        EXPECT_LE(this->Screen()->Anims().size(), 200u) << "tweens pile up";
    }
};

using PokerLongSessionTest = LongSession<PokerFixture>;
using PokerRoomLongSessionTest = LongSession<PokerRoomScreenFixture<>>;

TEST_F(PokerLongSessionTest, HandAfterHandAtThe2DTableAddsUp) { Session(); }

TEST_F(PokerRoomLongSessionTest, HandAfterHandInThe3DRoomAddsUp) {
    Session();
    EXPECT_NE(Screen()->World(), nullptr);
}

}  // namespace
}  // namespace PokerTest

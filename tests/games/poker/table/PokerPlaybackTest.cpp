// The table's timing on fixed frames, with states applied straight to the screen (no server): the
// turn sound once per turn, the ticks of the player's last seconds, the stacks counting up after a
// hand, and when each kind of event sets its cards and chips moving.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kit/audio/AudioSource.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using namespace Games::Poker;

constexpr int64_t Now = 1767225600000;

class PokerPlaybackTest : public PokerFixture {
protected:
    void SetUp() override {
        PokerFixture::SetUp();
        ASSERT_TRUE(ui.BindScene("Poker"));  // offline: nothing is polled, the test hands the states in
        ui.Step();
        ASSERT_NE(Screen(), nullptr);
    }
    // Mia (0), the player (2) and Sam (5) at a six-seat table.
    static StateDto Table(int seq) {
        StateDto s;
        s.seated = true, s.now = Now, s.seq = seq, s.button = 5, s.state = "playing";
        s.table.id = "t1", s.table.seats = 6, s.table.turnSeconds = 20, s.table.sb = 10, s.table.bb = 20;
        for (int i = 0; i < 6; ++i) {
            SeatDto d;
            d.seat = i;
            d.empty = i != 0 && i != 2 && i != 5;
            d.name = i == 0 ? "Mia" : (i == 2 ? "ann" : (i == 5 ? "Sam" : ""));
            d.me = i == 2;
            d.stack = d.empty ? 0 : 1000;
            s.seats.push_back(d);
        }
        s.me.emplace();
        s.me->seat = 2, s.me->stack = 1000, s.me->balance = 500;
        return s;
    }
    // A hand with the player to act, `left` ms of the turn to go.
    static StateDto Turn(int seq, int32_t id, int boardCards, int64_t currentBet, int64_t left = 15000) {
        StateDto s = Table(seq);
        const char* cards[] = {"Ah", "Kd", "7c", "2s", "9h"};
        HandDto& h = s.hand.emplace();
        h.id = id, h.toAct = 2, h.board = {cards, cards + boardCards}, h.currentBet = currentBet,
        h.turnEnd = Now + left;
        for (SeatDto& d : s.seats) d.inHand = !d.empty;
        OptionsDto& o = s.me->options.emplace();
        o.seat = 2, o.raise = true, o.call = currentBet, o.minTo = 2 * currentBet, o.maxTo = 1000;
        return s;
    }
    static PotDto Pot(int64_t amount, int32_t winner) {
        PotDto p;
        p.amount = amount;
        p.winners = {{winner, amount}};
        return p;
    }
    static ResultDto Result(bool contested, std::vector<PotDto> pots) {
        ResultDto r;
        r.id = 7, r.contested = contested, r.pots = std::move(pots);
        return r;
    }
    // One-shots started on the screen's sound voices since the last call.
    int SoundsStarted() {
        int started = 0;
        for (int i = 0; i < 8; ++i) {
            const int now = Screen()->Audio()->Voice(i)->OneShotsPlaying();
            started += std::max(0, now - playing_[i]);
            playing_[i] = now;
        }
        return started;
    }
    std::array<int, 8> playing_{};
};

TEST_F(PokerPlaybackTest, TheTurnSoundPlaysOncePerTurn) {
    struct Case {
        int32_t hand;
        int board;
        int64_t bet;
        int sounds;
    };
    const Case cases[] = {
        {7, 3, 100, 1},       {7, 3, 100, 0},        // the same turn seen again
        {7, 3, 300, 1},                              // a re-raise
        {7, 4, 300, 1},                              // a new street
        {8, 0, 20, 1},        {8, 0, 20, 0},         // a new hand
        {3000000, 3, 100, 1}, {3000000, 3, 100, 0},  // a turn key past 32 bits
    };
    SoundsStarted();
    int seq = 1;
    for (const Case& c : cases) {
        Screen()->Apply(Turn(seq++, c.hand, c.board, c.bet));
        EXPECT_EQ(SoundsStarted(), c.sounds) << c.hand << "/" << c.board << "/" << c.bet;
        ui.Step(6);  // past the sound's repeat guard
        SoundsStarted();
    }
}

TEST_F(PokerPlaybackTest, TheLastFiveSecondsOfThePlayersTurnTickOnceEach) {
    Screen()->Apply(Turn(1, 7, 3, 100, 5500));
    SoundsStarted();  // the turn sound
    const double start = Kit::Time::RealTimeSinceStartup();
    std::vector<double> ticks;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        ui.Step();
        if (SoundsStarted() > 0) ticks.push_back(Kit::Time::RealTimeSinceStartup() - start);
    }
    // Seconds 4 .. 0 left, rounded towards zero: the first once less than 5 s remain, none after the
    // deadline's second.
    const std::vector<double> expected{0.5, 1.5, 2.5, 3.5, 4.5};
    ASSERT_EQ(ticks.size(), expected.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], 1.5 / 60) << i;
}

TEST_F(PokerPlaybackTest, AWonPotCountsUpOnTheStackInFortyTwoFrames) {
    StateDto during = Turn(1, 7, 3, 100);
    during.seats[2].stack = 0;
    Screen()->Apply(during);
    StateDto after = Table(2);
    after.state = "between";
    after.seats[2].stack = 100;
    after.result = Result(false, {Pot(100, 2)});
    Screen()->Apply(after);
    const PokerScreen::SeatView& mine = Screen()->Views()[0];
    ASSERT_EQ(mine.Seat, 2);
    EXPECT_EQ(mine.ShownStack, 0);
    std::vector<int64_t> shown;
    for (int frame = 0; frame < 50; ++frame) {
        ui.Step();
        shown.push_back(mine.ShownStack);
    }
    EXPECT_EQ(std::vector<int64_t>(shown.begin(), shown.begin() + 5),
              (std::vector<int64_t>{8, 15, 22, 28, 34}));
    EXPECT_EQ(shown[40], 99);
    EXPECT_EQ(shown[41], 100);
    EXPECT_EQ(shown.back(), 100);
    EXPECT_EQ(mine.Stack->Text(), "100");
}

TEST_F(PokerPlaybackTest, EachEventSetsItsCardsAndChipsMovingOnTime) {
    auto event = [](const std::string& kind, int64_t age = 0) {
        EventDto e;
        e.seq = 100, e.k = kind, e.at = Now - age;
        return e;
    };
    struct Case {
        const char* what;
        bool bets;  // the state before has bets in front of the seats
        EventDto e;
        bool handAfter;   // the state after still has a hand
        double duration;  // the motion looked at: 0.36 a dealt card, 0.34 a board card, 0.42 a chip
        std::vector<double> starts;
    };
    EventDto call = event("act"), old = event("act", 4000), late = event("act", 4001), raise = event("act");
    call.seat = old.seat = late.seat = raise.seat = 5;
    call.a = old.a = late.a = "call", raise.a = "raise";
    call.bet = old.bet = late.bet = raise.bet = 100;
    EventDto hand = event("hand");
    hand.id = 8, hand.button = 5, hand.seats = {0, 2, 5}, hand.blinds = {{0, 10}, {2, 20}};
    EventDto flop = event("street");
    flop.board = flop.cards = {"Ah", "Kd", "7c"};
    EventDto back = event("return");
    back.seat = 5, back.amount = 60;
    EventDto contested = event("result"), alone = event("result");
    contested.contested = true;
    contested.pots = {Pot(300, 5), Pot(200, 2)};
    alone.pots = {Pot(300, 0)};
    auto chips = [](double at, int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) out.push_back(at + 0.045 * i);
        return out;
    };
    std::vector<double> twoPots = chips(1.4, 6), second = chips(2.5, 6);
    twoPots.insert(twoPots.end(), second.begin(), second.end());
    const Case cases[] = {
        {"a call", false, call, true, 0.42, chips(0, 2)},
        {"a raise", false, raise, true, 0.42, chips(0, 3)},
        {"a call 4000 ms old", false, old, true, 0.42, chips(0, 2)},
        {"a call 4001 ms old", false, late, true, 0.42, {}},
        {"the deal, left of the button", false, hand, true, 0.36, {0.5, 0.66, 0.82, 0.98, 1.14, 1.30}},
        {"the blinds", false, hand, true, 0.42, {0.1, 0.1, 0.145, 0.145}},
        {"a flop over no bets", false, flop, true, 0.34, {0.1, 0.18, 0.26}},
        {"a flop after the bets go in", true, flop, true, 0.34, {0.45, 0.53, 0.61}},
        {"returned chips", false, back, true, 0.42, chips(0, 2)},
        {"a contested result, the side pot 1.1 s later", false, contested, false, 0.42, twoPots},
        {"an uncontested result", false, alone, false, 0.42, chips(0.6, 6)},
    };
    int seq = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateDto before = Turn(seq++, 7, 0, 20);
        if (c.bets) before.seats[0].bet = before.seats[5].bet = 40;
        Screen()->Apply(before);
        ui.Step();  // the bets are laid out
        StateDto after = c.handAfter ? Turn(seq++, 7, 3, 20) : Table(seq++);
        if (!c.handAfter) after.result = Result(c.e.contested, c.e.pots);
        EventDto e = c.e;
        e.seq = after.seq;
        after.events = {e};
        const size_t first = Screen()->Anims().size();
        const double now = Kit::Time::UnscaledTime();
        Screen()->Apply(after);
        std::vector<double> starts;
        const auto& anims = Screen()->Anims();
        for (size_t i = first; i < anims.size(); ++i)
            if (std::abs(anims[i].Duration - c.duration) < 1e-4) starts.push_back(anims[i].Start - now);
        std::sort(starts.begin(), starts.end());
        ASSERT_EQ(starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 1e-4) << i;
        ui.RunFor(4);  // every motion ends before the next case
    }
}

TEST_F(PokerPlaybackTest, HostileStatesKeepTheTableStanding) {
    Screen()->Apply(Turn(1, 7, 3, 100));
    ui.Step();
    int seq = 2;
    auto at = [&](StateDto s) {
        s.seq = seq++;
        for (EventDto& e : s.events) e.seq = s.seq, e.at = Now;
        Screen()->Apply(std::move(s));
        ui.RunFor(0.5);
    };
    const PokerScreen::SeatView& mine = Screen()->Views()[0];

    // Another seat's hole cards mid-hand stay hidden; only the player's own turn up.
    StateDto peek = Turn(0, 7, 3, 100);
    peek.seats[0].hole = std::vector<std::string>{"As", "Ad"};
    peek.seats[2].hole = std::vector<std::string>{"Qs", "Qh"};
    at(peek);
    for (const auto& v : Screen()->Views()) EXPECT_EQ(PokerScreen::Shown(v.Shown), v.Seat == 2) << v.Seat;

    // No turn length: no ring and no bar.
    StateDto untimed = Turn(0, 7, 3, 100);
    untimed.table.turnSeconds = 0;
    at(untimed);
    EXPECT_EQ(mine.Timer->Progress, 0.0f);
    if (mine.Bar) {
        EXPECT_FALSE(PokerScreen::Shown(mine.Bar));
    }

    // Seats, buttons and winners that are not at the table; events that name them.
    StateDto lost = Turn(0, 7, 3, 100);
    lost.hand->toAct = 99, lost.button = -3;
    lost.insurance.emplace();
    lost.insurance->seat = 99, lost.insurance->max = 100, lost.insurance->until = Now + 5000;
    EventDto act, deal, street, result, back, emoji, insured;
    act.k = "act", act.seat = 99, act.a = "allin", act.bet = -5;
    deal.k = "hand", deal.id = 9, deal.button = 99, deal.seats = {99, -1, 2},
    deal.blinds = {{-7, 10}, {40, -20}};
    street.k = "street", street.board = {"Ah"}, street.cards = {"Kd", "7c", "2s", "9h", "3c", "4d", "5s"};
    result.k = "result", result.contested = true, result.pots = {Pot(-100, -1), Pot(50, 99)};
    result.shown = {ShownDto{}};
    result.shown[0].seat = 1000, result.shown[0].hole = {"As"};
    back.k = "return", back.seat = 1000, back.amount = -1;
    emoji.k = "emoji", emoji.seat = 0, emoji.id = 9999;
    insured.k = "insurance", insured.seat = -1, insured.hit = true, insured.paid = INT64_MAX;
    lost.events = {act, deal, street, result, back, emoji, insured};
    at(lost);
    EXPECT_FALSE(PokerScreen::Shown(Screen()->InsuranceNote()));  // another's offer from no seat: no note
    StateDto settled = Table(0);
    settled.state = "between";
    settled.me->seat = 40;
    settled.result = Result(true, {Pot(80, 77)});
    at(settled);
    EXPECT_EQ(Screen()->BannerText()->Text(), "");  // no winner line for a winner who is not seated
    ui.RunFor(4);
    EXPECT_TRUE(Screen()->State().has_value());
}

}  // namespace
}  // namespace PokerTest

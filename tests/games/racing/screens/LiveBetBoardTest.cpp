// The live betting board against a scripted game server: the round clock and polling, picks,
// amounts and chips, placing, cancelling and repeating bets, entering the race, telling results,
// and the records tab.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/racing/engine/LiveBets.h"
#include "games/racing/engine/LiveRace.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextElement.h"
#include "platform/services/GameLoader.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pickers.h"
#include "tests/games/racing/screens/BoardFixture.h"
#include "tests/games/racing/screens/RunnerCardChecks.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Core::Loc;
using Korvessa::Services::GameLoader;
using TestSupport::Reply;

// Both paths are used twice, to script a reply with server.On and to pick out the recorded
// requests with Posts, so one constant keeps script and check on the same address.
constexpr const char* kBet = "/api/live/horse-racing/bet";
constexpr const char* kCancel = "/api/live/horse-racing/cancel";

// The seq is 1000 + id, so round 41 is shown to the player as 1041 while request bodies carry 41.
// The opens and closes texts go in unquoted, as @ offsets in seconds from now, and mine must be a
// complete JSON array.
std::string Round(int64_t id, const std::string& opens, const std::string& closes,
                  const std::string& mine = "[]", int64_t myStake = 0) {
    return R"({"id":)" + std::to_string(id) + R"(,"seq":)" + std::to_string(1000 + id) +
           R"(,"status":"betting","opensAt":)" + opens + R"(,"closesAt":)" + closes +
           R"(,"endsAt":@+90,"mine":)" + mine + R"(,"myStake":)" + std::to_string(myStake) + "}";
}

// The state's open round.
std::string Open(int64_t id, const std::string& opens, const std::string& closes,
                 const std::string& mine = "[]", int64_t myStake = 0) {
    return R"("open":)" + Round(id, opens, closes, mine, myStake);
}

// The rounds text is a comma-joined list of "open", "running" and "last" members without a leading
// comma. When it is empty the joining comma is left out too, otherwise the JSON would not parse.
std::string State(const std::string& rounds, int64_t balance = 500) {
    return R"({"serverTime":@+0,"balance":)" + std::to_string(balance) +
           R"(,"quickStakes":[10,50,100,500,1000,5000],"history":[{"seq":1040,"numbers":[3,1,2,4,5,6,7,8,9,10],"sum":4,"dragons":[true,true,false,true,false]}])" +
           (rounds.empty() ? "" : "," + rounds) + "}";
}

// The stakes add up to 100, the myStake passed along with these bets. A number selection is
// place-runner, so "1-3" is runner 3 for 1st, while "1" for big is just the place. The board names
// the same two picks "number|1-3" and "big|1".
constexpr const char* kTwoBets =
    R"([{"kind":"number","selection":"1-3","stake":50,"payout":0},{"kind":"big","selection":"1","stake":50,"payout":0}])";

// The bet key of a posted body, for comparing the rest byte for byte.
std::string KeyOf(const std::string& body) {
    // Only a b followed by 24 lower-case hex digits counts as a key. Any other shape gives an
    // empty string, and the body comparison built from it then fails. The raw string needs its own
    // delimiter because the pattern contains a bracket followed by a quote, which would end a
    // plain one.
    std::smatch m;
    return std::regex_search(body, m, std::regex(R"re("betKey":"(b[0-9a-f]{24})")re")) ? m[1].str()
                                                                                       : std::string();
}

class LiveBoardTest : public RacingScreensTest::BoardFixture {
protected:
    // Clicks the button and runs one step, so the next check sees the frame after the click but,
    // for a bet, not yet the server's answer. A failed ASSERT here returns from this helper only;
    // the test carries on.
    void Press(std::string_view name) {
        auto* button = ui.Find<Kit::UI::Button>(name);
        ASSERT_TRUE(button) << name;
        button->Click();
        ui.Step();
    }
    // Scripts the state, waits until the board has it and its tick has run.
    void Show(const std::string& json) {
        Script(json);
        ASSERT_TRUE(NextPoll());
        StepFor(0.12);
    }
    // The poller's current wait in seconds, which the board changes as the round nears its close.
    float Interval() { return Board()->Poller()->Interval(); }
    // Read from the shared wallet rather than from the board, so these checks show that the
    // server's balance reaches the rest of the platform.
    int64_t Balance() { return Korvessa::Services::PlatformServices::Wallet().Balance(); }
};

TEST_F(LiveBoardTest, FollowsARoundFromBettingThroughTheRaceToItsResult) {
    // A 30-second betting window, 10 seconds old. The later states of this test slide the same
    // window along: 4 seconds left, then closed for 1 second.
    Script(State(Open(41, "@-10", "@+20")));
    ASSERT_TRUE(OpenLobby());
    EXPECT_EQ(Text("lv-round"), Loc::T("ROUND {0}", 1041));
    EXPECT_EQ(Text("lv-caption"), "BETTING CLOSES IN");
    EXPECT_EQ(Text("lv-clock"), "0:20");
    EXPECT_FLOAT_EQ(Interval(), 1.0f);
    EXPECT_EQ(Text("lv-amount"), "10");  // the first quick stake
    EXPECT_EQ(Balance(), 500);

    // Runner 3 for 1st, then 1st BIG, 50 each.
    ASSERT_TRUE(ui.Click("runner-3"));
    Press("tab-two");
    Press("pick-big-1");
    // The amount applies to each pick, so two picks at 50 cost 100 and the scripted answer lowers
    // the balance from 500 to 400.
    Press("chip-50");
    EXPECT_EQ(Board()->Picks(), (std::vector<std::string>{"number|1-3", "big|1"}));
    EXPECT_TRUE(Enabled("lv-confirm"));
    server.On("POST", kBet,
              Reply{.body = Filled(R"({"serverTime":@+0,"balance":400,"round":)" +
                                   Round(41, "@-10", "@+20", kTwoBets, 100) + "}")});
    Press("lv-confirm");
    EXPECT_FALSE(Enabled("lv-confirm"));  // while the answer is awaited
    // Sending() stays true from the tap until the answer has been handled, so the message, the
    // picks and the balance are checked only after this wait.
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    const auto bets = Posts(kBet);
    ASSERT_EQ(bets.size(), 1u);
    const std::string key = KeyOf(bets[0].body);
    ASSERT_FALSE(key.empty()) << bets[0].body;
    // The key differs from run to run, so it is cut out of the body and put back into the expected
    // text. Everything else must match exactly: the field order, the pick order, and no payout
    // field, which only the server's bets have.
    EXPECT_EQ(
        bets[0].body,
        R"({"roundId":41,"betKey":")" + key +
            R"(","bets":[{"kind":"number","selection":"1-3","stake":50},{"kind":"big","selection":"1","stake":50}]})");
    EXPECT_EQ(Text("lv-message"),
              Loc::T("Bet placed! When the timer reaches 0:00 the race opens by itself."));
    // An accepted bet empties the picks; the test with the unreadable answer checks that they stay
    // when the outcome is unknown.
    EXPECT_TRUE(Board()->Picks().empty());
    // The scripted state still says 500, so 400 can only have come from the bet answer.
    EXPECT_EQ(Balance(), 400);

    // The last seconds, then the close.
    Show(State(Open(41, "@-26", "@+4", kTwoBets, 100), 400));
    EXPECT_FLOAT_EQ(Interval(), 0.5f);
    EXPECT_TRUE(ui.HasClass("lv-clock", "lv-clock__time--hot"));
    // The round is still the open one with bets on it, but its closing time has passed. The clock
    // stops at 0:00 instead of going negative, and polling speeds up to catch the start of the
    // race.
    Show(State(Open(41, "@-31", "@-1", kTwoBets, 100), 400));
    EXPECT_EQ(Text("lv-caption"), "BETTING CLOSED - THE RACE IS STARTING");
    EXPECT_EQ(Text("lv-clock"), "0:00");
    EXPECT_FLOAT_EQ(Interval(), 0.3f);
    for (const char* b : {"lv-confirm", "lv-cancel", "lv-continue"}) EXPECT_FALSE(Enabled(b)) << b;

    // The race starts with the player's bets in it: the board enters it by itself.
    const std::string running =
        R"("running":{"id":41,"seq":1041,"status":"racing","opensAt":@-40,"closesAt":@-5,"startsAt":@-4,"endsAt":@+40,"seed":"12345","mine":)" +
        std::string(kTwoBets) + R"(,"myStake":100})";
    // Round 42 is already open while 41 runs, so the board has to pick the running round for the
    // race. It enters because "mine" holds bets there; in the blinking dot test a running round
    // with an empty "mine" leaves the player in the lobby.
    Script(State(Open(42, "@-1", "@+29") + "," + running, 400));
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "HorseRacing_Race"; }));
    ASSERT_TRUE(LiveRace::Active());
    EXPECT_EQ(LiveRace::Round()->id, 41);
    EXPECT_EQ(RaceSession::Current()->RaceId(), "live");
    // The horse to follow comes from the number bet: "1-3" selects runner 3.
    EXPECT_EQ(RaceSession::Current()->SelectedHorse().Number(), 3);
    // The server sends the seed as text, "12345", and it must arrive as the number 12345 for the
    // race to be built from it.
    EXPECT_EQ(RaceSession::Seed(), RaceSeed::From(12345));

    // Back in the lobby the same round is not entered again, and its result is told once.
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("exit-button") && !GameLoader::Current(); }, 5));
    ASSERT_TRUE(ui.Click("exit-button"));
    // Returning builds a new board, so both the scene and the board have to be there before
    // anything is read from it.
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "HorseRacing_Lobby" && Board(); }));
    // The new board has no state until its first poll is answered, and the message below depends
    // on that state.
    ASSERT_TRUE(StepUntil([&] { return Board()->State().has_value(); }));
    EXPECT_EQ(
        Text("lv-message"),
        "Your bets are still in the race. The result, and anything you win, shows here when it is over.");
    // At the 1-second pace this leaves time for another poll. The script still shows round 41
    // running with the player's bets, so a board that forgot it had already entered would leave
    // the lobby here.
    StepFor(1.5);
    EXPECT_EQ(Kit::Scenes::Current(), "HorseRacing_Lobby");
    // The round ended 0.2 seconds ago, after this board opened, which is what makes it a result to
    // tell. One that ended before the board opened is left untold, as a later test checks.
    const std::string last =
        R"("last":{"id":41,"seq":1041,"status":"settled","endsAt":@-0.2,"result":{"order":[{"position":1,"number":3,"name":"Storm"}]},"mine":)" +
        std::string(kTwoBets) + R"(,"myStake":100,"myPayout":1099})";
    // 1499 is the 400 left after betting plus the payout of 1099.
    Show(State(Open(42, "@-3", "@+27") + "," + last, 1499));
    // The arguments are out of order in the text: {2} is the name and {1} the number, giving
    // "Storm (3) WON". The payout is passed already grouped, as "1,099".
    const std::string told =
        Loc::T("ROUND {0}: {2} ({1}) WON.", 1041, 3, "Storm") + " " + Loc::T("You won {0} pts.", "1,099");
    EXPECT_EQ(Text("lv-message"), told);
    EXPECT_EQ(Balance(), 1499);
    EXPECT_EQ(ui.FindByType("Celebration").size(), 1u);  // 1,099 back on 100 staked

    // CONTINUE places last round's bets again on the new round, once.
    EXPECT_TRUE(Enabled("lv-continue"));
    // This answer has a balance but no round, and must still count as accepted: 1499 less the
    // repeated 100 is 1399.
    server.On("POST", kBet, Reply{.body = Filled(R"({"serverTime":@+0,"balance":1399})")});
    Press("lv-continue");
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    const auto again = Posts(kBet);
    // Posts holds all bets sent since the test began, so the repeat is the second entry.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(
        again[1].body,
        R"({"roundId":42,"betKey":")" + KeyOf(again[1].body) +
            R"(","bets":[{"kind":"number","selection":"1-3","stake":50},{"kind":"big","selection":"1","stake":50}]})");
    EXPECT_EQ(Text("lv-message"), Loc::T("Last round's bets placed again: {0} bets, {1} pts.", 2, "100"));
    // The button's state is refreshed by the board's tick, so some time has to pass before it
    // shows that the repeat is used up.
    StepFor(0.15);
    EXPECT_FALSE(Enabled("lv-continue"));
}

TEST_F(LiveBoardTest, TheClockBarAndPollFollowTheRound) {
    // No open, running or last round at all: the clock has nothing to count to and shows dashes.
    Script(State(""));
    ASSERT_TRUE(OpenLobby());
    EXPECT_EQ(Text("lv-clock"), "-:--");
    EXPECT_EQ(Text("lv-caption"), "NEXT ROUND SOON");
    EXPECT_EQ(Text("lv-round"), "NEXT ROUND SOON");
    ASSERT_TRUE(ui.Click("runner-1"));  // a pick and an amount: CONFIRM BET is up to the clock

    struct Case {
        const char* name;
        const char* opens;
        const char* closes;
        const char* caption;
        const char* clock;
        bool hot;
        // The share of the betting window still left. A negative value means the width is worked
        // out from the server clock when the case runs, because a window this short moves too fast
        // for a fixed number.
        float fill;  // percent
        float poll;
        bool confirm;
    };
    // The 30-second windows give the widths: 20 / 30 is 66.7%, 8 / 30 is 26.7% and 4 / 30 is
    // 13.3%. The hot clock and the faster poll have separate limits: with 8 seconds left the clock
    // is hot while the poll is still at 1 second, and with 4 left both have changed.
    const Case cases[] = {
        {"before betting opens", "@+5", "@+35", "BETTING OPENS IN", "0:05", false, 100, 1.0f, false},
        {"early", "@-10", "@+20", "BETTING CLOSES IN", "0:20", false, 66.7f, 1.0f, true},
        {"hot but not yet fast", "@-22", "@+8", "BETTING CLOSES IN", "0:08", true, 26.7f, 1.0f, true},
        {"last seconds", "@-26", "@+4", "BETTING CLOSES IN", "0:04", true, 13.3f, 0.5f, true},
        {"closed", "@-32", "@-2", "BETTING CLOSED - THE RACE IS STARTING", "0:00", false, 0, 0.3f, false},
        {"a window under a second counts as one", "@-0.1", "@+0.4", "BETTING CLOSES IN", "0:01", true, -1,
         0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses round 50 and moves only its times, so the differences checked below
        // come from the clock and not from a new round.
        Show(State(Open(50, c.opens, c.closes)));
        Board()->Tick();  // the clock read now, with no frame between it and the checks
        // The half-second window falls as if it lasted a second.
        const float fill =
            c.fill >= 0
                ? c.fill
                : static_cast<float>(
                      Korvessa::Services::ServerClock::SecondsUntil(Board()->State()->open->closesAt) * 100);
        EXPECT_EQ(Text("lv-caption"), c.caption);
        EXPECT_EQ(Text("lv-clock"), c.clock);
        EXPECT_EQ(ui.HasClass("lv-clock", "lv-clock__time--hot"), c.hot);
        const auto width = ui.Find("lv-progress-fill")->InlineStyle().width;
        ASSERT_TRUE(width);
        // The fixed widths allow one point for the time that passes between scripting and the
        // tick. The short window is measured against the clock itself, so 0.01 is enough: with 0.4
        // seconds left the bar is near 40%, where dividing by the real half second would give 80%.
        EXPECT_NEAR(width->value, fill, c.fill >= 0 ? 1.0f : 0.01f);
        EXPECT_FLOAT_EQ(Interval(), c.poll);
        EXPECT_EQ(Enabled("lv-confirm"), c.confirm);
    }
}

TEST_F(LiveBoardTest, AnUnreadableBetAnswerKeepsThePicksAndTheNextTapResendsTheSameKey) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("runner-7"));
    // The answer is not JSON, so the board cannot tell whether the bet was taken.
    server.On("POST", kBet, Reply{.body = "<html>gateway</html>"});
    StepFor(0.15);  // the tick enables CONFIRM BET
    Press("lv-confirm");
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    EXPECT_EQ(Text("lv-message"), Loc::T(LiveBets::NotUnderstood));
    EXPECT_TRUE(ui.HasClass("lv-message", "lv-message--bad"));
    EXPECT_EQ(Board()->Picks(), (std::vector<std::string>{"number|1-7"}));
    // Confirm is off while sending; the tick has to turn it on again before the second tap can do
    // anything.
    StepFor(0.15);
    Press("lv-confirm");
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    const auto posts = Posts(kBet);
    ASSERT_EQ(posts.size(), 2u);
    // The equality covers the bet key. With a new key, a bet that the server had in fact taken the
    // first time could be placed twice.
    EXPECT_EQ(posts[0].body, posts[1].body);
    // Nothing was typed or chosen beyond the runner, so the defaults show here: place 1 and the
    // first quick stake, 10.
    EXPECT_EQ(posts[0].body, R"({"roundId":41,"betKey":")" + KeyOf(posts[0].body) +
                                 R"(","bets":[{"kind":"number","selection":"1-7","stake":10}]})");
}

TEST_F(LiveBoardTest, CancelFirstClearsThePicksThenCancelsThePlacedBets) {
    // The round already holds two placed bets, so the cancel button has two jobs once a runner is
    // picked as well.
    Script(State(Open(41, "@-10", "@+40", kTwoBets, 100), 400));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("runner-2"));
    ASSERT_TRUE(Enabled("lv-cancel"));
    Press("lv-cancel");
    // The first press drops only the unsent pick. No request goes out, and the 100 already staked
    // stays on the round.
    EXPECT_TRUE(Board()->Picks().empty());
    EXPECT_TRUE(Posts(kCancel).empty());
    // The answer returns the same round with an empty "mine" and reports the refund, and 400 + 100
    // gives the balance of 500.
    server.On("POST", kCancel,
              Reply{.body = Filled(R"({"serverTime":@+0,"balance":500,"refunded":100,"round":)" +
                                   Round(41, "@-10", "@+30") + "}")});
    StepFor(0.15);
    Press("lv-cancel");
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    const auto posts = Posts(kCancel);
    ASSERT_EQ(posts.size(), 1u);
    // Cancelling names the round only: it takes back all the player's bets on it and carries no
    // bet key.
    EXPECT_EQ(posts[0].body, R"({"roundId":41})");
    EXPECT_EQ(Text("lv-message"), Loc::T("Your bets on this round are cancelled: {0} pts back.", "100"));
    EXPECT_EQ(Balance(), 500);
}

TEST_F(LiveBoardTest, PlacingBeyondTheBalanceOrAfterTheCloseSendsNothing) {
    // The balance of 30 is chosen to cover the first two bets of 10 but not the later two of 50.
    Script(State(Open(41, "@-10", "@+40"), 30));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("runner-1"));
    ASSERT_TRUE(ui.Click("runner-2"));
    Press("chip-10");
    server.On("POST", kBet, Reply{.body = Filled(R"({"serverTime":@+0,"balance":10})")});
    StepFor(0.15);
    Press("lv-confirm");  // 2 x 10 is within 30
    ASSERT_TRUE(StepUntil([&] { return !Board()->Sending(); }));
    EXPECT_EQ(Posts(kBet).size(), 1u);
    EXPECT_EQ(Balance(), 10);
    ASSERT_TRUE(ui.Click("runner-1"));
    ASSERT_TRUE(ui.Click("runner-2"));
    Press("chip-50");
    StepFor(0.15);
    // Two picks at 50 need 100. The balance is 10 after the answer, or 30 if a poll has brought
    // the scripted state again; either is too little. Confirm stays enabled when points are short,
    // so that the tap can explain why.
    Press("lv-confirm");
    EXPECT_EQ(Text("lv-message"), Loc::T("Not enough points for these bets."));
    EXPECT_TRUE(ui.HasClass("lv-message", "lv-message--bad"));
    EXPECT_TRUE(ui.FindByClass("lv-total--short").size() == 1);
    // After the close nothing goes out either.
    Show(State(Open(41, "@-40", "@-1"), 500));
    // The state now has 500 points, so even three picks at 50, 150 in all, are affordable and only
    // the closed round can stop the bet.
    Board()->Toggle(3);
    ui.Find<Kit::UI::Button>("lv-confirm")->SetEnabled(true);  // as a stale frame could show it
    Press("lv-confirm");
    EXPECT_EQ(Text("lv-message"), Loc::T("Betting for this round has closed. Bet on the next one."));
    // Still the one bet from the start of the test: both refusals were made without asking the
    // server.
    EXPECT_EQ(Posts(kBet).size(), 1u);
}

TEST_F(LiveBoardTest, PicksToggleInTapOrderAndPlaceButtonsCountTheirOwn) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    // The chosen place applies to the runner taps that follow, so runners 5 and 6 become
    // "number|2-5" and "number|2-6".
    Press("place-2");
    ASSERT_TRUE(ui.Click("runner-5"));
    ASSERT_TRUE(ui.Click("runner-6"));
    Press("tab-two");
    Press("pick-big-2");
    Press("pick-dragon-2");
    Press("tab-sum");
    Press("pick-sum-10");
    // The odd-sum bet has no selection, so its button name ends in the dash and its pick in the
    // bar: "sumOdd|".
    Press("pick-sumOdd-");
    EXPECT_EQ(Board()->Tab(), "sum");
    EXPECT_FALSE(ui.IsShown("place-1"));
    ASSERT_TRUE(ui.Find<Kit::UI::Button>("runner-5"));
    ui.Find<Kit::UI::Button>("runner-5")->Click();  // a card tap on the sum tab: back to numbers, un-picked
    EXPECT_EQ(Board()->Tab(), "number");
    // The tap before took "number|2-5" out of its early position. Picking it again appends it,
    // which is why it comes last in the list.
    Press("runner-5");
    EXPECT_EQ(Board()->Picks(), (std::vector<std::string>{"number|2-6", "big|2", "dragon|2", "sum|10",
                                                          "sumOdd|", "number|2-5"}));
    auto* count = static_cast<Kit::UI::Label*>(ui.Find("place-2")->ChildAt(1));
    // Place 2 counts 2-6, big, dragon and the re-added 2-5. The two sum picks belong to no place
    // and are left out, and a place without picks shows an empty label rather than 0.
    EXPECT_EQ(count->Text(), "4");
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.Find("place-1")->ChildAt(1))->Text(), "");
    // The same runner for another place.
    Press("place-1");
    // Place and runner together identify a pick, so runner 5 for 1st is added next to runner 5 for
    // 2nd instead of toggling it off.
    Press("runner-5");
    EXPECT_EQ(Board()->Picks().back(), "number|1-5");
    EXPECT_TRUE(ui.HasClass("pick-sum-10", "lv-cell--on"));
    // The scripted state carries no odds, so 10.5 is a value the board has without the server.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.Find("pick-sum-10")->ChildAt(1))->Text(), "x10.5");
}

TEST_F(LiveBoardTest, TheAmountKeepsDigitsOnlyAndTheChipsFollowIt) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    auto* field = ui.Find<Kit::UI::TextField>("lv-amount");
    ASSERT_TRUE(field);
    field->SetValue("0012ab");
    // Letters are dropped as they come in, but leading zeros stay in the text; only the parsed
    // amount turns 0012 into 12.
    EXPECT_EQ(field->Value(), "0012");
    EXPECT_EQ(Board()->Amount(), 12);
    field->SetValue("99999999999999999999");
    // Twenty digits would overflow a 64-bit amount, so the text is cut to twelve.
    EXPECT_EQ(field->Value(), "999999999999");
    field->SetValue("500");
    EXPECT_TRUE(ui.HasClass("chip-500", "lv-chip--on"));
    EXPECT_FALSE(ui.HasClass("chip-50", "lv-chip--on"));
    // A later state with new quick stakes never overwrites a typed amount.
    Show(R"({"serverTime":@+0,"balance":500,"maxBet":2000,"quickStakes":[20,40],"open":)" +
         Round(41, "@-10", "@+40") + "}");
    // The new state does replace the chips and the limit in the placeholder; just the player's own
    // amount is left alone.
    EXPECT_EQ(field->Value(), "500");
    EXPECT_EQ(field->Placeholder(), "1-2000");
    EXPECT_EQ(Text("chip-20"), "20");
}

TEST_F(LiveBoardTest, TheRecordsTabListsTheServersRounds) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    // The four rounds cover the possible outcomes: lost, stake returned, won, and still racing.
    // Round 8 also has just three numbers and no bets, and round 9 has a time of 0, to test
    // incomplete records.
    server.On("GET", "/api/live/horse-racing/mine", Reply{.body = R"({"serverTime":1,"rounds":[
        {"id":9,"seq":109,"status":"settled","at":0,"stake":100,"paid":0,"numbers":[7,1,2,3,4,5,6,8,9,10],
         "bets":[{"kind":"number","selection":"3-7","stake":100,"payout":0}]},
        {"id":8,"seq":108,"status":"settled","at":1767225600000,"stake":100,"paid":100,"numbers":[1,2,3]},
        {"id":7,"seq":107,"status":"settled","at":1767225600000,"stake":100,"paid":350,
         "bets":[{"kind":"big","selection":"1","stake":100,"payout":350}]},
        {"id":6,"seq":106,"status":"racing","at":1767225600000,"stake":10,"paid":0,
         "bets":[{"kind":"odd","selection":"2","stake":10,"payout":0}]}]})"});
    Press("tab-records");
    ASSERT_TRUE(StepUntil([&] { return ui.FindByClass("lv-rec").size() == 4; })) << Text("lv-records-status");
    EXPECT_EQ(server.RequestsTo("/api/live/horse-racing/mine")[0].query, "limit=30");
    EXPECT_EQ(Text("lv-records-status"), Loc::T("Your bets on the last {0} rounds, newest first.", 4));
    struct Net {
        std::string text;
        bool won, lost;
    };
    // The net is paid minus stake: 0 - 100 is -100, 100 - 100 is a plain 0 with no colour, and 350
    // - 100 is +250. A round still racing shows its status, since its paid of 0 is not yet a loss.
    const std::vector<Net> nets = {
        {"-100", false, true}, {"0", false, false}, {"+250", true, false}, {"RACING", false, false}};
    const auto labels = ui.FindByClass("lv-rec__net");
    ASSERT_EQ(labels.size(), 4u);
    for (size_t k = 0; k < nets.size(); ++k) {
        EXPECT_EQ(static_cast<Kit::UI::Label*>(labels[k])->Text(), nets[k].text) << k;
        EXPECT_EQ(labels[k]->HasClass("lv-rec__net--won"), nets[k].won) << k;
        EXPECT_EQ(labels[k]->HasClass("lv-rec__net--lost"), nets[k].lost) << k;
    }
    EXPECT_EQ(ui.FindByClass("dr-balls").size(), 1u);  // only a full finishing order shows
    const auto times = ui.FindByClass("dr-row__time");
    // A time of 0 means none is known and leaves the label empty rather than showing 1970.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(times[0])->Text(), "");
    // Only the length is checked, because the hour shown may depend on the machine's time zone.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(times[1])->Text().size(), 12u);  // "dd MMM HH:mm"
    // A number bet names its place, runner chip and runner; the paid column per bet.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.FindByClass("pick-place")[0])->Text(), Loc::T("3RD"));
    // The bet is "3-7", so the place label reads 3RD and the chip shows runner 7, whose name is
    // Rocket.
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.FindByClass("nchip")[0])->Text(), "7");
    EXPECT_EQ(static_cast<Kit::UI::Label*>(ui.FindByClass("pick-text")[0])->Text(), Loc::Runner("Rocket"));
    const auto paid = ui.FindByClass("lv-rec__paid");
    // Three labels for four rounds, as round 8 lists no bets. The bet still racing has an empty
    // label, not LOST, although its payout is 0 as well.
    ASSERT_EQ(paid.size(), 3u);
    EXPECT_EQ(static_cast<Kit::UI::Label*>(paid[0])->Text(), Loc::T("LOST"));
    EXPECT_EQ(static_cast<Kit::UI::Label*>(paid[1])->Text(), "+350");
    EXPECT_TRUE(paid[1]->HasClass("lv-rec__paid--won"));
    EXPECT_EQ(static_cast<Kit::UI::Label*>(paid[2])->Text(), "");

    // Shown again: asked again, cleared first; a refusal shows the server's message.
    server.On("GET", "/api/live/horse-racing/mine",
              Reply{.status = 503, .body = R"({"error":"busy","message":"Please try again."})"});
    Press("tab-number");
    Press("tab-records");
    EXPECT_TRUE(ui.FindByClass("lv-rec").empty());
    // The status reads Loading... right after the press, so the wait needs both the second request
    // and a changed status; either one alone could hold before the refusal has been handled.
    ASSERT_TRUE(StepUntil([&] {
        return server.RequestsTo("/api/live/horse-racing/mine").size() == 2 &&
               Text("lv-records-status") != Loc::T("Loading...");
    }));
    EXPECT_EQ(Text("lv-records-status"), Loc::T("Please try again."));
}

TEST_F(LiveBoardTest, PicksAmountAndPlaceComeBackWithTheNextBoard) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    Press("place-4");
    ASSERT_TRUE(ui.Click("runner-9"));
    Press("tab-two");
    Press("pick-odd-4");
    ui.Find<Kit::UI::TextField>("lv-amount")->SetValue("75");
    ASSERT_TRUE(ui.Click(*ui.Find<Korvessa::UI::ScreenHeader>("header")->BackButton()));
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "Home"; }));
    // This is a new board object. The picks, amount and place are kept outside it, which is why
    // the screen loops further down call LiveBetBoard::Reset before each case.
    ASSERT_TRUE(OpenLobby());
    EXPECT_EQ(Board()->Picks(), (std::vector<std::string>{"number|4-9", "odd|4"}));
    EXPECT_EQ(Board()->ChosenPlace(), 4);
    EXPECT_EQ(Text("lv-amount"), "75");  // not replaced by the first quick stake
    EXPECT_TRUE(ui.Find<Kit::UI::Button>("runner-9")->HasClass("hr-horse--selected"));
}

TEST_F(LiveBoardTest, WatchLiveWaitsAtTheStartLineOfTheOpenRound) {
    Script(State(""));
    ASSERT_TRUE(OpenLobby());
    // With neither a running nor an open round there is nothing to wait for, so the key only
    // answers with a message.
    Press("lv-watch");
    EXPECT_EQ(Text("lv-message"), Loc::T("No race is running now. The next race starts soon."));
    Show(State(Open(1, "@-10", "@+40")));
    EXPECT_FALSE(ui.IsShown("lv-watch") && ui.HasClass("lv-watch", "lv-mode--live"));
    // A round is open but has not started, so the race scene is entered early and LiveRace reports
    // it as waiting. The player needs no bet for this.
    Press("lv-watch");
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "HorseRacing_Race"; }));
    EXPECT_TRUE(LiveRace::Waiting());
    EXPECT_EQ(LiveRace::Round()->id, 1);
    EXPECT_EQ(RaceSession::Seed(), RaceSeed::From(7936));  // the placeholder until the race starts
}

// The watch key's dot blinks as one step each way: a blink is a frame, not a fade's run of them.
TEST_F(LiveBoardTest, TheLiveDotBlinksWithoutRedrawingInBetween) {
    // The running round has no bets of the player, so the board stays in the lobby and the watch
    // key shows its live dot.
    Script(State(
        R"("running":{"id":41,"seq":1041,"status":"racing","opensAt":@-40,"closesAt":@-5,"startsAt":@-4,"endsAt":@+60,"seed":"12345","mine":[],"myStake":0})"));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.HasClass("lv-watch", "lv-mode--live"));
    // Lets the opening of the lobby settle, so its redraws do not count against the limit below.
    StepFor(1);
    // Seven seconds hold ten blinks and a few polls; a 0.3 s fade each would draw about 180 frames.
    EXPECT_LE(ui.DrawnFramesOver(7), 24);
}

TEST_F(LiveBoardTest, HowToPlayShowsTheRoundsOdds) {
    Script(
        R"({"serverTime":@+0,"maxBet":5000,"odds":{"number":9.5,"twoSided":1.95,"dragonTiger":1.9,"sums":[40,20,9]},"open":)" +
        Round(41, "@-10", "@+40") + "}");
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("lv-how-to-play"));
    ASSERT_TRUE(ui.Exists(Korvessa::UI::Dialogs::OverlayName));
    std::string all;
    // All label texts are joined, so the check does not depend on which line of the dialog holds
    // the odds or the limit, only on 5000 being written with its comma.
    for (auto* e : ui.FindByType("Label")) all += static_cast<Kit::UI::Label*>(e)->Text() + "\n";
    EXPECT_NE(all.find("9.5"), std::string::npos) << all;
    EXPECT_NE(all.find("5,000"), std::string::npos) << all;
}

TEST_F(LiveBoardTest, AToldResultStaysOnTheMessageLineFor25Seconds) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    // The result scripted next ended 0.1 seconds ago. The board must have been open longer than
    // that, or it would take the result as an old one and not tell it.
    StepFor(1.2);
    // There is no "result" member, so the message has no winner sentence, only the line for a
    // payout of 0.
    const std::string last = R"("last":{"id":40,"seq":1040,"status":"settled","endsAt":@-0.1,"mine":)" +
                             std::string(kTwoBets) + R"(,"myStake":100,"myPayout":0})";
    Show(State(Open(41, "@-12", "@+38") + "," + last));
    const std::string told = Loc::T("Your bets did not win this time.");
    EXPECT_EQ(Text("lv-message"), told);
    EXPECT_TRUE(ui.HasClass("lv-message", "lv-message--bad"));
    Show(State(Open(42, "@-1", "@+38") + "," + last));  // a new round within 25 s: still told
    EXPECT_EQ(Text("lv-message"), told);
    StepFor(25);
    Show(State(Open(43, "@-1", "@+38") + "," + last));  // once 25 s have passed a new round clears it
    // Round 40 is still in the state, and its end time, being relative, looks recent again. The
    // hidden line therefore also shows that a round once told is not told a second time.
    EXPECT_FALSE(ui.IsShown("lv-message"));
}

TEST_F(LiveBoardTest, ALanguageChangeRebuildsTheBoardWithItsPicksAndOnePoller) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(ui.Click("runner-2"));
    // A mark on the old board's tree (addresses may be reused, marks are not carried over).
    ASSERT_TRUE(ui.Find("lv-round"));
    ui.Find("lv-round")->AddClass("test-old-board");
    // The change of language alone triggers the rebuild; the lobby scene is not left.
    Loc::Set(Korvessa::Core::Language::Chinese);
    StepFor(0.1);
    ASSERT_TRUE(Board());
    EXPECT_TRUE(ui.Exists("lv-round"));
    EXPECT_TRUE(ui.FindByClass("test-old-board").empty());
    EXPECT_EQ(Board()->Picks(), (std::vector<std::string>{"number|1-2"}));
    StepFor(0.1);
    auto* lobby = Kit::SceneObject::Find("HorseRacingLobby");
    ASSERT_TRUE(lobby);
    // A poller left over from the old board would keep asking next to the new one and double the
    // requests.
    EXPECT_EQ(lobby->GetComponents<Korvessa::Services::LivePoller>().size(), 1u);
    // The rebuilt board keeps the picks but starts without a state, so the round label is right
    // only after its own first poll.
    ASSERT_TRUE(StepUntil([&] { return Board()->State().has_value(); }));
    EXPECT_EQ(Text("lv-round"), Loc::T("ROUND {0}", 1041));
}

TEST_F(LiveBoardTest, PollingStopsWhenTheLobbyCloses) {
    Script(State(Open(41, "@-10", "@+40")));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(NextPoll());
    ASSERT_TRUE(ui.Click(*ui.Find<Korvessa::UI::ScreenHeader>("header")->BackButton()));
    ASSERT_TRUE(StepUntil([] { return Kit::Scenes::Current() == "Home"; }));
    // Gives the scene change time to finish before the count is taken as the baseline.
    StepFor(0.1);
    const size_t polls = Polls();
    // With 40 seconds of betting left the pace is one poll a second, so a poller still alive would
    // add about three.
    StepFor(3);
    EXPECT_EQ(Polls(), polls);
}

TEST_F(LiveBoardTest, AResultThatEndedBeforeTheBoardOpenedIsNotTold) {
    // The round ended 5 seconds before the board opened. It paid 500 on 100 staked, so a board
    // that did tell it would show a message, and the check below would catch it.
    const std::string last =
        R"("last":{"id":40,"seq":1040,"status":"settled","endsAt":@-5,"result":{"order":[{"position":1,"number":2,"name":"Lightning"}]},"mine":)" +
        std::string(kTwoBets) + R"(,"myStake":100,"myPayout":500})";
    Script(State(Open(41, "@-10", "@+40") + "," + last));
    ASSERT_TRUE(OpenLobby());
    ASSERT_TRUE(NextPoll());
    EXPECT_FALSE(ui.IsShown("lv-message"));
    // Its bets are still the ones CONTINUE repeats.
    EXPECT_TRUE(Enabled("lv-continue"));
}

TEST_F(LiveBoardTest, LaysOutSoundlyOnEveryDeviceInBothLanguages) {
    const std::string last = R"("last":{"id":40,"seq":1040,"status":"settled","endsAt":@-5,"mine":)" +
                             std::string(kTwoBets) + R"(,"myStake":100,"myPayout":0})";
    // Placed bets, a last round and two picks together fill the board, so the layout is checked
    // with its optional parts in use.
    Script(State(Open(41, "@-10", "@+40", kTwoBets, 100) + "," + last));
    // The first function opens the board anew for each device and language, the second checks it.
    // Picks outlive a board, and toggling 3 and 10 without the reset would switch them off again
    // on every second case.
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            LiveBetBoard::Reset();  // no picks kept from the case before
            ASSERT_TRUE(OpenLobby());
            Board()->Toggle(3);
            Board()->Toggle(10);
        },
        [&](const TestSupport::ScreenCase& c) {
            // LayoutCheck returns the problems it found, so an empty list is a pass. Each tab has
            // its own content and is checked separately.
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty());
            KeepPicture("board_" + c.profile + "_" + c.languageCode);
            Press("tab-two");
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty()) << "two-sided";
            Press("tab-sum");
            EXPECT_THAT(Kit::Testing::LayoutCheck(ui), testing::IsEmpty()) << "sum";
            KeepPicture("board_sum_" + c.profile + "_" + c.languageCode);
        });
}

// A runner card's odds and pick mark stand inside the card, clear of its rounded corners; on a portrait
// screen the runners take the board's height rather than leave the lower part of the page empty.
TEST_F(LiveBoardTest, TheCardsLabelsSitInsideTheirCardsAndTheRunnersFillAPortraitBoard) {
    Script(State(Open(41, "@-10", "@+40")));
    TestSupport::ForEachScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            LiveBetBoard::Reset();
            ASSERT_TRUE(OpenLobby());
            Board()->Toggle(3);
        },
        [&](const TestSupport::ScreenCase& c) {
            // The count of 11 depends on the single Toggle(3) above: ten runners with odds plus
            // one pick mark.
            RacingScreensTest::ExpectRunnerCardsSound(ui, c, "hr-horse__card", 11);  // ten odds, one mark
        });
}

TEST(LiveBoardRulesTest, ChipTexts) {
    // An amount is shortened only if one decimal is enough to show it exactly. 1500 becomes 1.5K,
    // but 1250 would need 1.25K and stays 1,250. 1250000 would need 1.25M, so it falls back to
    // 1250K, and 1234567 fits neither unit and is written out with commas.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {999, "999"},         {1250, "1,250"},        {1500, "1.5K"},      {2000, "2K"},
        {100000, "100K"},     {1000000, "1M"},        {1500000, "1.5M"},   {1250000, "1250K"},
        {1234500, "1234.5K"}, {1234567, "1,234,567"}, {999999, "999,999"}, {10, "10"},
    };
    for (const auto& [amount, text] : cases) EXPECT_EQ(LiveBetBoard::ChipText(amount), text) << amount;
}

TEST(LiveBoardRulesTest, ChipsFillTheViewportAndSnapToWholeChips) {
    // The arguments are viewport width, chip count, smallest chip width and gap. At 74 + 6 = 80 a
    // chip, exactly five of the eight fit in 400, so the width needs no stretching.
    const auto five = LiveBetBoard::FitChips(400, 8, 74, 6);
    EXPECT_FLOAT_EQ(five.width, 74);
    EXPECT_FLOAT_EQ(five.step, 80);
    // Three chips at 80 would fill only 240 of the 400, so they are stretched: each step is 400 /
    // 3 = 133.3 and the chip is that less the gap, 127.3.
    const auto three = LiveBetBoard::FitChips(400, 3, 74, 6);
    EXPECT_FLOAT_EQ(three.width, 400.0f / 3 - 6);
    EXPECT_FLOAT_EQ(three.step * 3, 400);
    // Eight chips of 80 in a viewport of 400 can scroll 640 - 400 = 240 at most. 100 / 80 = 1.25
    // goes to one chip, 80. The halves go to the even chip: 1.5 to 2 and 2.5 to 2, so both 120 and
    // 200 land on 160.
    const std::vector<std::pair<float, float>> snaps = {
        {100, 80}, {120, 160}, {200, 160}, {230, 240}, {0, 0}};
    for (const auto& [offset, target] : snaps)
        EXPECT_FLOAT_EQ(LiveBetBoard::SnapTarget(offset, 80, 8, 400), target) << offset;
}

TEST(LiveBoardRulesTest, TwoSidedPicksOfAPlace) {
    EXPECT_TRUE(LiveBetBoard::IsTwoSidedOf("big|3", 3));
    EXPECT_TRUE(LiveBetBoard::IsTwoSidedOf("tiger|3", 3));
    EXPECT_FALSE(LiveBetBoard::IsTwoSidedOf("big|3", 4));
    // The 3 in a sum pick is the sum itself, not a place, so the kind has to be checked as well as
    // the number.
    EXPECT_FALSE(LiveBetBoard::IsTwoSidedOf("sum|3", 3));
    EXPECT_FALSE(LiveBetBoard::IsTwoSidedOf("number|3-1", 3));
    // The selection must be the place and nothing more; a match on the beginning alone would
    // accept this text.
    EXPECT_FALSE(LiveBetBoard::IsTwoSidedOf("big|3|x", 3));
    // Odds keep up to two decimals, and trailing zeros are dropped together with a bare decimal
    // point.
    EXPECT_EQ(LiveBetBoard::X(9.95f), "9.95");
    EXPECT_EQ(LiveBetBoard::X(2.0f), "2");
    EXPECT_EQ(LiveBetBoard::X(1.5f), "1.5");
}

}  // namespace

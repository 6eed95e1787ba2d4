// The table's side actions against the scripted dealer: the MENU panel by state, sitting out,
// the emoji picker, adding coins (one request per sheet, the wallet pulled in every case), the
// hand history and the statistics.
#include <climits>

#include "platform/services/SceneFlow.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using namespace Games::Poker;
using TestSupport::Reply;

// The tests press real buttons and then wait on one of two things: a request reaching the server,
// or a later state reaching the screen. The second matters because labels and amounts are worked
// out from the state the screen holds at that moment.
class PokerMenuTest : public PokerFixture {
protected:
    // Sits down at a table of blinds 15/30 and a maximum buy-in of 5,000: the sheet's opening
    // 100 big blinds make a stack of 3,000 and leave 10,000 in the wallet.
    void SitDown() {
        Online();
        // The stake and balance are set before the table is opened, as the sheet works out its
        // opening stack from them.
        dealer.SetStake({.id = "nl30", .sb = 15, .bb = 30, .minBuyIn = 600, .maxBuyIn = 5000, .seats = 6});
        dealer.SetBalance(13000);
        ASSERT_TRUE(OpenAtBuyIn());
        ASSERT_TRUE(ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }));
    }
    // Looks at the screen's current state anew on each step and tests for its presence first. The
    // tests passed in read s.me without a check, so call this only once the player is seated.
    bool StateSays(const std::function<bool(const StateDto&)>& test) {
        return StepUntil([&] { return Screen()->State() && test(*Screen()->State()); });
    }
    // Lists names from top to bottom, so comparing also checks the order. A closed menu gives an
    // empty list.
    std::vector<std::string> MenuItems() const {
        std::vector<std::string> out;
        if (El* menu = Screen()->Menu())
            for (int i = 0; i < menu->ChildCount(); ++i) out.push_back(menu->ChildAt(i)->Name());
        return out;
    }
    // A running total since the requests were last cleared. Take it before an action and wait for
    // it to grow, instead of expecting an exact number.
    size_t WalletPulls() const { return server.RequestsTo("/api/wallet").size(); }
    using El = Kit::UI::Element;
};

TEST_F(PokerMenuTest, TheMenuOffersWhatTheStateAllowsAndSoundFlips) {
    Online();
    ASSERT_TRUE(OpenAtBuyIn());
    Screen()->ToggleMenu();  // not seated: under the buy-in sheet
    // Without a seat there is nothing to sit out of, add to or leave, so those three items are
    // missing.
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"pk-menu-history", "pk-menu-stats", "pk-menu-sound"}));
    Screen()->ToggleMenu();
    EXPECT_EQ(Screen()->Menu(), nullptr);

    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }));
    // Fixes the starting point, so that the label does not depend on an earlier setting. The label
    // names what the tap will do: a muted table offers SOUND ON.
    Screen()->Audio()->SetMuted(true);
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    EXPECT_EQ(MenuItems(), (std::vector<std::string>{"pk-menu-sitout", "pk-menu-topup", "pk-menu-history",
                                                     "pk-menu-stats", "pk-menu-sound", "pk-menu-leave"}));
    EXPECT_EQ(Text("pk-menu-sitout"), "SIT OUT");
    EXPECT_EQ(Text("pk-menu-sound"), "SOUND ON");
    ASSERT_TRUE(ui.Click("pk-menu-sound"));
    EXPECT_FALSE(Screen()->Audio()->Muted());
    EXPECT_EQ(Screen()->Menu(), nullptr);  // a chosen item closes the menu
    // The menu is opened again because the label is read from the current setting when the panel
    // is built.
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    EXPECT_EQ(Text("pk-menu-sound"), "SOUND OFF");
}

TEST_F(PokerMenuTest, SittingOutActsOnTheStateAtTheTap) {
    SitDown();
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    ASSERT_TRUE(ui.Click("pk-menu-sitout"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/sitout").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/sitout")[0].body, R"({"on":true})");
    EXPECT_TRUE(Screen()->ChoseSitOut());
    // The next label depends on the state, so the menu is not reopened until the dealer's answer
    // has come back through it.
    ASSERT_TRUE(StateSays([](const StateDto& s) { return s.me->sitOut; }));
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    EXPECT_EQ(Text("pk-menu-sitout"), "I'M BACK");
    ASSERT_TRUE(ui.Click("pk-menu-sitout"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/sitout").size() == 2; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/sitout")[1].body, R"({"on":false})");
    ASSERT_TRUE(StateSays([](const StateDto& s) { return !s.me->sitOut; }));

    // Opened with SIT OUT; then the server sits the player out itself: the tap comes back, once.
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    EXPECT_EQ(Text("pk-menu-sitout"), "SIT OUT");
    // The menu stays open here, so its item still reads SIT OUT while the state beneath it has
    // changed.
    dealer.SitPlayerOut(true);
    ASSERT_TRUE(StateSays([](const StateDto& s) { return s.me->sitOut; }));
    // Drops the two earlier requests, so that the count below covers this tap alone.
    server.ClearRequests();
    ASSERT_TRUE(ui.Click("pk-menu-sitout"));
    // Runs on for a while instead of stopping at the first request, so a second one would be
    // noticed.
    ui.RunFor(0.5);
    const auto sent = server.RequestsTo("/api/poker/sitout");
    ASSERT_EQ(sent.size(), 1u);
    // The state at the tap decides, not the label: the player is already out, so the request turns
    // sitting out off. Following the label would have sent true.
    EXPECT_EQ(sent[0].body, R"({"on":false})");
    EXPECT_FALSE(Screen()->ChoseSitOut());

    // Takes over the path from the dealer. The server's own message must reach the toast word for
    // word.
    server.On("POST", "/api/poker/sitout",
              Reply{.status = 409, .body = R"({"error":"busy","message":"Not now, a hand is on."})"});
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    ASSERT_TRUE(ui.Click("pk-menu-sitout"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "Not now, a hand is on.");
}

TEST_F(PokerMenuTest, EmojiNeedTheTablesConsentAndComeBackAsTheTablesEvent) {
    SitDown();
    // The tile accepts the press even while the table forbids emoji; it is the picker that must
    // not open.
    ASSERT_TRUE(ui.Click("pk-key-emoji"));
    EXPECT_EQ(Screen()->EmojiPicker(), nullptr);
    dealer.SetTableFeatures(true, std::nullopt);
    ASSERT_TRUE(StateSays([](const StateDto& s) { return s.table.emojis; }));
    ASSERT_TRUE(ui.Click("pk-key-emoji"));
    ASSERT_NE(Screen()->EmojiPicker(), nullptr);
    for (int id = 0; id < 12; ++id) EXPECT_TRUE(ui.IsShown("pk-emoji-" + std::to_string(id))) << id;
    // The layer may already hold other effects, so the test looks for growth and not for a fixed
    // number.
    const int before = Screen()->FxLayer()->ChildCount();
    ASSERT_TRUE(ui.Click("pk-emoji-5"));
    // The picker closes on the tap, before the request has been answered.
    EXPECT_EQ(Screen()->EmojiPicker(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/emoji").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/emoji")[0].body, R"({"id":5,"to":-1})");
    // The picker shows nothing itself: the pop over the seat comes with the dealer's event.
    EXPECT_TRUE(StepUntil([&] { return Screen()->FxLayer()->ChildCount() > before; }));

    ASSERT_TRUE(ui.Click("pk-key-emoji"));
    ASSERT_TRUE(ui.Click("pk-key-emoji"));
    EXPECT_EQ(Screen()->EmojiPicker(), nullptr);  // the tile toggles
}

TEST_F(PokerMenuTest, AddingCoinsOffersFractionsOfWhatFitsAndSendsOnce) {
    // Set before sitting down: during a hand the added coins wait as pending instead of joining
    // the stack.
    dealer.SetHandInProgress(true);
    SitDown();
    // Keeps the first request unanswered for half a second, which leaves time for the extra
    // presses below.
    dealer.SetTopUpDelay(0.5);
    ASSERT_TRUE(ui.Click("pk-key-topup"));
    EXPECT_EQ(Text("pk-sheet-title"), "ADD COINS");
    EXPECT_EQ(Text("pk-topup-amount"), "2,000");  // 5,000 less the stack of 3,000
    ASSERT_TRUE(ui.Click("pk-topup-25"));
    EXPECT_EQ(Text("pk-topup-amount"), "500");
    // Taken before the press, so the pull awaited further down must come after the coins were
    // sent.
    const size_t pulls = WalletPulls();
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    // The results of these three presses are ignored on purpose: a dead button may refuse the
    // press. What counts is that one request goes out with the first amount.
    ui.Click("pk-sheet-ok");
    ui.Click("pk-topup-max");
    ui.Click("pk-sheet-ok");
    EXPECT_EQ(Text("pk-topup-amount"), "500");  // the fractions are dead once sent
    ASSERT_TRUE(StepUntil([&] { return !ui.Exists("pk-sheet"); }));
    EXPECT_EQ(server.RequestsTo("/api/poker/topup").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/poker/topup")[0].body, R"({"coins":500})");
    EXPECT_EQ(Text("pk-toast"), "Added. They join your stack after this hand.");
    EXPECT_TRUE(StepUntil([&] { return WalletPulls() > pulls; }));

    // Stack 3,000, pending 500, wallet 9,500: 1,500 still fit.
    ASSERT_TRUE(StateSays([](const StateDto& s) { return s.me->pending == 500; }));
    ASSERT_TRUE(ui.Click("pk-key-menu"));
    ASSERT_TRUE(ui.Click("pk-menu-topup"));
    EXPECT_EQ(Text("pk-topup-amount"), "1,500");
    // Fractions of the 1,500 that fit: a quarter is 375, a half 750, and the last button takes it
    // all.
    const std::pair<const char*, const char*> picks[] = {
        {"pk-topup-25", "375"}, {"pk-topup-50", "750"}, {"pk-topup-max", "1,500"}};
    for (const auto& [button, amount] : picks) {
        ASSERT_TRUE(ui.Click(button));
        EXPECT_EQ(Text("pk-topup-amount"), amount) << button;
    }
    EXPECT_EQ(Text("pk-topup-max"), "MAX");
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return !ui.Exists("pk-sheet"); }));
    // 500 from before and 1,500 now. With the stack of 3,000 this reaches the maximum of 5,000
    // exactly.
    ASSERT_TRUE(StateSays([](const StateDto& s) { return s.me->pending == 2000; }));

    // A full stack: nothing fits, so a toast instead of the sheet.
    ASSERT_TRUE(ui.Click("pk-key-topup"));
    EXPECT_FALSE(ui.Exists("pk-sheet"));
    EXPECT_EQ(Text("pk-toast"), "Not enough coins for this table.");
}

TEST_F(PokerMenuTest, AFailedOrUnansweredTopUpClosesTheSheetAndStillPullsTheWallet) {
    SitDown();
    // One way for the request to end, and whether the server's message should then appear in the
    // toast.
    struct Case {
        const char* what;
        Reply reply;
        bool toast;
    };
    const Case cases[] = {
        {"refused", Reply{.status = 400, .body = R"({"error":"bad_amount","message":"Too many coins."})"},
         true},
        {"lost", Reply{.status = 200, .drop = true}, false},
        {"added at once", Reply{.status = 200, .body = R"({"stack":5000,"pending":0})"}, false},
    };
    for (const Case& c : cases) {
        // Replaces the previous case's reply, so the three outcomes run one after another at the
        // same seat.
        server.On("POST", "/api/poker/topup", c.reply);
        ASSERT_TRUE(ui.Click("pk-key-topup")) << c.what;
        const size_t pulls = WalletPulls();
        ASSERT_TRUE(ui.Click("pk-sheet-ok")) << c.what;
        ASSERT_TRUE(StepUntil([&] { return !ui.Exists("pk-sheet"); })) << c.what;
        // Even a lost reply needs the pull: the client cannot tell whether the coins were taken
        // before the link dropped, and the wallet settles it.
        EXPECT_TRUE(StepUntil([&] { return WalletPulls() > pulls; })) << c.what;
        if (c.toast) {
            EXPECT_EQ(Text("pk-toast"), "Too many coins.") << c.what;
        }
        // With nothing pending the coins are in the stack already, so the notice about joining
        // after the hand would be untrue.
        if (std::string(c.what) == "added at once") {
            EXPECT_NE(Text("pk-toast"), "Added. They join your stack after this hand.");
        }
    }
}

TEST_F(PokerMenuTest, ATopUpAnsweredAfterTheScreenHasGoneOnlyPullsTheWallet) {
    SitDown();
    // The delay has to outlast the change of scene and the two steps below, or the answer would
    // arrive while the screen still exists.
    dealer.SetTopUpDelay(0.6);
    ASSERT_TRUE(ui.Click("pk-key-topup"));
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    Korvessa::Services::SceneFlow::GoToHome();
    ui.Step(2);
    ASSERT_EQ(Screen(), nullptr);
    // Counted once the screen is gone, so an earlier pull cannot satisfy the wait that follows.
    const size_t pulls = WalletPulls();
    EXPECT_TRUE(StepUntil([&] { return WalletPulls() > pulls; }));
    // Leaving the table must not make the request go out a second time.
    EXPECT_EQ(server.RequestsTo("/api/poker/topup").size(), 1u);
}

TEST_F(PokerMenuTest, TheHistoryListsEachHandWithItsCardsAndNet) {
    SitDown();
    dealer.SetHistory(
        R"({"id":12,"sb":15,"bb":30,"hole":["As","Kd"],"board":["Ah","Qd","7c","2s","9h"],"net":1200},)"
        R"({"id":11,"sb":15,"bb":30,"net":0},)"
        R"({"id":10,"sb":15,"bb":30,"hole":["5c","5d"],"net":-300})");
    ASSERT_TRUE(ui.Click("pk-key-history"));
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("pk-history"); }));
    EXPECT_EQ(Text("pk-sheet-title"), "HISTORY");
    EXPECT_EQ(Text("pk-sheet-dismiss"), "CLOSE");
    // The history has nothing to confirm, so CLOSE is its only button.
    EXPECT_FALSE(ui.Exists("pk-sheet-ok"));
    // What one line should show. Gains are green with a plus sign, losses red, and an even hand
    // plain cream with no sign. The first hand has two hole cards and five on the board, hence 4 +
    // 7 = 11 children; the second has no cards and keeps the bare 4.
    struct Row {
        const char* net;
        Kit::UI::ColorF colour;
        int children;  // the id column, a gap, a space, the net, and one per card
    } const rows[] = {{"+1,200", {0.45f, 1, 0.55f, 1}, 4 + 7},
                      {"0", PokerScreen::Cream, 4},
                      {"-300", {1, 0.5f, 0.45f, 1}, 4 + 2}};
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(i);
        EXPECT_EQ(Text("pk-history-net-" + id), rows[i].net) << i;
        EXPECT_EQ(ui.Find("pk-history-net-" + id)->Resolved().color, rows[i].colour) << i;
        EXPECT_EQ(ui.Find("pk-history-" + id)->ChildCount(), rows[i].children) << i;
    }
    ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));

    // An empty list still opens the sheet, with a line of text in place of the rows.
    dealer.SetHistory("");
    ASSERT_TRUE(ui.Click("pk-key-history"));
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("pk-history-empty"); }));
    EXPECT_EQ(Text("pk-history-empty"), "No hands yet.");
    ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));

    server.On("GET", "/api/poker/history",
              Reply{.status = 503, .body = R"({"error":"down","message":"History is resting."})"});
    ASSERT_TRUE(ui.Click("pk-key-history"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "History is resting.");
    // A failed request ends in the toast alone; no empty sheet is left behind it.
    EXPECT_FALSE(ui.Exists("pk-sheet"));
}

TEST_F(PokerMenuTest, StatisticsAreWrittenWithSeparatorsAndOneDecimalAtMost) {
    StatsDto s;
    s.hands = 12345;
    s.won = 4115;
    // The shares show how decimals are written: 33.333 is cut to 33.3, 50 loses its decimal
    // altogether, and 12.05f, stored slightly above 12.05, rounds up to 12.1.
    s.winRate = 33.333f;
    s.vpip = 50;
    s.pfr = 12.05f;
    s.showdowns = 1200;
    s.showdownsWon = 700;
    s.biggestPot = 250000;
    s.net = 1500;
    s.bestHand = "";
    // StatRows is static and works on the values alone, so the wording can be checked before any
    // table is open.
    const auto rows = PokerScreen::StatRows(s);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Hands played", "12,345"},        {"Hands won", "4,115 (33.3%)"},
        {"Played the hand (VPIP)", "50%"}, {"Raised before the flop", "12.1%"},
        {"Showdowns won", "700 / 1,200"},  {"Biggest pot", "250K"},
        {"Won or lost", "+1,500"},         {"Best hand", "-"}};
    EXPECT_EQ(rows, want);
    s.net = -20;
    s.bestHand = "Full house";
    // Rows are found by position: 6 is the net result and 7 the best hand. The elements pk-stat-0
    // onwards follow the same order.
    EXPECT_EQ(PokerScreen::StatRows(s)[6].second, "-20");
    EXPECT_EQ(PokerScreen::StatRows(s)[7].second, "Full house");

    SitDown();
    // The showdown counts are left out of this reply, and the sheet must open all the same.
    dealer.SetStats(
        R"({"hands":3,"won":1,"winRate":33.333,"vpip":66.7,"pfr":0,"biggestPot":900,"net":0,"bestHand":"Flush"})");
    ASSERT_TRUE(ui.Click("pk-key-stats"));
    ASSERT_TRUE(StepUntil([&] { return ui.Exists("pk-stats"); }));
    EXPECT_EQ(Text("pk-sheet-title"), "STATISTICS");
    EXPECT_EQ(Text("pk-stat-1"), "1 (33.3%)");
    EXPECT_EQ(Text("pk-stat-3"), "0%");
    // An even result has no sign, unlike +1,500 and -20 above.
    EXPECT_EQ(Text("pk-stat-6"), "0");
    EXPECT_EQ(Text("pk-stat-7"), "Flush");
}

TEST_F(PokerMenuTest, WhatFitsUnderTheMaximumIsCheckedArithmetic) {
    // Fills in just the four numbers that the calculation needs.
    auto state = [](int64_t maxBuyIn, int64_t stack, int64_t pending, int64_t balance) {
        StateDto s;
        s.table.maxBuyIn = maxBuyIn;
        s.me.emplace();
        s.me->stack = stack;
        s.me->pending = pending;
        s.me->balance = balance;
        return s;
    };
    // 5,000 less 3,000 and 500 leaves 1,500, which the wallet can cover. In the next case the
    // wallet holds only 200, and that becomes the limit.
    EXPECT_EQ(PokerScreen::TopUpMost(state(5000, 3000, 500, 10000)), 1500);
    EXPECT_EQ(PokerScreen::TopUpMost(state(5000, 3000, 500, 200)), 200);
    EXPECT_EQ(PokerScreen::TopUpMost(state(5000, 5000, 0, 10000)), 0);
    // Taking -5 away from the largest value would overflow. The room must stay huge instead,
    // leaving the wallet's 700 as the limit.
    EXPECT_EQ(PokerScreen::TopUpMost(state(INT64_MAX, -5, 0, 700)), 700);
    // The same at the other end: wrapping round below the smallest value would give a large
    // positive room and offer coins that do not fit.
    EXPECT_LE(PokerScreen::TopUpMost(state(INT64_MIN, 5, 5, 700)), 0);
    // A fraction of what fits, and the whole coins it should give. Half of 3 is 1.5 and gives 1,
    // so parts round down; a quarter of 3 is 0.75 and also gives 1, so the result does not drop to
    // 0.
    struct Part {
        float fraction;
        int64_t most, amount;
    } const parts[] = {{0.25f, 1500, 375}, {0.5f, 1500, 750},       {1, 1500, 1500},          {0.25f, 3, 1},
                       {0.5f, 3, 1},       {1, 16777219, 16777219}, {1, INT64_MAX, INT64_MAX}};
    // The whole amount has to come back exactly. A float cannot hold 16,777,219, and INT64_MAX
    // rounds up to a value outside int64_t, so multiplying by 1 in float would not do.
    for (const Part& p : parts)
        EXPECT_EQ(PokerScreen::TopUpPart(p.fraction, p.most), p.amount) << p.fraction << " of " << p.most;
}

}  // namespace
}  // namespace PokerTest

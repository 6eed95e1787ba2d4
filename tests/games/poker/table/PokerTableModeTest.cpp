// Table mode against the scripted dealer: the state poll (since 0 at once, then long polls one at
// a time, back-off and "Reconnecting..."), a hand shown by the sync, and the action bar's requests.
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using TestSupport::Reply;

class PokerTableModeTest : public PokerFixture {
protected:
    // Opens the scene, sits down and waits for the first applied state.
    void SitDown() {
        Online();
        ASSERT_TRUE(OpenAtBuyIn());
        ASSERT_TRUE(ui.Click("pk-sheet-ok"));
        ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }));
    }
};

TEST_F(PokerTableModeTest, TheFirstStateIsAskedAtOnceAndLaterOnesWaitOneAtATime) {
    SitDown();
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/state").size() >= 3; }, 10));
    const auto states = server.RequestsTo("/api/poker/state");
    EXPECT_EQ(states[0].query, "since=0");
    EXPECT_EQ(states[1].query, "since=1&wait=1");
    EXPECT_EQ(states[2].query, "since=1&wait=1");
    // The dealer holds each long poll for a second: a second request never starts meanwhile.
    const size_t before = server.RequestsTo("/api/poker/state").size();
    ui.RunFor(0.2);
    EXPECT_LE(server.RequestsTo("/api/poker/state").size(), before + 1);
    EXPECT_EQ(Text("pk-wallet-amount"), "1,000");
}

TEST_F(PokerTableModeTest, FailedPollsBackOffAndSayReconnectingFromTheThird) {
    SitDown();
    // Refusals and answers that do not read as a state count alike.
    server.OnSequence(
        "GET", "/api/poker/state",
        {Reply{.status = 500, .body = "{}"}, Reply{.status = 200, .body = "not json"},
         Reply{.status = 200, .body = "[1,2]"}, Reply{.status = 200, .body = R"({"seated":true,"table":)"},
         Reply{.status = 200, .body = R"({"seated":"yes"})"}, Reply{.status = 503, .body = ""}});
    driver.SetStepSeconds(0.05);  // the pauses add up to half a minute
    // The pause after each failure in a row: 0.8 s more each time, at most 5 s.
    const double pauses[] = {0.8, 1.6, 2.4, 3.2, 4.0, 4.8, 5.0, 5.0};
    for (int fails = 1; fails <= 8; ++fails) {
        ASSERT_TRUE(StepUntil([&] { return Screen()->Fails() == fails; }, 20)) << fails;
        EXPECT_NEAR(Screen()->NextPollAt() - Kit::Time::UnscaledTime(), pauses[fails - 1], 1e-6) << fails;
        ui.Step();
        EXPECT_EQ(Screen()->BannerText()->Text() == "Reconnecting...", fails >= 3) << fails;
        ui.RunFor(pauses[fails - 1] - 0.2);  // nothing is asked meanwhile
        EXPECT_EQ(Screen()->Fails(), fails);
        EXPECT_FALSE(Screen()->Polling());
    }
    EXPECT_TRUE(Screen()->State().has_value());  // the last good view stays
    // One good state ends it.
    server.On("GET", "/api/poker/state", Reply{.status = 200, .body = dealer.StateJson()});
    ASSERT_TRUE(StepUntil([&] { return Screen()->Fails() == 0; }, 20));
    ui.Step();
    EXPECT_NE(Screen()->BannerText()->Text(), "Reconnecting...");
}

TEST_F(PokerTableModeTest, AStateThatIsNotSeatedGoesBackToTheBuyIn) {
    SitDown();
    // The server stood the player up: its state and its lobby both say so.
    server.On("GET", "/api/poker/state", Reply{.status = 200, .body = R"({"seated":false})"});
    server.On("GET", "/api/poker/lobby",
              Reply{.status = 200,
                    .body = R"({"enabled":true,"balance":3000,"seated":"","stakes":[{"id":"nl20",)"
                            R"("sb":10,"bb":20,"minBuyIn":400,"maxBuyIn":4000,"seats":6}]})"});
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok"); }));
    EXPECT_FALSE(Screen()->AtTable());
}

TEST_F(PokerTableModeTest, AHandOnTheFlopShowsSeatsBoardPotHintAndTheTurn) {
    dealer.SetHandInProgress(true);
    SitDown();
    ui.RunFor(0.3);
    const auto& s = *Screen()->State();
    ASSERT_TRUE(s.hand);
    EXPECT_EQ(Text("pk-key-call"), "CALL 100");
    EXPECT_EQ(Text("pk-key-raise"), "RAISE");
    EXPECT_TRUE(ui.Find("pk-key-fold")->EnabledSelf());
    EXPECT_FALSE(ui.Find("pk-key-check")->EnabledSelf());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ui.IsShown("pk-board-" + std::to_string(i))) << i;
    EXPECT_FALSE(ui.IsShown("pk-board-3"));
    const auto& views = Screen()->Views();
    ASSERT_EQ(views.size(), 6u);
    EXPECT_EQ(views[0].Seat, 2);  // the player's seat turned to the bottom
    EXPECT_EQ(views[0].Name->Text(), "YOU");
    const PokerScreen::SeatView* leo = nullptr;
    for (const auto& v : views)
        if (v.Seat == 1) leo = &v;
    ASSERT_NE(leo, nullptr);
    EXPECT_EQ(leo->Name->Text(), "FOLD");
    EXPECT_TRUE(PokerScreen::Shown(views[0].Shown));  // the player's own cards face up
}

TEST_F(PokerTableModeTest, CallAndRaiseAreSentOnceWithTheHandsId) {
    dealer.SetHandInProgress(true);
    SitDown();
    ui.RunFor(0.3);
    ASSERT_TRUE(ui.Click("pk-key-call"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/act").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/act")[0].body, R"({"hand":7,"type":"call","amount":0})");
    // The next state gives the bar back; RAISE opens the panel at the minimum, a second tap sends it.
    ASSERT_TRUE(StepUntil([&] { return ui.Find("pk-key-raise")->EnabledSelf(); }));
    ASSERT_TRUE(ui.Click("pk-key-raise"));
    EXPECT_EQ(Screen()->RaiseTo(), 200);
    EXPECT_EQ(Text("pk-key-raise"), "RAISE TO 200");
    ASSERT_TRUE(ui.Click("pk-key-raise"));
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/act").size() == 2; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/act")[1].body, R"({"hand":7,"type":"raise","amount":200})");
}

TEST_F(PokerTableModeTest, TheInsuredPlayerBuysOnceAndTheOthersSeeWhoIsDeciding) {
    dealer.SetHandInProgress(true);
    dealer.SetInsuranceOffer(2, 1000, 2.5f, 12);
    server.On("POST", "/api/poker/insure", Reply{.status = 200, .body = R"({"ok":true})"});
    SitDown();
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-insure-buy"); }));
    EXPECT_EQ(Text("pk-insure-premium"), "Premium 500");
    EXPECT_EQ(Text("pk-insure-payout"), "If one comes you get 1,750");
    EXPECT_EQ(Text("pk-insure-odds"), "Pays 2.5 to 1");
    EXPECT_EQ(Text("pk-insure-more"), "+2");
    ASSERT_TRUE(ui.Click("pk-insure-full"));
    EXPECT_EQ(Text("pk-insure-payout"), "If one comes you get 3,500");
    ASSERT_TRUE(ui.Click("pk-insure-buy"));
    EXPECT_EQ(Screen()->InsurancePanel(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/insure").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/poker/insure")[0].body, R"({"premium":1000})");
    // Later states carry the same offer: it does not open again.
    ui.RunFor(1.5);
    EXPECT_EQ(Screen()->InsurancePanel(), nullptr);
    EXPECT_EQ(server.RequestsTo("/api/poker/insure").size(), 1u);

    dealer.SetInsuranceOffer(0, 1000, 2.5f, 3);
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-insure-note"); }, 5));
    EXPECT_EQ(Text("pk-insure-note"), "Mia is deciding on insurance...");
}

}  // namespace
}  // namespace PokerTest

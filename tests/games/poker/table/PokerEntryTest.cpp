// Entering the table against the scripted dealer: offline, the lobby's failures and TRY AGAIN,
// the buy-in sheet's values, joining (good, refused, unanswered), leaving, and the layout at every
// device profile in both languages.
#include <set>

#include "kit/gfx/Graphics.h"
#include "kit/testing/LayoutCheck.h"
#include "kit/text/NumberFormat.h"
#include "platform/services/GameLoader.h"
#include "platform/services/GameRegistry.h"
#include "platform/services/StandInScenes.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

using TestSupport::Reply;

// The fixture stays without Online() here, so the screen must settle by itself that there is no
// server. The request count of 0 proves that it decides this before sending anything.
TEST_F(PokerFixture, OfflineThePokerScreenSaysItNeedsTheServer) {
    ASSERT_TRUE(ui.BindScene("Poker"));
    ui.RunFor(0.3);
    EXPECT_TRUE(ui.IsShown("pk-loading"));
    EXPECT_EQ(Text("pk-loading-text"), "Poker needs the game server.");
    // TRY AGAIN stays hidden in this state, which leaves Back as the way out. Lobby failures,
    // tested further down, do show it.
    EXPECT_FALSE(ui.IsShown("pk-retry"));
    EXPECT_TRUE(ui.IsShown("pk-overlay-back"));
    EXPECT_EQ(server.RequestCount(), 0u);
    // A still message over the whole room: the room under it is neither drawn nor a reason to draw.
    ui.RunFor(0.5);
    EXPECT_EQ(ui.DrawnFramesOver(2), 0);
    EXPECT_TRUE(Kit::Gfx::Graphics::SceneCovered());
    ASSERT_TRUE(ui.Click("pk-overlay-back"));
    ui.Step(2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
}

// Starts from Home through GameLoader instead of binding the scene directly, so the loader's own
// overlay has to give way to the poker screen's offline message.
TEST_F(PokerFixture, OfflineALaunchFromHomeSaysAtOnceThatPokerNeedsTheServer) {
    using Korvessa::Services::GameLoader;
    Korvessa::Services::StandInScenes::RegisterHome(nullptr);
    std::shared_ptr<const Korvessa::Services::GameDefinition> poker;
    ASSERT_TRUE(Korvessa::Services::GameRegistry::Load()->TryGet("poker", poker));
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase& c) {
            // Each case goes back to Home first, since the case before it ended on the poker
            // screen and a launch has to start from Home.
            ASSERT_TRUE(ui.BindScene("Home"));
            ASSERT_TRUE(GameLoader::Launch(poker));
            // The loading overlay gives way within a second, not at its 30 s limit.
            ASSERT_TRUE(driver.RunUntil([] { return GameLoader::Current() == nullptr; }, 1.5)) << c.Label();
            EXPECT_TRUE(ui.IsShown("pk-loading"));
            EXPECT_EQ(Text("pk-loading-text"),
                      c.languageCode == "en" ? "Poker needs the game server." : "扑克需要连接游戏服务器。");
            EXPECT_FALSE(ui.IsShown("pk-retry"));
            EXPECT_TRUE(ui.IsShown("pk-overlay-back"));
        },
        "poker_offline");
    // The last case leaves its poker screen bound, so Back can be pressed here without another
    // launch.
    ASSERT_TRUE(ui.Click("pk-overlay-back"));
    ui.Step(2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    // The server object lives for the whole test, so this count covers the launches of all the
    // cases together.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Follows one online launch through three stages: the loader paints pictures while the scene is
// not yet Poker, the built table waits under the overlay, and then the sheet takes presses. A
// press that got through in the second stage would show up as a join request.
TEST_F(PokerFixture, TheTableOpensUnderAMovingOverlayAndPlaysOnceItIsBuilt) {
    using Korvessa::Services::GameLoader;
    Online();
    Korvessa::Services::StandInScenes::RegisterHome(nullptr);
    std::shared_ptr<const Korvessa::Services::GameDefinition> poker;
    ASSERT_TRUE(Korvessa::Services::GameRegistry::Load()->TryGet("poker", poker));
    ASSERT_TRUE(ui.BindScene("Home"));
    ASSERT_TRUE(GameLoader::Launch(poker));
    const GameLoader* loader = GameLoader::Current();
    ASSERT_NE(loader, nullptr);
    // The table's pictures are painted a slice a frame: the bar climbs through many frames before
    // the table is built.
    std::set<float> targets;
    // The frame limit turns a stuck load into a failure instead of an endless loop. At 60 frames a
    // second, 200 frames are about 3.3 s of game time.
    for (int frame = 0; Kit::Scenes::Current() != "Poker"; ++frame) {
        ASSERT_LT(frame, 200);
        // A set keeps each distinct target once, so its size tells how many different values the
        // bar was sent to, however many frames it rested on one of them.
        targets.insert(loader->Target());
        ui.Step();
    }
    EXPECT_GE(targets.size(), 10u);
    // Built but still covered while the room readies: a press on the sheet meets the overlay.
    for (int frame = 0; GameLoader::Current(); ++frame) {
        ASSERT_LT(frame, 600);
        // The sheet may not exist yet, hence the empty value. The press is made at a screen
        // position, not on the named button, so whatever lies on top there receives it, as with a
        // real finger.
        if (const auto at = ui.Exists("pk-sheet-ok") ? ui.CentreOf(*ui.Find("pk-sheet-ok")) : std::nullopt)
            ui.ClickAt(*at);
        ui.Step();
        // Game time is stepped by hand while the server answers in real time. Without this pause
        // the 600 frames could run out before an answer arrived.
        if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(20);
    }
    // Must be checked before the real click below, which sends a join of its own.
    EXPECT_TRUE(server.RequestsTo("/api/poker/join").empty());
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok"); }));
    EXPECT_EQ(Text("pk-buyin-amount"), "2,000");
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->AtTable(); }));
    const auto joins = server.RequestsTo("/api/poker/join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].body, R"({"stake":"nl20","buyIn":2000})");
}

// The default stake has a big blind of 20 and a minimum of 400. A hundred big blinds are 2,000, so
// 3,000 coins open at 2,000, 1,500 coins open at the whole balance, and 400 coins are just enough
// to sit down.
TEST_F(PokerFixture, TheBuyInOpensAtAHundredBigBlindsOrTheBalance) {
    Online();
    struct Case {
        int64_t balance;
        const char* amount;
    };
    for (const Case& c : {Case{3000, "2,000"}, Case{1500, "1,500"}, Case{400, "400"}}) {
        dealer.SetBalance(c.balance);
        // Opening binds the scene again, so the new balance comes with a fresh lobby answer and
        // not from the previous round.
        ASSERT_TRUE(OpenAtBuyIn()) << c.balance;
        EXPECT_EQ(Text("pk-buyin-amount"), c.amount);
        EXPECT_EQ(Text("pk-buyin-blinds"), "BLINDS 10 / 20   ·   6 seats");
        EXPECT_EQ(Text("pk-wallet-amount"), Kit::Text::N0(c.balance));
        EXPECT_EQ(Screen()->SeatCount(), 6);
        EXPECT_EQ(Text("pk-sheet-dismiss"), "CANCEL");
    }
    const auto lobby = server.RequestsTo("/api/poker/lobby");
    ASSERT_FALSE(lobby.empty());
    EXPECT_EQ(lobby[0].Header("Authorization"), "Bearer tok-7");
}

TEST_F(PokerFixture, TooFewCoinsOffersOnlyTheWayOut) {
    Online();
    dealer.SetBalance(300);
    ASSERT_TRUE(ui.BindScene("Poker"));
    // OpenAtBuyIn() would time out here, because it waits for the OK button, which this sheet does
    // not have.
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-dismiss"); }));
    // Exists and not IsShown: the button must be absent, not just hidden.
    EXPECT_FALSE(ui.Exists("pk-sheet-ok"));
    EXPECT_EQ(Text("pk-buyin-short"), "You need at least 400 coins to sit at this table.");
    EXPECT_EQ(Text("pk-sheet-dismiss"), "CLOSE");
    ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
    ui.Step(2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
}

TEST_F(PokerFixture, TheSliderStepsInBigBlindsAndMinAndMaxReachTheLimits) {
    Online();
    // The minimum of 150 is deliberately not a multiple of the big blind of 20, so rounding and
    // clamping give different values at the low end.
    dealer.SetStake({.id = "s", .sb = 10, .bb = 20, .minBuyIn = 150, .maxBuyIn = 4000, .seats = 9});
    ASSERT_TRUE(OpenAtBuyIn());
    Kit::UI::Element* track = ui.Find("pk-buyin-track");
    ASSERT_NE(track, nullptr);
    // The bounds are measured once and used for the whole drag, so the sheet has to reach its
    // final size first.
    ui.RunFor(0.4);  // the sheet's pop-in
    // The track in screen pixels: the panel scales its units by the same factor both ways.
    const Kit::UI::RectF r = track->WorldBound();
    const auto centre = ui.CentreOf(*track);
    ASSERT_TRUE(centre);
    // Divides the centre in screen pixels by the same centre in panel units. If the panel says 800
    // and the screen 1200, k is 1.5, and a track 300 units wide covers 450 pixels.
    const float k = centre->x / (r.x + r.width / 2);
    const float left = r.x * k, width = r.width * k, y = centre->y;
    ui.PointerDown({left + 1, y});
    ui.Step();
    EXPECT_EQ(Text("pk-buyin-amount"), "150");  // 140 in whole big blinds, then the minimum
    // Halfway between 150 and 3,000 is 1,575, which is rounded down to 78 big blinds, or 1,560.
    ui.PointerMove({left + width * 0.5f, y});
    ui.Step();
    EXPECT_EQ(Text("pk-buyin-amount"), "1,560");
    // The plain value here is about 2,997, which would round down to 2,980. The end of the track
    // has to give the full 3,000 all the same.
    ui.PointerMove({left + width * 0.999f, y});
    ui.Step();
    EXPECT_EQ(Text("pk-buyin-amount"), "3,000");
    // Ends the drag before the buttons are used, so that the pointer no longer holds the track.
    ui.PointerUp({left + width, y});
    ASSERT_TRUE(ui.Click("pk-buyin-min"));
    EXPECT_EQ(Text("pk-buyin-amount"), "150");
    // MAX stops at the balance of 3,000, as the stake's limit of 4,000 is more than the player
    // has.
    ASSERT_TRUE(ui.Click("pk-buyin-max"));
    EXPECT_EQ(Text("pk-buyin-amount"), "3,000");
}

TEST_F(PokerFixture, SittingDownJoinsOnceEntersTableModeAndPullsTheWallet) {
    Online();
    ASSERT_TRUE(OpenAtBuyIn());
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->AtTable(); }));
    EXPECT_FALSE(ui.Exists("pk-sheet"));
    EXPECT_FALSE(ui.IsShown("pk-loading"));
    // The wallet request may go out some frames after the table appears, so it is waited for.
    // Counting the joins after it also catches a second join sent in the meantime.
    ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/wallet").empty(); }));
    const auto joins = server.RequestsTo("/api/poker/join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].body, R"({"stake":"nl20","buyIn":2000})");
}

TEST_F(PokerFixture, ARefusedJoinKeepsTheSheetAndItsAmount) {
    Online();
    dealer.RefuseJoins(409, "Every table is full.");
    ASSERT_TRUE(OpenAtBuyIn());
    // Moves the amount off its opening value of 2,000. A sheet that was rebuilt after the refusal
    // would show 2,000 again and send a different body the second time.
    ASSERT_TRUE(ui.Click("pk-buyin-min"));
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "Every table is full.");
    EXPECT_TRUE(ui.IsShown("pk-sheet-ok"));
    EXPECT_FALSE(Screen()->AtTable());
    dealer.AcceptJoins();
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->AtTable(); }));
    const auto joins = server.RequestsTo("/api/poker/join");
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].body, joins[1].body);
    EXPECT_EQ(joins[1].body, R"({"stake":"nl20","buyIn":400})");
}

// A lost answer leaves the screen unsure whether the coins were taken. Sending the join again
// could pay twice, so it asks the lobby, learns that the player is seated and goes to the table.
TEST_F(PokerFixture, AJoinWithoutAnswerAsksTheLobbyAgainInsteadOfBuyingInTwice) {
    Online();
    dealer.RefuseJoins(0, "");  // the dealer seats the player, then the answer is lost
    ASSERT_TRUE(OpenAtBuyIn());
    ASSERT_TRUE(ui.Click("pk-sheet-ok"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->AtTable(); }));
    EXPECT_EQ(dealer.Joins(), 1);
    // One request opened the screen and the second followed the lost answer.
    EXPECT_EQ(server.RequestsTo("/api/poker/lobby").size(), 2u);
    EXPECT_FALSE(server.RequestsTo("/api/wallet").empty());
}

TEST_F(PokerFixture, ALobbyFailureOffersTryAgainWhichHidesAtOnce) {
    Online();
    // The replies are given in this order. The first carries a message of its own, which is shown
    // as it is; the second has status 200 but a body that cannot be read, so the general text
    // takes its place.
    server.OnSequence("GET", "/api/poker/lobby",
                      {Reply{.status = 503, .body = R"({"error":"down","message":"Poker is resting."})"},
                       Reply{.status = 200, .body = "not json"}});
    ASSERT_TRUE(ui.BindScene("Poker"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-retry"); }));
    EXPECT_EQ(Text("pk-loading-text"), "Poker is resting.");
    // Pressed in code, so that no frame runs before the look: the button hides at once.
    Screen()->RetryButton()->Click();
    EXPECT_FALSE(PokerScreen::Shown(Screen()->RetryButton()));
    // The button was just seen hidden, so this wait can end only when the second failure shows it
    // again.
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-retry"); }));
    EXPECT_EQ(Text("pk-loading-text"), "Could not connect.");
    EXPECT_EQ(server.RequestsTo("/api/poker/lobby").size(), 2u);
}

TEST_F(PokerFixture, PokerClosedOffersTryAgainButASeatedPlayerGoesStraightToTheTable) {
    Online();
    dealer.SetEnabled(false);
    ASSERT_TRUE(ui.BindScene("Poker"));
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-retry"); }));
    EXPECT_EQ(Text("pk-loading-text"), "Poker is closed for now.");
    // Replaces the dealer's lobby answer. Poker is still closed and no stake is listed, but a seat
    // is named, and that alone must lead to the table.
    server.On("GET", "/api/poker/lobby",
              Reply{.status = 200, .body = R"({"enabled":false,"balance":5,"seated":"t1","stakes":[]})"});
    ASSERT_TRUE(ui.Click("pk-retry"));
    ASSERT_TRUE(StepUntil([&] { return Screen()->AtTable(); }));
}

TEST_F(PokerFixture, BackLeavesOnceAndEveryLeaveAnswerPullsTheWallet) {
    Online();
    ASSERT_TRUE(OpenAtBuyIn());
    PokerScreen* screen = Screen();
    // Called directly, since the sheet covers the button in the top bar.
    screen->StandUp(false);
    ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/wallet").empty(); }));
    EXPECT_EQ(server.RequestsTo("/api/poker/leave")[0].body, R"({"on":false})");
    // The second lobby request belongs to the first leave. It has to be in before the requests are
    // cleared, or it would mix with those of the second leave.
    ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/lobby").size() == 2; }));

    server.On("POST", "/api/poker/leave", Reply{.status = 200, .body = R"({"ok":true,"after":true})"});
    // Without this the wallet request of the first leave would satisfy the check for the second.
    server.ClearRequests();
    screen->StandUp(false);
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-toast"); }));
    EXPECT_EQ(Text("pk-toast"), "You will leave after this hand.");
    EXPECT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/wallet").empty(); }));

    // The buy-in sheet covers the top bar; its CANCEL is the way back, and the screen is gone after it.
    // (The lobby is asked again after the leave: the sheet is pressable once its answer is in.)
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-dismiss") && !ui.IsShown("pk-loading"); }));
    ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
    ui.Step(2);
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
}

TEST_F(PokerFixture, TheBuyInSheetIsSoundOnEveryScreen) {
    Online();
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(OpenAtBuyIn());
            // Lets the pop-in finish, so that the layout is judged at its final size.
            ui.RunFor(0.4);
        },
        "poker_buyin");
}

}  // namespace
}  // namespace PokerTest

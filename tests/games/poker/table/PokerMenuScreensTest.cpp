// The table's celebration, menu, emoji picker, sheets and a server layout at every device
// profile in English and Chinese against the scripted dealer, each checked for a sound layout
// (and kept as a picture with KORVESSA_WRITE_FRAMES).
#include "kit/json/Json.h"
#include "kit/testing/LayoutCheck.h"
#include "tests/games/poker/table/PokerFixture.h"

namespace PokerTest {
namespace {

// Each test prepares the dealer once, then lets ForEachScreen repeat a visit: the first callback
// gets to the table, the second checks the views. An ASSERT inside a helper returns from that
// helper alone, so the caller's next steps still run after a failure.
class PokerMenuScreensTest : public PokerFixture {
protected:
    // Drawing every frame (when pictures are kept) makes frames slow in wall-clock time.
    const double Patience = TestSupport::FramesFolder().empty() ? 10 : 90;
    // Binds the table screen, sitting down the first time (later visits find the seat kept).
    void AtTable() {
        ASSERT_TRUE(ui.BindScene("Poker"));
        // Either the buy-in sheet or a state may come first, depending on whether the dealer still
        // holds the seat. Waiting for the sheet alone would time out on every visit after the
        // first.
        ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok") || (Screen() && Screen()->State()); },
                              Patience));
        if (!Screen()->State()) {
            ASSERT_TRUE(ui.Click("pk-sheet-ok"));
            ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }, Patience));
        }
        ui.RunFor(0.5);
    }
    // Joins all findings into one message, so a failing screen reports everything at once. The
    // check does not end the test, so the picture is also saved for a screen that failed.
    void Look(const TestSupport::ScreenCase& c, const std::string& view) {
        const std::vector<std::string> problems = Kit::Testing::LayoutCheck(ui);
        std::string text;
        for (const std::string& p : problems) text += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << view << " " << c.Label() << ": " << text;
        if (const std::string folder = TestSupport::FramesFolder(); !folder.empty())
            ui.SaveScreenshot(folder + "/poker_" + view + "_" + c.profile + "_" + c.languageCode + ".png");
    }
    // Opens a sheet with a press and lets it pop in.
    void OpenSheet(const std::string& button, const std::string& body) {
        ASSERT_TRUE(ui.Click(button)) << button;
        ASSERT_TRUE(StepUntil([&] { return ui.Exists(body); }, Patience)) << body;
        // Checking during the pop would measure the sheet at a passing size.
        ui.RunFor(0.4);
    }
};

TEST_F(PokerMenuScreensTest, TheCelebrationMenuSheetsAndAServerLayoutAreSoundOnEveryScreen) {
    // The dealer is fully set up before the first visit, and every profile and language then meets
    // the same table, history and statistics.
    Online();
    dealer.SetHandInProgress(true);
    dealer.SetTableFeatures(true, std::nullopt);
    // Three shapes of row: a full board, a hand without cards, and a board that stopped at the
    // flop with a loss.
    dealer.SetHistory(
        R"({"id":12,"sb":10,"bb":20,"hole":["As","Kd"],"board":["Ah","Qd","7c","2s","9h"],"net":1200},)"
        R"({"id":11,"sb":10,"bb":20,"net":0},)"
        R"({"id":10,"sb":10,"bb":20,"hole":["5c","5d"],"board":["Kh","Jd","2c"],"net":-300})");
    dealer.SetStats(R"({"hands":128,"won":41,"showdowns":30,"showdownsWon":19,"winRate":32.03,"vpip":24.2,)"
                    R"("pfr":15,"biggestPot":18400,"net":5250,"bestHand":"Full house"})");
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { AtTable(); },
        [&](const TestSupport::ScreenCase& c) {
            // Added anew on each screen, since every visit needs its own win to celebrate. Seat 2
            // is the player's, which is why the 2,400 counts as a win of their own.
            dealer.AddEvent(*Kit::Json::Read<Games::Poker::EventDto>(
                R"({"k":"result","contested":true,"pots":[{"amount":2400,"winners":[{"seat":2,"amount":2400}]}],)"
                R"("shown":[{"seat":2,"name":"Full house","best":["Qs","Qh","Qd","7c","7h"]}]})"));
            ASSERT_TRUE(StepUntil([&] { return ui.Exists("pk-cheer"); }, Patience));
            ui.RunFor(1.6);
            EXPECT_EQ(Text("pk-cheer-title"), c.languageCode == "en" ? "BIG WIN!" : "大赢！");
            EXPECT_EQ(Text("pk-cheer-amount"), "+2,400");
            Look(c, "cheer");
            // Clears the celebration away before the next views. The menu and the sheets need a
            // state, hence the wait for one straight after.
            Screen()->ClearTable();
            ASSERT_TRUE(StepUntil([&] { return Screen()->State().has_value(); }, Patience));
            ui.RunFor(0.3);

            ASSERT_TRUE(ui.Click("pk-key-menu"));
            ui.RunFor(0.1);
            Look(c, "menu");
            // The second press closes the panel again; left open, it would be part of the next
            // view's layout check.
            ASSERT_TRUE(ui.Click("pk-key-menu"));

            ASSERT_TRUE(ui.Click("pk-key-emoji"));
            ui.RunFor(0.1);
            Look(c, "emoji");
            ASSERT_TRUE(ui.Click("pk-key-emoji"));

            OpenSheet("pk-key-topup", "pk-topup-amount");
            Look(c, "topup");
            // The sheets share their element names, so each one is dismissed before the next is
            // opened.
            ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
            OpenSheet("pk-key-history", "pk-history");
            Look(c, "history");
            ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
            OpenSheet("pk-key-stats", "pk-stats");
            Look(c, "stats");
            ASSERT_TRUE(ui.Click("pk-sheet-dismiss"));
        },
        0.2);
}

TEST_F(PokerMenuScreensTest, AServerLayoutIsSoundOnEveryScreen) {
    Online();
    dealer.SetHandInProgress(true);
    // The layout mixes the cases that could collide: a button moved out to the centre, two hidden
    // tiles, and a menu and wallet pinned to opposite top corners, with enlarged plates and pot.
    dealer.SetTableFeatures(
        true,
        Kit::Json::Read<Games::Poker::LayoutDto>(
            R"({"set":true,"custom":true,"items":[)"
            R"({"id":"fold","ax":"c","x":0,"ay":"b","y":96,"w":220,"h":72,"skin":"red"},)"
            R"({"id":"emoji","show":false},{"id":"history","show":false},)"
            R"({"id":"menu","ax":"r","x":12,"ay":"t","y":8,"h":64,"w":150,"tint":"#ffd24a","textColor":"#3a1a00"},)"
            R"({"id":"wallet","ax":"l","x":170,"ay":"t","y":8,"h":64,"w":220,"skin":"glass","textColor":"#8cf5ff"}],)"
            R"("display":{"plateScale":1.1,"potScale":1.2,"bannerScale":1,"feltOpacity":0.6,"nameColor":"#ffe08a",)"
            R"("potColor":"#9effa8","feltColor":"#ffffff"}})"));
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { AtTable(); },
        [&](const TestSupport::ScreenCase& c) {
            EXPECT_FALSE(ui.IsShown("pk-key-emoji"));
            // Being a direct child of the HUD proves that the server's layout was applied, so the
            // check below does not pass on the built-in one.
            EXPECT_EQ(ui.Find("pk-key-fold")->Parent(), Screen()->Hud());
            Look(c, "layout");
        },
        0.3);
}

TEST_F(PokerMenuScreensTest, TheInsuranceOfferCanBeAnsweredOnEveryScreen) {
    Online();
    dealer.SetHandInProgress(true);
    dealer.SetInsuranceOffer(2, 1000, 2.5f, 12);
    server.On("POST", "/api/poker/insure", TestSupport::Reply{.status = 200, .body = R"({"ok":true})"});
    // Counts the answers over all screens and serves as the index of the next one: the first
    // answer is request 0, the second request 1, and so on into the next profile.
    size_t sent = 0;
    TestSupport::ForEachScreen(
        ui, [&](const TestSupport::ScreenCase&) { AtTable(); },
        [&](const TestSupport::ScreenCase& c) {
            // Each answer on a fresh visit: the offer opens again for a screen that has not seen it.
            for (const char* key : {"pk-insure-buy", "pk-insure-decline"}) {
                SCOPED_TRACE(key);
                // The buy case uses the visit ForEachScreen has just made. The decline case has to
                // tear the scene down and come back, because this screen has already answered the
                // offer.
                if (std::string(key) == "pk-insure-decline") {
                    Kit::SceneObject::DestroySceneObjects();
                    AtTable();
                }
                ASSERT_TRUE(StepUntil([&] { return ui.IsShown(key); }, Patience));
                ui.RunFor(0.4);  // the panel's pop
                // The prefix "pk-insure-" is ten characters long, so index 10 is the first letter
                // of the answer: 'b' for buy, 'd' for decline.
                Look(c, std::string("insurance_") + (key[10] == 'b' ? "buy" : "decline"));
                ASSERT_TRUE(ui.Click(key));
                // Checked directly after the press: the panel closes on the tap and does not wait
                // for the reply.
                EXPECT_EQ(Screen()->InsurancePanel(), nullptr);
                ASSERT_TRUE(StepUntil([&] { return server.RequestsTo("/api/poker/insure").size() > sent; },
                                      Patience));
                // Buying sends the premium the panel opens with, half of the offer's 1,000;
                // declining is the same request with a premium of 0.
                EXPECT_EQ(server.RequestsTo("/api/poker/insure")[sent].body,
                          key[10] == 'b' ? R"({"premium":500})" : R"({"premium":0})");
                sent = server.RequestsTo("/api/poker/insure").size();
            }
        },
        0.2);
}

}  // namespace
}  // namespace PokerTest

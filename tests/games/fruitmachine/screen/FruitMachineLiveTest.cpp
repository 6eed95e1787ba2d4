// The fruit machine with a server: the shared rounds' window, bets confirmed with the server, the
// show started at the server's start time (or taken on late), and a win kept in CREDIT until the
// server's balance holds it. The live state is scripted on a real local FakeGameServer; times are
// written "@+N" (N seconds from the server's now) and filled in as it answers.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>

#include "games/fruitmachine/screen/FruitChips.h"
#include "games/fruitmachine/screen/FruitMachineScenes.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/net/Http.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Query.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerClock.h"
#include "platform/services/ServerSettings.h"
#include "platform/services/WalletSync.h"
#include "platform/ui/Pickers.h"
#include "tests/support/FakeGameServer.h"

namespace Games::FruitMachine {
namespace {

using Korvessa::Services::PlatformServices;
using Korvessa::Services::ServerClock;
using TestSupport::Reply;

// Milliseconds. The server's clock is set to this moment, so results do not depend on the date of
// the machine running the tests.
constexpr int64_t Epoch = 1767225600000;
constexpr const char* LivePath = "/api/live/fruit-machine";
constexpr const char* BetPath = "/api/live/fruit-machine/bet";
// A drawn round: stop 4 (Big Apple, x5), no side win for SMALL bets (number 9).
constexpr const char* Outcome =
    R"({"stop":4,"lucky":"NotLucky","sideNumber":9,"sideMultiplier":1,"sideBig":true})";

// Signs in to the fake server, serves the scripted live state and steps the app frame by frame. A
// test sets the state with Script, opens the screen with Open and moves time with StepUntil or
// StepFor; the screen learns of a new script at its next poll.
class FruitMachineLiveTest : public testing::Test {
protected:
    // The order matters: the answers for signing in must exist before Login, and the clock is set
    // before the live state is served, since the times in it are computed from that clock.
    void SetUp() override {
        PlatformServices::Override(std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        server.On(
            "POST", "/api/login",
            Reply{.body =
                      R"({"token":"tok-7","user":{"id":7,"username":"ann","playerId":"P7","balance":500}})"});
        server.On("GET", "/api/wallet", Reply{.body = R"({"balance":500,"history":[]})"});
        server.On("GET", "/api/rounds/mine", Reply{.body = R"({"rounds":[]})"});
        // With a server forced, Auth() should be the server's service. A null here means the local
        // one was picked and Login cannot be used.
        auto* auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(&PlatformServices::Auth());
        ASSERT_NE(auth, nullptr);
        bool done = false;
        auth->Login("ann", "pw", [&](bool ok, std::optional<std::string>) { done = ok; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        // Epoch minus the current stamp is the offset that makes this moment read as Epoch.
        ServerClock::ForceForTests(static_cast<double>(Epoch) - ServerClock::Stamp());
        // Filled in for each request, so a relative time is counted from the moment of that
        // answer. The lock keeps Script from replacing the text while it is being read.
        server.On("GET", LivePath, [this](const TestSupport::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return Reply{.body = Filled(state)};
        });
        // An empty scene to go to, for tests that leave the machine.
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        FruitMachineScenes::Register();
        ui.SetScreenSize(1280, 720);
        // Forgets the sign-in traffic so that tests count just their own requests.
        server.ClearRequests();
    }
    // Lets open requests finish first, for up to 2 s of game time, while the server they talk to
    // and the handlers' data still exist.
    void TearDown() override {
        StepUntil([] { return Kit::Net::Http::InFlight() == 0; }, 2);
        Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    }

    // A window of fixed times: opened `opened` s ago, closing in `closes` s from now.
    std::string Window(int64_t id, double opened, double closes) {
        // These times are fixed when the script is written, while "@" times move along with each
        // answer. Window(50, 5, 13) opens at now - 5000 ms and closes at now + 13000 ms, so
        // repeated polls see the same window run out.
        const int64_t now = ServerClock::NowMs();
        return R"({"serverTime":@+0,"balance":500,"open":{"id":)" + std::to_string(id) +
               R"(,"status":"open","opensAt":)" + std::to_string(now - static_cast<int64_t>(opened * 1000)) +
               R"(,"closesAt":)" + std::to_string(now + static_cast<int64_t>(closes * 1000)) + "}}";
    }
    // Takes effect at the next poll; an answer already sent keeps the old state.
    void Script(std::string json) {
        std::lock_guard lock(mutex);
        state = std::move(json);
    }
    // Takes no lock itself: the live handler calls it while already holding the mutex, which
    // cannot be locked twice.
    std::string Filled(const std::string& body) const {
        const int64_t now = serverNow.load();
        std::string out;
        // The sign is required and decimals are allowed. With now at 1000000, @-5 becomes 995000
        // and @+0 becomes 1000000.
        static const std::regex at(R"(@([+-]\d+(?:\.\d+)?))");
        size_t last = 0;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), at); it != std::sregex_iterator();
             ++it) {
            // Copies the text between the previous match and this one, then the number; whatever
            // follows the last match is added at the return.
            out += body.substr(last, static_cast<size_t>(it->position()) - last);
            out += std::to_string(now + static_cast<int64_t>(std::stod((*it)[1]) * 1000));
            last = static_cast<size_t>(it->position() + it->length());
        }
        return out + body.substr(last);
    }
    // Frames until the condition holds, for at most limitSeconds of game time (a loaded machine
    // takes longer for the same frames, never more); waits for the network between frames.
    bool StepUntil(const std::function<bool()>& condition, double limitSeconds = 10) {
        // Sixty frames make a second, so 10 s is 600 frames. Adding 0.5 rounds to the nearest
        // frame instead of cutting off.
        const auto frames = static_cast<int64_t>(limitSeconds * 60 + 0.5);
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame and one met by the final frame still counts.
        for (int64_t frame = 0; !condition(); ++frame) {
            if (frame >= frames) return false;
            // Updated on each frame, so an answer built during the step uses the present time.
            serverNow = ServerClock::NowMs();
            driver.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(20);
        }
        serverNow = ServerClock::NowMs();
        return true;
    }
    // Runs a set stretch of time whatever happens. Tests use it to show that something does not
    // occur, which waiting for a condition cannot do.
    void StepFor(double seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60 + 0.5); ++k) {
            serverNow = ServerClock::NowMs();
            driver.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(5);
        }
    }
    // Waits for the first poll to reach the server and the view to exist, then 18 more frames so
    // the answer can be applied. Tests use the returned pointer only until they bind another
    // scene.
    FruitMachineScreen* Open() {
        serverNow = ServerClock::NowMs();
        EXPECT_TRUE(ui.BindScene(FruitMachineScreen::Scene));
        auto* screen = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>();
        EXPECT_TRUE(StepUntil([&] { return !server.RequestsTo(LivePath).empty() && screen->View(); }));
        StepFor(0.3);
        return screen;
    }

    // The cabinet's message line: its text, its sub-line and whether it warns.
    std::string Line(const char* cls) {
        Kit::UI::Element* root = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>()->View()->Root();
        Kit::UI::Element* e =
            Kit::UI::Query::First(*root, [cls](Kit::UI::Element& x) { return x.HasClass(cls); });
        auto* label = dynamic_cast<Kit::UI::TextElement*>(e);
        return label ? label->Text() : "<none>";
    }
    // Also false when there is no message element at all, so tests check the line's text beside
    // it.
    bool Warns() {
        Kit::UI::Element* root = Kit::SceneObject::FindFirstComponent<FruitMachineScreen>()->View()->Root();
        Kit::UI::Element* e =
            Kit::UI::Query::First(*root, [](Kit::UI::Element& x) { return x.HasClass("fm-message"); });
        return e && e->HasClass("fm-message--warn");
    }

    TestSupport::FakeGameServer server;
    std::mutex mutex;
    std::string state = "{}";
    // Written by the frame loop and read while an answer is built, hence atomic.
    std::atomic<int64_t> serverNow{Epoch};
    // Declared before ui, which is constructed from it.
    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver, false};
};

TEST_F(FruitMachineLiveTest, ABetIsConfirmedTheRoundIsShownOnTimeAndItsWinStaysInCreditUntilPaid) {
    Script(
        R"({"serverTime":@+0,"balance":500,"maxBet":0,"open":{"id":41,"status":"open","opensAt":@-5,"closesAt":@+20}})");
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->LiveMode() && screen->View());

    // The answer already carries the stake: balance 490 is 500 - 10, and "mine" lists the bet the
    // server now holds.
    server.On("POST", BetPath, [this](const TestSupport::RecordedRequest&) {
        return Reply{
            .body = Filled(
                R"({"serverTime":@+0,"balance":490,"round":{"id":41,"status":"open","mine":[)"
                R"({"kind":"fruit","selection":"{\"bets\":[0,0,0,0,0,0,0,10],\"sides\":[0,0,0]}","stake":10}]}})")};
    });
    // Slot 7 is Apple, the symbol the drawn stop 4 pays on.
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    EXPECT_EQ(screen->Session()->Bets().Total(), 10);
    ASSERT_TRUE(ui.Click("fm-confirm"));
    // Waits for both: the request arriving does not yet mean its answer was handled, and the
    // emptied picks show that it was.
    ASSERT_TRUE(StepUntil(
        [&] { return !server.RequestsTo(BetPath).empty() && screen->Session()->Bets().IsEmpty(); }));
    const std::string body = server.RequestsTo(BetPath).at(0).body;
    EXPECT_TRUE(std::regex_match(
        body,
        std::regex(
            R"(\{"roundId":41,"betKey":"f[0-9a-f]{24}","bets":\[0,0,0,0,0,0,0,10\],"sides":\[0,0,0\]\})")))
        << body;
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 490);

    // The round closes, is drawn and starts 1 s from now on every device.
    const std::string mine =
        R"("mine":[{"kind":"fruit","selection":"{\"bets\":[0,0,0,0,0,0,0,10],\"sides\":[0,0,0]}","stake":10}])";
    Script(std::string(
               R"({"serverTime":@+0,"balance":490,"running":{"id":41,"status":"running","opensAt":@-30,)") +
           R"("closesAt":@-2,"startsAt":@+1,"endsAt":@+15,"outcome":)" + Outcome + "," + mine + "}}");
    // First waits for the show to begin, then for the Hold phase with a longer limit, since the
    // whole chase lies between them.
    ASSERT_TRUE(StepUntil([&] { return screen->CurrentPhase() != FruitMachineScreen::Phase::Idle; }));
    ASSERT_TRUE(StepUntil([&] { return screen->CurrentPhase() == FruitMachineScreen::Phase::Hold; }, 30));
    // A stake of 10 on Apple times 5 for the Big Apple tile.
    EXPECT_EQ(screen->Session()->Award().Total(), 50);
    EXPECT_EQ(screen->Session()->Round()->id, "live-41");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 490);  // the server pays, not the device

    // Until the server reports the round settled, CREDIT counts the win shown.
    StepFor(6);
    // The win has moved from the win display into CREDIT: 490 + 50 = 540, while the wallet stays
    // at 490.
    EXPECT_EQ(screen->WinOnLeft(), 0);
    EXPECT_EQ(screen->CreditShown(), 540);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 490);
    // The round now appears as the last one, settled, and the balance of 540 includes the win.
    Script(std::string(R"({"serverTime":@+0,"balance":540,"last":{"id":41,"status":"settled","outcome":)") +
           Outcome + "," + mine + R"(},"open":{"id":42,"status":"open","opensAt":@-1,"closesAt":@+20}})");
    ASSERT_TRUE(StepUntil([&] { return PlatformServices::Wallet().Balance() == 540; }));
    StepFor(0.5);
    // If the win shown were still added on top of the new balance, this would read 590.
    EXPECT_EQ(screen->CreditShown(), 540);  // counted once, now from the balance
    EXPECT_EQ(screen->CurrentPhase(), FruitMachineScreen::Phase::Idle);
}

TEST_F(FruitMachineLiveTest, ARoundWithTimeLeftIsTakenOnAndOneFarGoneSkipsItsChase) {
    // Opened 8 s after the start, 10 s before the end: the chase is skipped, the result shown.
    Script(std::string(R"({"serverTime":@+0,"balance":500,"running":{"id":77,"status":"running",)") +
           R"("startsAt":@-8,"endsAt":@+10,"outcome":)" + Outcome + "}}");
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    // The script has no "mine", so this also covers a player who has no bet in the round.
    ASSERT_TRUE(StepUntil([&] { return screen->Session()->Round().has_value(); }));
    EXPECT_EQ(screen->Session()->Round()->id, "live-77");
    // Intro and Run are the phases passed over when a round is joined this late.
    EXPECT_NE(screen->CurrentPhase(), FruitMachineScreen::Phase::Intro);
    EXPECT_NE(screen->CurrentPhase(), FruitMachineScreen::Phase::Run);
    EXPECT_EQ(screen->LastStop(), 4);
}

TEST_F(FruitMachineLiveTest, ARoundNearItsEndIsLeftForTheNext) {
    // The same 8 s since the start as in the test before, but with 3 s left instead of 10, so what
    // decides is the time remaining.
    Script(std::string(R"({"serverTime":@+0,"balance":500,"running":{"id":78,"status":"running",)") +
           R"("startsAt":@-8,"endsAt":@+3,"outcome":)" + Outcome + "}}");
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    // Gives the screen a full second in which it could wrongly take the round on.
    StepFor(1);
    EXPECT_FALSE(screen->Session()->Round().has_value());
    EXPECT_EQ(screen->CurrentPhase(), FruitMachineScreen::Phase::Idle);
}

TEST_F(FruitMachineLiveTest, AnImpossibleDrawnRoundIsLoggedAndSkipped) {
    // Stop 9 is a Lucky tile, which contradicts "NotLucky", so the session refuses the outcome.
    Script(
        R"({"serverTime":@+0,"balance":500,"running":{"id":79,"status":"running","startsAt":@+0,"endsAt":@+12,)"
        R"("outcome":{"stop":9,"lucky":"NotLucky","sideNumber":3}}})");
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    StepFor(1);
    EXPECT_EQ(screen->CurrentPhase(), FruitMachineScreen::Phase::Idle);
    // The session must be back in Idle as well as the screen, or it could not begin the next
    // round.
    EXPECT_EQ(screen->Session()->State(), FruitState::Idle);
}

TEST_F(FruitMachineLiveTest, TheHeaderHoldsDrawsSoundAndInfoAndSoundMutes) {
    // Neither an open nor a running round: the header has to work without one.
    Script(R"({"serverTime":@+0,"balance":500})");
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    auto* header = ui.Find<Korvessa::UI::ScreenHeader>("header");
    ASSERT_NE(header, nullptr);
    std::vector<std::string> order;
    // Looks only at the machine's own entries and ignores whatever else the shared header holds.
    // The order compared is the order of the children.
    for (int i = 0; i < header->ChildCount(); ++i)
        if (header->ChildAt(i)->Name().starts_with("fm-")) order.push_back(header->ChildAt(i)->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"fm-draws", "fm-sound", "fm-info"}));

    ASSERT_TRUE(ui.Click("fm-sound"));
    EXPECT_EQ(ui.Text("fm-sound"), "SOUND OFF");
    EXPECT_TRUE(ui.HasClass("fm-sound", "fm-hbtn--off"));
    // Muting outlives the screen.
    Open();
    EXPECT_EQ(ui.Text("fm-sound"), "SOUND OFF");
    // Switches the sound back on, which also shows that the button works both ways on the reopened
    // screen.
    ASSERT_TRUE(ui.Click("fm-sound"));
    EXPECT_EQ(ui.Text("fm-sound"), "SOUND");
}

// The same fixture with chips switched on: coins are changed into chips while the machine is open
// and back when it closes.
class FruitChipsTest : public FruitMachineLiveTest {
protected:
    // The base setup comes first because it installs the store, the server and the signed-in
    // player. The script leaves the balance out, so polls bring none that could disturb the one
    // under test.
    void SetUp() override {
        FruitMachineLiveTest::SetUp();
        Korvessa::Services::ApiConfig config;
        config.chipsEnabled = true;
        Korvessa::Services::RemoteConfig::Apply(config);
        server.On("GET", "/api/chips", Reply{.body = R"({"coins":500,"chips":0,"game":"fruit-machine"})"});
        Script(R"({"serverTime":@+0})");
    }
    size_t Calls(const char* path) { return server.RequestsTo(path).size(); }
};

TEST_F(FruitChipsTest, CoinsGoInWhenTheMachineOpensAndComeBackWhenItCloses) {
    server.On("POST", "/api/chips/in", Reply{.body = R"({"coins":0,"chips":500,"game":"fruit-machine"})"});
    server.On("POST", "/api/chips/out", Reply{.body = R"({"coins":500,"chips":0})"});
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->ChipsMode());
    // Waits for Busy to end too, since the server sees the request before the device has handled
    // the answer.
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/in") == 1 && !FruitChips::Busy(); }));
    EXPECT_EQ(server.RequestsTo("/api/chips/in").at(0).body, R"({"coins":500,"game":"fruit-machine"})");
    EXPECT_TRUE(Korvessa::Services::WalletSync::ChipsMode());
    const std::string account = PlatformServices::Auth().Current()->Id();
    // The stored key says that a change back is still owed. It appears once the chips are in and
    // goes away only when the change out succeeds.
    EXPECT_TRUE(PlatformServices::Store().HasKey(FruitChips::OutKey(account)));

    ui.BindScene("Home");
    // Chips mode ends at once on leaving, without waiting for the change out to be answered.
    EXPECT_FALSE(Korvessa::Services::WalletSync::ChipsMode());
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/out") == 1 && !FruitChips::Busy(); }));
    EXPECT_FALSE(PlatformServices::Store().HasKey(FruitChips::OutKey(account)));
}

TEST_F(FruitChipsTest, LeavingDuringTheChangeInSendsTheChangeBackAfterIt) {
    // The delay keeps the change in unanswered while the player leaves.
    server.On("POST", "/api/chips/in",
              Reply{.body = R"({"coins":0,"chips":500,"game":"fruit-machine"})", .delaySeconds = 2});
    server.On("POST", "/api/chips/out", Reply{.body = R"({"coins":500,"chips":0})"});
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/in") == 1; }));
    ui.BindScene("Home");  // the change in is still on its way (2 s of wall time)
    // Sending the change out now could overtake the change in, which would then leave the chips
    // behind.
    EXPECT_EQ(Calls("/api/chips/out"), 0u);
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/out") == 1 && !FruitChips::Busy(); }));
    // The full request list keeps the order of arrival, so comparing positions shows which came
    // first. Were neither found, both would stay 0 and the check would fail.
    const auto all = server.Requests();
    size_t in = 0, out = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].path == "/api/chips/in") in = i;
        if (all[i].path == "/api/chips/out") out = i;
    }
    EXPECT_LT(in, out);
}

TEST_F(FruitChipsTest, AFailedChangeBackIsSentAgainAtTheNextSignIn) {
    server.On("POST", "/api/chips/in", Reply{.body = R"({"coins":0,"chips":500,"game":"fruit-machine"})"});
    server.On("POST", "/api/chips/out",
              Reply{.status = 500, .body = R"({"error":"busy","message":"Busy."})"});
    // Hooked up before the machine opens, so the sign-in announced further down finds the handler
    // that repeats an unfinished change.
    FruitChips::Hook();
    Open();
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/in") == 1 && !FruitChips::Busy(); }));
    ui.BindScene("Home");
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/out") == 1 && !FruitChips::Busy(); }));
    const std::string account = PlatformServices::Auth().Current()->Id();
    // After an error from the server the key stays, which is how the next sign-in knows there is
    // something to send again.
    EXPECT_TRUE(PlatformServices::Store().HasKey(FruitChips::OutKey(account)));

    server.On("POST", "/api/chips/out", Reply{.body = R"({"coins":500,"chips":0})"});
    // Announces a sign-in without logging in again; the account stays the same, and so does its
    // key.
    Korvessa::Services::Backend::NotifySignedIn();
    // Two calls in total: the one that failed and its repeat.
    ASSERT_TRUE(StepUntil([&] { return Calls("/api/chips/out") == 2 && !FruitChips::Busy(); }));
    EXPECT_FALSE(PlatformServices::Store().HasKey(FruitChips::OutKey(account)));
}

TEST_F(FruitMachineLiveTest, TheWindowCountsDownAndAsksToConfirmInItsLastTenSeconds) {
    // The same 13 s as in the window below, kept here so the expected countdown can be worked out
    // independently of the screen.
    const int64_t closes = ServerClock::NowMs() + 13000;
    Script(Window(50, 5, 13));
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    auto left = [&] { return ServerClock::SecondsUntil(closes); };
    EXPECT_EQ(Line("fm-message__text"), "BETS CLOSE IN " + ServerClock::Countdown(closes));
    EXPECT_EQ(Line("fm-message__sub"), "PLACE YOUR BETS");
    EXPECT_FALSE(Warns());
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    // 10.3 and 9.9 lie just either side of the 10 s limit, so the checks do not hang on the exact
    // frame at which it is crossed.
    ASSERT_TRUE(StepUntil([&] { return left() < 10.3; }));
    EXPECT_TRUE(Line("fm-message__text").starts_with("BETS CLOSE IN ")) << Line("fm-message__text");
    EXPECT_EQ(Line("fm-message__sub"), "PRESS CONFIRM TO BET 10");
    EXPECT_FALSE(Warns());
    ASSERT_TRUE(StepUntil([&] { return left() < 9.9; }));
    // With picks waiting, the main line itself turns into the request to confirm. Compare the
    // check without picks below, where just the warning colour changes.
    EXPECT_EQ(Line("fm-message__text"), "CONFIRM NOW! " + ServerClock::Countdown(closes));
    EXPECT_TRUE(Warns());
    // Without picks the line keeps counting down, warning from 10 s.
    screen->Session()->Cancel();
    // The line is redrawn by the frames that follow, so a few must pass after the picks are
    // cleared.
    StepFor(0.1);
    EXPECT_TRUE(Line("fm-message__text").starts_with("BETS CLOSE IN ")) << Line("fm-message__text");
    EXPECT_TRUE(Warns());
}

TEST_F(FruitMachineLiveTest, PicksLeftAtTheCloseWaitForTheNextWindow) {
    // 1.5 s is enough to open the screen and make two picks; the StepFor below then carries the
    // clock past the close.
    Script(Window(60, 5, 1.5));
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    ASSERT_TRUE(ui.Click("fm-bet-7"));
    ASSERT_TRUE(ui.Click("fm-side-1"));
    // A copy, because the session's own bets are emptied at the close.
    const FruitBets picks = screen->Session()->Bets().Clone();
    StepFor(1.5);
    EXPECT_TRUE(screen->Session()->Bets().IsEmpty());
    EXPECT_EQ(Line("fm-message__text"), "NO MORE BETS");
    EXPECT_EQ(Line("fm-message__sub"), "Not placed: your picks wait for the next round. Press CONFIRM then.");
    // Unconfirmed picks are never sent on the player's behalf.
    EXPECT_TRUE(server.RequestsTo(BetPath).empty());

    Script(Window(61, 0.5, 20));
    // The picks come back by themselves in the new window, but as picks: they still need CONFIRM.
    ASSERT_TRUE(StepUntil([&] { return !screen->Session()->Bets().IsEmpty(); }));
    EXPECT_EQ(screen->Session()->Bets(), picks);
}

TEST_F(FruitMachineLiveTest, AMachineTheOperatorSwitchedOffSaysWhyAndTakesNoBets) {
    Korvessa::Services::ApiConfig config;
    Korvessa::Services::ApiGame game;
    game.id = "fruit-machine";
    game.name = "Fruit Machine";
    game.message = "Back at six.";
    config.games.push_back(game);
    // Applied before the screen opens, so it finds the machine closed from its first frame. The
    // window scripted below is open, which leaves the operator's switch as the only reason to
    // refuse bets.
    Korvessa::Services::RemoteConfig::Apply(config);
    Script(Window(70, 5, 20));
    FruitMachineScreen* screen = Open();
    ASSERT_TRUE(screen && screen->View());
    EXPECT_EQ(Line("fm-message__text"), "MACHINE CLOSED");
    EXPECT_EQ(Line("fm-message__sub"), "Back at six.");
    EXPECT_TRUE(Warns());
    // The click's result is ignored on purpose: whether the button is disabled or the bet refused,
    // no pick may remain.
    ui.Click("fm-bet-7");
    EXPECT_TRUE(screen->Session()->Bets().IsEmpty());
}

}  // namespace
}  // namespace Games::FruitMachine

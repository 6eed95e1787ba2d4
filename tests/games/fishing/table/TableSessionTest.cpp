/*
 * Drives a TableSession against a fake HTTP server, with a recording view and sea in place of the
 * screen. Two clocks matter: Frame moves the session's manual clock without pumping the network,
 * and the Pump helpers let requests and answers through without running frames, so a test decides
 * whether a tick is answered, late or abandoned. Most of the checks concern money: shots are
 * charged locally at once, then settled by the tick's answer, given back on failure, or overtaken
 * by a newer answer. Tests set the server's replies before the step that sends the request, and
 * read the outcome from the session, the wallet, the recorders or the requests received.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "games/fishing/table/TableSession.h"
#include "kit/core/Time.h"
#include "kit/json/Json.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"
#include "tests/games/fishing/table/TableFakes.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::Fishing;
using namespace FishingTableTest;
using TestSupport::PumpNetworkFor;
using TestSupport::PumpNetworkUntil;
using TestSupport::Reply;

// Builds an enter answer that the session accepts: six seat positions, a cannon range of 1 to 100,
// and fish 7 and 9. A seat of -1 means watching. The text in extraTop is pasted in front of
// "table", so it has to end with a comma.
std::string EnterBody(const std::string& sid = "s1", int64_t balance = 1000, int seat = -1,
                      const std::string& extraTop = "") {
    return R"({"sessionId":")" + sid + R"(","t":500000,"balance":)" + std::to_string(balance) +
           R"(,"config":{"world":{"w":1600,"h":900},"cannonMin":1,"cannonMax":100,"fireRate":4,)"
           R"("seats":[{"x":300,"y":860},{"x":800,"y":860},{"x":1300,"y":860},)"
           R"({"x":1300,"y":40,"a":180},{"x":800,"y":40,"a":180},{"x":300,"y":40,"a":180}],)"
           R"("tiers":[{"from":1,"cannons":2},{"from":50,"cannons":3}],)"
           R"("weapons":[{"id":"lock","enabled":true,"free":true,"minMult":10},)"
           R"({"id":"freezeBomb","enabled":true,"shopPrice":300},{"id":"superBomb","enabled":true},)"
           R"({"id":"energy","enabled":true,"shopPrice":200}]},)" +
           extraTop + R"("table":{"no":4,"seat":)" + std::to_string(seat) +
           R"(,"ev":3,"seats":[{"seat":0},{"seat":1,"taken":true,"name":"Bo"}]},)"
           R"("fish":[{"id":7,"mult":20,"x0":400,"y0":300},{"id":9,"mult":2,"x0":900,"y0":500}]})";
}

// The table time is fixed at 500100, so answers built here cannot be told apart by their time. The
// text in extra follows the balance and has to begin with a comma.
std::string TickBody(int64_t balance, const std::string& extra = "") {
    return R"({"t":500100,"balance":)" + std::to_string(balance) + extra + "}";
}

class TableSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // A new in-memory store and an empty token keep one test's sign-in from reaching the next.
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        // Signed in, so that the table's balances reach the wallet.
        server.On("POST", "/api/login",
                  Reply{.body = R"({"token":"tok","user":{"id":5,"username":"u5","balance":1}})"});
        server.On("GET", "/api/wallet", Reply{.body = R"({"balance":1,"history":[]})"});
        bool signedIn = false;
        auto* auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(
            &Korvessa::Services::PlatformServices::Auth());
        // The login below needs the server-backed service. A fatal failure in SetUp makes gtest
        // skip the test's body, so a null pointer is not used.
        ASSERT_NE(auth, nullptr);
        auth->Login("u5", "pw", [&](bool ok, std::optional<std::string>) { signedIn = ok; });
        ASSERT_TRUE(PumpNetworkUntil([&] { return signedIn; }));
        // Lets requests that follow the login arrive before the record is cleared, since tests
        // count requests from zero.
        PumpNetworkFor(0.05);
        server.ClearRequests();
        // From here the session's time moves only through Frame, so pacing and timeouts can be
        // tested without waiting for them.
        Kit::Time::UseManualClock();
        session = TableSession::Make(&view, &sea);
        session->Bind();
    }
    void TearDown() override {
        // The session holds pointers to the view and the sea, so it goes first, while both still
        // exist. The short pump then lets outstanding network work finish before the server
        // settings are put back.
        session.reset();
        PumpNetworkFor(0.02);
        Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    }

    // Frames of at most 0.1 s (the scaled clock is capped per frame).
    void Frame(double dt = 1.0 / 60.0) {
        // Repeated subtraction leaves a rounding remainder: 0.5 less five steps of 0.1 is about
        // 3e-17, not 0. The threshold keeps that from running an extra frame.
        while (dt > 1e-9) {
            const double step = std::min(dt, 0.1);
            dt -= step;
            Kit::Time::AdvanceManualClock(step);
            Kit::Time::BeginFrame(step);
            session->Frame();
        }
    }
    // Enters, and sits at seat 0 unless told to watch.
    void Connect(bool sit = true, int64_t balance = 1000, const std::string& body = "") {
        // A body passed in replaces the built one whole, so sit and balance then have no effect.
        server.On("POST", "/api/fish/enter",
                  Reply{.body = body.empty() ? EnterBody("s1", balance, sit ? 0 : -1) : body});
        server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
        session->Enter();
        ASSERT_TRUE(PumpNetworkUntil([&] { return session->Connected(); }));
    }
    // Sends the next tick (after the idle pace) and waits for its answer.
    void TickRound() {
        // Runs up to 200 frames of 0.05 s, ten seconds of table time, which is well beyond the
        // idle pace of about one second. The loop stops as soon as a tick is out, so the pump
        // below waits for that tick and not a later one.
        for (int i = 0; i < 200 && !session->InFlight(); ++i) Frame(0.05);
        ASSERT_TRUE(session->InFlight());
        ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    }
    // Reads back the bodies the server received, in their recorded order. A body that does not
    // parse makes value() throw, which fails the test.
    std::vector<TickRequest> Ticks() const {
        std::vector<TickRequest> out;
        for (const auto& r : server.RequestsTo("/api/fish/tick"))
            out.push_back(Kit::Json::Read<TickRequest>(r.body).value());
        return out;
    }

    TestSupport::FakeGameServer server;
    RecordingSea sea;
    RecordingView view;
    std::shared_ptr<TableSession> session;
};

// The roll meets the server's figures, which may sit anywhere in the range.
TEST(TableSessionRollTest, TheShownBalanceRollsTowardsTheBalanceFromAnywhereInTheRange) {
    constexpr int64_t Max = INT64_MAX, Min = INT64_MIN;
    struct Case {
        int64_t shown, balance, next;
    };
    // Each step covers 18 % of the gap, cut to a whole number: 0 towards 100 gives 18, 100 towards
    // 0 gives 82. For a gap of 1 that would be 0 and the roll would never arrive, so it moves by
    // 1. From INT64_MIN to INT64_MAX the gap does not fit an int64_t, and the expected step is 18
    // % of INT64_MAX: the gap is held to that limit instead of overflowing.
    const Case cases[] = {
        {0, 100, 18},
        {100, 0, 82},
        {5, 6, 6},
        {6, 5, 5},
        {-10, Max, -10 + static_cast<int64_t>(static_cast<double>(Max) * 0.18)},
        {Min, Max, Min + static_cast<int64_t>(static_cast<double>(Max) * 0.18)},
        {Max, Min, Max - static_cast<int64_t>(static_cast<double>(Max) * 0.18)},
        {Max, -10, Max - static_cast<int64_t>(static_cast<double>(Max) * 0.18)},
        {Min, Min + 1, Min + 1},
        {Max - 1, Max, Max},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableSession::RollStep(c.shown, c.balance), c.next) << c.shown << " -> " << c.balance;
}

TEST_F(TableSessionTest, EnteringBeginsTheSessionFromTheAnswer) {
    Connect(/*sit=*/true);
    EXPECT_EQ(session->SessionId(), "s1");
    EXPECT_EQ(session->BalanceValue(), 1000);
    EXPECT_EQ(session->Seat(), 0);
    EXPECT_EQ(session->TableNo(), 4);
    EXPECT_EQ(session->Ev(), 3);
    // The highest id among the fish in the answer, 7 and 9.
    EXPECT_EQ(session->MaxFish(), 9);
    EXPECT_EQ(sea.fish.size(), 2u);
    // A cannon value of 1 falls in the tier from 1, which has two barrels; three begin at 50.
    EXPECT_EQ(sea.barrels, 2);
    EXPECT_FALSE(view.loadingShown);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), 1000);
    const auto enter = server.RequestsTo("/api/fish/enter");
    ASSERT_EQ(enter.size(), 1u);
    // The request does not ask for a seat. Seat 0 above comes from the answer's table alone.
    EXPECT_EQ(enter[0].body, R"({"layout":"landscape","sit":false})");
    // The first clock sample: table time 500000 at about the moment of answering.
    EXPECT_NEAR(session->ServerMs(), 500000, 50);
}

TEST_F(TableSessionTest, AnEnterAnswerForAnEarlierBindingIsLeftAtTheServer) {
    server.On("POST", "/api/fish/enter", Reply{.body = EnterBody("old"), .delaySeconds = 0.05});
    server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
    session->Enter();
    // Binding again while the enter is still out makes its answer stale. The server has opened a
    // session by then, so the client has to send a leave for "old" or that session would stay
    // open, and the sea must not begin with it.
    session->Bind();
    ASSERT_TRUE(PumpNetworkUntil([&] { return server.RequestsTo("/api/fish/leave").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/fish/leave")[0].body, R"({"sid":"old"})");
    EXPECT_FALSE(session->Connected());
    EXPECT_EQ(sea.begins, 0);
}

TEST_F(TableSessionTest, EnterFailuresShowThePanelWithRetry) {
    struct Case {
        Reply reply;
        std::string shown;
    };
    // An answer without a session id is as useless as one that is not JSON, and both give the
    // general text. A refusal that carries a message shows the server's own words.
    const Case cases[] = {
        {Reply{.body = R"({"sessionId":""})"}, "Could not connect."},
        {Reply{.status = 503, .body = R"({"error":"maintenance","message":"Back soon"})"}, "Back soon"},
        {Reply{.body = "not json"}, "Could not connect."},
    };
    for (const auto& c : cases) {
        server.On("POST", "/api/fish/enter", c.reply);
        view.loading.clear();
        session->Enter();
        ASSERT_TRUE(PumpNetworkUntil([&] { return !session->Entering(); }));
        EXPECT_EQ(view.loading, c.shown);
        EXPECT_TRUE(view.loadingRetry);
        EXPECT_FALSE(session->Connected());
    }
}

TEST_F(TableSessionTest, OfflineItSaysTheGameNeedsTheServerAndSendsNothing) {
    // The fixture has already signed in and bound the session, so this takes the server away
    // afterwards. Enter has to notice by itself and send nothing.
    Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    session->Enter();
    PumpNetworkFor(0.05);
    EXPECT_EQ(view.loading, "The fishing game needs the game server.");
    EXPECT_TRUE(view.loadingRetry);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TableSessionTest, AnUnsizedScreenWaitsBeforeEntering) {
    server.On("POST", "/api/fish/enter", Reply{.body = EnterBody()});
    view.sized = false;
    session->Enter();
    // The pending enter is looked at again from Frame, so frames have to pass both while the size
    // is unknown and after it is known.
    Frame(0.07);
    Frame(0.07);
    PumpNetworkFor(0.03);
    EXPECT_EQ(server.RequestCount(), 0u);
    view.sized = true;
    Frame(0.07);
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->Connected(); }));
}

TEST_F(TableSessionTest, TicksArePacedFromTheirSending) {
    Connect();
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(1000)});
    // Idle: nothing until more than a second has passed.
    Frame(0.5);
    // 0.95 s in total, still inside the idle second; the next 0.1 s makes it 1.05.
    Frame(0.45);
    EXPECT_FALSE(session->InFlight());
    Frame(0.1);
    EXPECT_TRUE(session->InFlight());
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    // Queued: after 0.22 s, not before.
    session->OnDown({800, 300});
    Frame(0.1);  // fires, and queues
    session->OnUp();
    EXPECT_FALSE(session->InFlight());
    // The pace counts from the last tick's sending, and pumping does not move the manual clock.
    // That makes 0.2 s here, just short of 0.22, and 0.25 after the next frame.
    Frame(0.1);
    EXPECT_FALSE(session->InFlight());
    Frame(0.05);
    EXPECT_TRUE(session->InFlight());
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    EXPECT_EQ(Ticks().back().shots.size(), 1u);
}

TEST_F(TableSessionTest, AnUnansweredTickIsAbandonedAfterSixSeconds) {
    Connect();
    // The delay is in the server's answer, while the six seconds below pass on the manual clock
    // without a pump. No answer can slip in between.
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(1000), .delaySeconds = 3});
    Frame(1.1);
    ASSERT_TRUE(session->InFlight());
    // Five seconds leave the tick waiting; the 1.05 s after them pass the limit of six.
    for (int i = 0; i < 5; ++i) Frame(1.0);
    EXPECT_TRUE(session->InFlight());
    EXPECT_EQ(session->Failures(), 0);
    Frame(1.05);
    // Abandoned, counted, and the next tick goes out in the same frame.
    EXPECT_EQ(session->Failures(), 1);
    EXPECT_TRUE(session->InFlight());
    EXPECT_TRUE(PumpNetworkUntil([&] { return server.RequestsTo("/api/fish/tick").size() == 2; }));
}

TEST_F(TableSessionTest, AFailedTickGivesItsChargesBackAndEndsItsBullets) {
    Connect();
    // The cannon starts at 1, so a change of 9 makes each shot cost 10, and three shots take 1000
    // to 970.
    session->ChangeCannon(9, false);
    ASSERT_EQ(session->CannonValue(), 10);
    server.On("POST", "/api/fish/tick", Reply{.status = 500, .body = "{}"});
    for (int i = 0; i < 3; ++i) session->TryFire();
    EXPECT_EQ(session->BalanceValue(), 970);
    TickRound();
    EXPECT_EQ(session->BalanceValue(), 1000);
    ASSERT_EQ(sea.results.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Every shot gets a result with its own number, in firing order. Without one its bullet
        // would have no end in the sea.
        EXPECT_EQ(sea.results[static_cast<size_t>(i)].n, sea.fired[static_cast<size_t>(i)].n);
        EXPECT_FALSE(sea.results[static_cast<size_t>(i)].ok);
    }
}

TEST_F(TableSessionTest, ShotsFiredAfterTheSendingStayChargedOnTheAnswer) {
    Connect();
    // 1 + 4 = 5 a shot. The answer says 1000 but was asked for before the two shots, so the table
    // shows 1000 - 10 = 990. The wallet takes the server's own figure, without the charges still
    // open.
    session->ChangeCannon(4, false);
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(1000), .delaySeconds = 0.05});
    Frame(1.1);
    ASSERT_TRUE(session->InFlight());
    session->TryFire();
    session->TryFire();
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    EXPECT_EQ(session->BalanceValue(), 990);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), 1000);
}

TEST_F(TableSessionTest, ALateAnswerAfterANewerOneFreesAndRollsBackNothing) {
    Connect();
    session->ChangeCannon(9, false);
    // The tick that carries the shot answers late; the empty ones answer in turn.
    auto emptyTicks = std::make_shared<int>(0);
    // An empty list has no brace after its bracket, so this text is found only in a tick that
    // carries a shot. The counter sits behind a shared pointer because the handler's captures are
    // copies it cannot change, and it lives as long as the handler does.
    server.On("POST", "/api/fish/tick", [emptyTicks](const TestSupport::RecordedRequest& r) {
        if (r.body.find(R"("shots":[{)") != std::string::npos) {
            return Reply{.body = TickBody(500, R"(,"items":{"lock":5},"seat":-1,"seats":[{"seat":0}])"),
                         .delaySeconds = 0.4};
        }
        return ++*emptyTicks == 1 ? Reply{.body = TickBody(900)}
                                  : Reply{.body = TickBody(800), .delaySeconds = 1.0};
    });
    session->TryFire();  // 10 into the first tick
    Frame(1.1);
    ASSERT_TRUE(session->InFlight());
    Frame(6.1);  // abandoned, its charge kept; the second tick goes out
    EXPECT_EQ(session->BalanceValue(), 990);
    ASSERT_TRUE(session->InFlight());
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    // 900 and not 890: the newer answer settles the abandoned shot's charge as well.
    EXPECT_EQ(session->BalanceValue(), 900);
    Frame(1.1);  // the third tick, slow
    ASSERT_TRUE(session->InFlight());
    PumpNetworkFor(0.6);  // the first tick's answer arrives meanwhile
    // The answers in this test share one table time, so the order of the ticks decides. The late
    // one must not end the third tick's wait, nor bring in its balance of 500, its 5 locks or its
    // seat of -1.
    EXPECT_TRUE(session->InFlight());
    EXPECT_EQ(session->BalanceValue(), 900);
    EXPECT_EQ(session->Items().lock, 0);
    EXPECT_EQ(session->Seat(), 0);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), 900);
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    EXPECT_EQ(session->BalanceValue(), 800);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), 800);
}

TEST_F(TableSessionTest, TheAnswerTheServerGaveLastSetsTheBalanceWhicheverTickItAnswers) {
    Connect(true, 5000);
    session->ChangeCannon(19, false);  // 20 a shot
    auto shotTicks = std::make_shared<int>(0);
    // The table time t in the answers decides here, not the order of sending. 500300 answers the
    // first tick but is newer than 500200, so its 4980 replaces 5000. The later answer at 500250
    // is older than 500300, so its balance of 1 is not taken.
    server.On("POST", "/api/fish/tick", [shotTicks](const TestSupport::RecordedRequest& r) {
        if (r.body.find(R"("shots":[{)") == std::string::npos)
            return Reply{.body = R"({"t":500200,"balance":5000})"};
        // The first shot's tick reaches the table after the next tick and answers last; the
        // second's was answered before that one.
        return ++*shotTicks == 1 ? Reply{.body = R"({"t":500300,"balance":4980})", .delaySeconds = 0.4}
                                 : Reply{.body = R"({"t":500250,"balance":1})"};
    });
    session->TryFire();
    Frame(1.1);
    ASSERT_TRUE(session->InFlight());
    Frame(6.1);  // abandoned; the next tick goes out and is answered at once
    ASSERT_TRUE(PumpNetworkUntil([&] { return !session->InFlight(); }));
    EXPECT_EQ(session->ServerBalance(), 5000);
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->ServerBalance() == 4980; }));
    EXPECT_EQ(session->BalanceValue(), 4980);
    EXPECT_EQ(Korvessa::Services::PlatformServices::Wallet().Balance(), 4980);

    session->TryFire();
    EXPECT_EQ(session->BalanceValue(), 4960);
    TickRound();
    // Older than the newest answer: it moves nothing, and its shot is in that balance already.
    EXPECT_EQ(session->ServerBalance(), 4980);
    EXPECT_EQ(session->BalanceValue(), 4980);
}

TEST_F(TableSessionTest, ALateFailureOfAnAbandonedTickGivesNothingBackTwice) {
    Connect();
    session->ChangeCannon(9, false);
    server.OnSequence(
        "POST", "/api/fish/tick",
        {Reply{.status = 500, .body = "{}", .delaySeconds = 0.3}, Reply{.body = TickBody(990)}});
    session->TryFire();
    Frame(1.1);
    Frame(6.1);
    // The second tick's 990 already contains the shot. If the first tick's failure, arriving
    // during the pump below, gave its 10 back again, the table would show 1000.
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->ServerBalance() == 990; }));
    PumpNetworkFor(0.5);
    EXPECT_EQ(session->BalanceValue(), 990);
}

TEST_F(TableSessionTest, FailureCodesOfATick) {
    Connect();
    server.On("POST", "/api/fish/tick", Reply{.status = 500, .body = "{}"});
    // Three failures in a row stay silent; the fourth brings the message, once.
    for (int i = 0; i < 3; ++i) TickRound();
    EXPECT_TRUE(view.toasts.empty());
    TickRound();
    ASSERT_EQ(view.toasts.size(), 1u);
    EXPECT_EQ(view.toasts[0], "Reconnecting...");

    server.On("POST", "/api/fish/tick",
              Reply{.status = 503, .body = R"({"error":"maintenance","message":"Closed"})"});
    // Maintenance ends the session at the first such answer, without waiting for further failures,
    // and shows the server's text with a retry.
    TickRound();
    EXPECT_FALSE(session->Connected());
    EXPECT_EQ(view.loading, "Closed");
    EXPECT_TRUE(view.loadingRetry);
}

TEST_F(TableSessionTest, ALostSessionEntersAgainWithoutLeavingIt) {
    Connect();
    server.On("POST", "/api/fish/tick", Reply{.status = 410, .body = R"({"error":"session_lost"})"});
    // Set before the tick, because the session enters again by itself as soon as it learns that
    // the old one is gone. The server no longer knows "s1", so there is nothing to leave.
    server.On("POST", "/api/fish/enter", Reply{.body = EnterBody("s2")});
    TickRound();
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->SessionId() == "s2"; }));
    EXPECT_TRUE(server.RequestsTo("/api/fish/leave").empty());
    EXPECT_EQ(sea.subscriptions, 1);  // the second session does not subscribe the wins again
    EXPECT_EQ(sea.begins, 2);
}

TEST_F(TableSessionTest, AMalformedTickAnswerIsAFailureAndLosesNothing) {
    Connect();
    session->TryFire();
    // The types are wrong and the object is not closed. An answer that arrives but cannot be read
    // is treated like a failed one: the shot's charge returns and the session goes on.
    server.On("POST", "/api/fish/tick", Reply{.body = R"({"balance":"lots","shots":7)"});
    TickRound();
    EXPECT_EQ(session->BalanceValue(), 1000);
    EXPECT_EQ(session->Failures(), 1);
    EXPECT_TRUE(session->Connected());
}

// Ids start at 100 to stay clear of fish 7 and 9 of the enter answer, so that the sea's count
// grows by exactly n.
std::vector<FishDto> ManyFish(size_t n) {
    std::vector<FishDto> fish(n);
    for (size_t i = 0; i < n; ++i) {
        fish[i].id = static_cast<int32_t>(100 + i);
        fish[i].mult = 2;
        fish[i].life = 600000;
    }
    return fish;
}

// The defaults are valid for the table, a cannon of 10 within 1 to 100 and a balance that is not
// negative, so a case that changes one argument is refused for that one alone.
SeatInfoDto Taken(int32_t seat, int32_t cannon = 10, int64_t balance = 100) {
    SeatInfoDto s;
    s.seat = seat;
    s.cannon = cannon;
    s.taken = true;
    s.balance = balance;
    return s;
}

TEST_F(TableSessionTest, AnEnterAnswerBeyondWhatTheTableHoldsIsAFailedEnter) {
    using Change = std::function<void(EnterResponse&)>;
    // Each change breaks one rule of an otherwise good answer. The list cases go one entry past a
    // limit, with 5000 fish as the far case; the others use a negative amount, a seat with no
    // position in the config, or a cannon above its maximum of 100.
    const std::pair<const char*, Change> cases[] = {
        {"301 fish", [](EnterResponse& r) { r.fish = ManyFish(301); }},
        {"5000 fish", [](EnterResponse& r) { r.fish = ManyFish(5000); }},
        {"513 art entries", [](EnterResponse& r) { r.art.resize(513); }},
        {"65 freezes", [](EnterResponse& r) { r.freezes.resize(65); }},
        {"9 seat positions", [](EnterResponse& r) { r.config.seats.resize(9); }},
        {"257 fish kinds", [](EnterResponse& r) { r.config.fish.resize(257); }},
        {"a cannon value of -5",
         [](EnterResponse& r) {
             r.config.cannonValues = {-5, 10};
         }},
        {"the player at seat 99", [](EnterResponse& r) { r.table->seat = 99; }},
        {"a seat 99 taken", [](EnterResponse& r) { r.table->seats.push_back(Taken(99)); }},
        {"a seat's cannon of -5", [](EnterResponse& r) { r.table->seats[1].cannon = -5; }},
        {"a seat's cannon above the table's", [](EnterResponse& r) { r.table->seats[1].cannon = 101; }},
        {"a balance below zero", [](EnterResponse& r) { r.balance = -1; }},
    };
    const EnterResponse usual = Kit::Json::Read<EnterResponse>(EnterBody("s1", 1000, -1)).value();
    server.On("POST", "/api/fish/leave", Reply{.body = "{}"});
    for (const auto& [label, change] : cases) {
        SCOPED_TRACE(label);
        // A fresh copy per case, so that one case's change does not carry into the next.
        EnterResponse r = usual;
        change(r);
        // The leave is counted below as exactly 1, which holds per case only with the earlier
        // requests cleared.
        server.ClearRequests();
        server.On("POST", "/api/fish/enter", Reply{.body = Kit::Json::Write(r)});
        view.loading.clear();
        session->Enter();
        ASSERT_TRUE(PumpNetworkUntil([&] { return !session->Entering(); }));
        EXPECT_EQ(view.loading, "Could not connect.");
        EXPECT_TRUE(view.loadingRetry);
        EXPECT_FALSE(session->Connected());
        // The check comes before anything reaches the sea: a refused answer must not leave half a
        // table behind.
        EXPECT_EQ(sea.begins, 0);
        EXPECT_TRUE(sea.fish.empty());
        // The session the server opened is given back.
        ASSERT_TRUE(PumpNetworkUntil([&] { return server.RequestsTo("/api/fish/leave").size() == 1; }));
    }
    // The bound itself still enters.
    EnterResponse crowded = usual;
    // 300 fish are accepted where 301 were refused.
    crowded.fish = ManyFish(300);
    server.On("POST", "/api/fish/enter", Reply{.body = Kit::Json::Write(crowded)});
    session->Enter();
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->Connected(); }));
    EXPECT_EQ(sea.fish.size(), 300u);
}

TEST_F(TableSessionTest, ATickAnswerBeyondWhatTheTableHoldsIsAFailedTick) {
    using Change = std::function<void(TickResponse&)>;
    CaughtDto crowd;
    crowd.fish.assign(301, 7);
    // Limits also hold inside nested lists: the net centres of one shot and the fish of one catch
    // are counted by themselves, even when the list around them has a single entry.
    const std::pair<const char*, Change> cases[] = {
        {"301 fish", [](TickResponse& r) { r.fish = ManyFish(301); }},
        {"5000 fish", [](TickResponse& r) { r.fish = ManyFish(5000); }},
        {"257 events", [](TickResponse& r) { r.events.resize(257); }},
        {"257 shot results", [](TickResponse& r) { r.shots.resize(257); }},
        {"65 net centres",
         [](TickResponse& r) {
             r.shots.resize(1);
             r.shots[0].centers.resize(65);
         }},
        {"a shot's catch of 301 fish",
         [&](TickResponse& r) {
             r.shots.resize(1);
             r.shots[0].caught = {crowd};
         }},
        {"a bomb's catch of 301 fish",
         [&](TickResponse& r) {
             r.uses.resize(1);
             r.uses[0].caught = {crowd};
         }},
        {"65 freezes", [](TickResponse& r) { r.freezes.resize(65); }},
        {"the player at seat 99",
         [](TickResponse& r) {
             r.seat = 99;
             r.seats.resize(1);
         }},
        {"a seat 99 taken", [](TickResponse& r) { r.seats = {Taken(99)}; }},
        {"a seat's cannon of -5", [](TickResponse& r) { r.seats = {Taken(1, -5)}; }},
        {"a seat's balance below zero", [](TickResponse& r) { r.seats = {Taken(1, 10, -3)}; }},
        {"a balance below zero", [](TickResponse& r) { r.balance = -20; }},
    };
    Connect();
    session->ChangeCannon(9, false);
    int failures = 0;
    for (const auto& [label, change] : cases) {
        SCOPED_TRACE(label);
        TickResponse r;
        r.t = 500100;
        // Differs from the 1000 at entering, so a refused answer whose balance was applied all the
        // same would show.
        r.balance = 500;
        change(r);
        server.On("POST", "/api/fish/tick", Reply{.body = Kit::Json::Write(r)});
        session->TryFire();
        ASSERT_EQ(session->BalanceValue(), 990);
        TickRound();
        // Refused whole: the shot is given back and ends, nothing of the answer is shown.
        EXPECT_EQ(session->BalanceValue(), 1000);
        EXPECT_EQ(session->ServerBalance(), 1000);
        // No tick succeeds inside the loop, so the count rises by one per case.
        EXPECT_EQ(session->Failures(), ++failures);
        ASSERT_FALSE(sea.results.empty());
        EXPECT_FALSE(sea.results.back().ok);
        EXPECT_EQ(sea.fish.size(), 2u);
        EXPECT_EQ(session->Seat(), 0);
        EXPECT_TRUE(sea.events.empty());
        EXPECT_TRUE(session->Connected());
    }
    TickResponse crowded;
    crowded.t = 500100;
    crowded.balance = 900;
    crowded.fish = ManyFish(300);
    server.On("POST", "/api/fish/tick", Reply{.body = Kit::Json::Write(crowded)});
    TickRound();
    EXPECT_EQ(session->BalanceValue(), 900);
    // The two fish from entering plus 300 new ones. The refused answers added none.
    EXPECT_EQ(sea.fish.size(), 302u);
}

TEST_F(TableSessionTest, ASeatWithoutAStationIsAFailedSit) {
    Connect(/*sit=*/false);
    // The config has six seat positions, 0 to 5, so seat 99 has no place to put a cannon. The
    // answer is refused and the player goes on watching; a second try with a valid seat still
    // works.
    server.On("POST", "/api/fish/sit", Reply{.body = R"({"seat":99,"seats":[{"seat":0}]})"});
    session->SitAt(2);
    ASSERT_TRUE(PumpNetworkUntil([&] { return !view.toasts.empty(); }));
    EXPECT_EQ(view.toasts.back(), "Could not connect.");
    EXPECT_EQ(session->Seat(), -1);
    EXPECT_EQ(sea.mySeat, -1);
    server.On("POST", "/api/fish/sit",
              Reply{.body = R"({"seat":2,"seats":[{"seat":2,"taken":true,"me":true}]})"});
    session->SitAt(2);
    ASSERT_TRUE(PumpNetworkUntil([&] { return session->Seat() == 2; }));
}

TEST_F(TableSessionTest, LeavingPullsTheWalletOnceTheTickAndTheLeaveHaveEnded) {
    Connect();
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(950), .delaySeconds = 0.3});
    server.On("GET", "/api/wallet", Reply{.body = R"({"balance":950,"transactions":[]})"});
    Frame(1.1);
    ASSERT_TRUE(session->InFlight());
    session->Leave(true);
    // The player is sent home at once, without waiting for the server.
    EXPECT_EQ(view.homes, 1);
    ASSERT_TRUE(PumpNetworkUntil([&] { return server.RequestsTo("/api/fish/leave").size() == 1; }));
    PumpNetworkFor(0.1);
    // The leave has arrived, but the tick needs 0.3 s for its answer. A wallet read now could miss
    // what that tick changes, so it has to wait for both.
    EXPECT_TRUE(server.RequestsTo("/api/wallet").empty());
    ASSERT_TRUE(PumpNetworkUntil([&] { return server.RequestsTo("/api/wallet").size() == 1; }));
    EXPECT_EQ(server.RequestsTo("/api/fish/leave")[0].body, R"({"sid":"s1"})");
}

TEST_F(TableSessionTest, TheClockFilter) {
    // One session, one answer after another: round trip and sample in, offset and best out.
    struct Step {
        double rtt, sample, wantOffset, wantBest;
    };
    // The best round trip becomes the smaller of the new one and best * 1.02 + 1: from 0 it goes
    // 1, 2.02, 3.0604. The slow growth lets the filter adapt when the connection gets worse for
    // good. Steps build on each other, so their order matters.
    const Step steps[] = {
        {100, 5000, 5000, 1},         // more than 2000 ms away: taken whole, whatever the round trip
        {40, 5100, 5030, 2.02},       // quick: 30 % of 100, clamped to 30
        {40, 5050, 5036, 3.0604},     // 30 % of 20
        {300, 5130, 5036, 4.121608},  // slow: unchanged, yet the best keeps rising
        {3, 5046, 5039, 3},           // a shorter round trip lowers the best
        {100, 1e9, 1e9, 4.06},        // at 10^9 ms
        {40, 1e9 + 30, 1e9 + 9, 5.1412},
        {40, 1e9 + 1, 1e9 + 6.6, 6.244024},
    };
    // The filter touches neither the view nor the sea, so both may be null here.
    auto s = TableSession::Make(nullptr, nullptr);
    EXPECT_EQ(s->BestRtt(), 0);
    for (const auto& st : steps) {
        s->FilterClock(st.rtt, st.sample);
        EXPECT_NEAR(s->ClockOffset(), st.wantOffset, 1e-6) << st.sample;
        EXPECT_NEAR(s->BestRtt(), st.wantBest, 1e-6) << st.sample;
    }
}

TEST_F(TableSessionTest, TheShownBalanceRollsTowardsTheBalance) {
    Connect(true, 0);
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(1000)});
    TickRound();
    // The answer came in through the pump, so no frame has rolled towards it yet and the first
    // entry is the first step.
    view.rolled.clear();
    for (int i = 0; i < 40 && session->ShownBalance() != 1000; ++i) Frame();
    ASSERT_GE(view.rolled.size(), 3u);
    // 18 % of 1000 is 180; 18 % of the remaining 820 is 147, giving 327; 18 % of 673 is 121,
    // giving 448.
    EXPECT_EQ(view.rolled[0], 180);
    EXPECT_EQ(view.rolled[1], 327);
    EXPECT_EQ(view.rolled[2], 448);
    EXPECT_EQ(view.rolled.back(), 1000);
    EXPECT_EQ(sea.seatCoins, 1000);
}

TEST_F(TableSessionTest, StatusLineParts) {
    Connect(false, 1000, EnterBody("s1", 1000, -1, R"("state":{"lockUntil":502100,"energyUntil":505000},)"));
    // The remaining time is rounded up: 2100 ms shows as 3s, 5000 ms as 5s. At 506000 both have
    // run out, and the line falls back to the table number and watching.
    EXPECT_EQ(session->StatusText(500000), "LOCK 3s   ENERGY 5s");
    EXPECT_EQ(session->StatusText(506000), "TABLE 4  ·  WATCHING");
}

TEST_F(TableSessionTest, AZeroFireRateFiresOnceASecond) {
    std::string body = EnterBody("s1", 1000, 0);
    // The text to replace, quotes and colon included, is 12 characters long.
    body.replace(body.find(R"("fireRate":4)"), 12, R"("fireRate":0)");
    Connect(true, 1000, body);
    server.On("POST", "/api/fish/tick", Reply{.body = TickBody(1000), .delaySeconds = 5});
    session->OnDown({800, 300});  // fires at once
    // 58 frames make about 0.97 s, with only the first shot fired; 0.05 s more passes the full
    // second.
    for (int i = 0; i < 58; ++i) Frame(1.0 / 60.0);
    EXPECT_EQ(session->ShotSeq(), 1);
    Frame(0.05);
    EXPECT_EQ(session->ShotSeq(), 2);
}

}  // namespace

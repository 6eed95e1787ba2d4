/*
 * Places and cancels live horse-racing bets through LiveBets against a fake HTTP server, then
 * checks what was sent, what the caller was told and what became of the wallet and the server
 * clock. A test first scripts the server's reply and then makes the call; the answer comes back
 * through a callback, so the network is pumped until that has run, and the recorded requests are
 * read afterwards. Much rests on comparing request bodies: a body equal to an earlier one carries
 * the same bet key, so the server can recognise the bet, while the same picks under another key
 * are a new bet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "games/racing/engine/LiveBets.h"
#include "kit/core/Time.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerClock.h"
#include "platform/services/ServerSettings.h"
#include "platform/services/WalletSync.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::HorseRacing;
using TestSupport::Reply;

constexpr const char* kBetPath = "/api/live/horse-racing/bet";
constexpr const char* kAnswer =
    R"({"serverTime":1767225600000,"balance":940,"round":{"id":7,"status":"betting","mine":[{"kind":"big","selection":"1","stake":10}]}})";

// Points the platform services at an in-memory store and the fake server, with a token already
// set, so that a bet can be sent without a sign-in. Tests that look at the wallet's balance
// replace the store and add a guest account themselves.
class LiveBetsTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("tok-1");
    }
    // The forced address would otherwise outlive this fixture's server, which goes away with the
    // test.
    void TearDown() override { Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false); }

    // The callback's three arguments, kept together. Inside an optional they tell a callback that
    // has not run from one that reported a failure, where ok is false as well.
    struct Outcome {
        bool ok = false;
        std::optional<std::string> message;
        std::optional<LiveRound> round;
    };
    // Turns the callback into a return value: the lambda fills got, and the pump runs until it is
    // set. Without an answer the pump's check fails and got comes back empty, so a caller must not
    // read through it unless an answer came.
    std::optional<Outcome> Place(const std::vector<LiveBetItem>& bets, int64_t roundId = 7) {
        std::optional<Outcome> got;
        LiveBets::Place("horse-racing", roundId, bets, [&](bool ok, auto message, auto round) {
            got = Outcome{ok, std::move(message), std::move(round)};
        });
        EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
        return got;
    }
    // Recorded bodies of the bet requests in the order the tests index them, automatic re-sends
    // included; cancels go to another path and are not counted.
    std::vector<std::string> Bodies() {
        std::vector<std::string> bodies;
        for (const auto& r : server.RequestsTo(kBetPath)) bodies.push_back(r.body);
        return bodies;
    }

    TestSupport::FakeGameServer server;
    // 10 + 20 points, the 30 that several cancel answers below give back.
    const std::vector<LiveBetItem> picks = {{"big", "1", 10}, {"number", "3-7", 20}};
};

TEST_F(LiveBetsTest, PlacesSignedInWithAFreshBetKeyEachTime) {
    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    const auto first = Place(picks);
    ASSERT_TRUE(first && first->ok);
    ASSERT_TRUE(first->round);
    EXPECT_EQ(first->round->id, 7);
    EXPECT_FALSE(first->message);
    const auto second = Place(picks);
    ASSERT_TRUE(second && second->ok);

    const auto requests = server.RequestsTo(kBetPath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer tok-1");
    // The whole body must match, so an added field or another field order fails here. The key is a
    // b and 24 lowercase hex digits, and the bets keep the order they were given in.
    const std::regex shape(
        R"(\{"roundId":7,"betKey":"b[0-9a-f]{24}","bets":\[\{"kind":"big","selection":"1","stake":10\},)"
        R"(\{"kind":"number","selection":"3-7","stake":20\}\]\})");
    EXPECT_TRUE(std::regex_match(requests[0].body, shape)) << requests[0].body;
    EXPECT_NE(requests[0].body, requests[1].body);  // a confirmed bet's key is never reused
    EXPECT_NE(LiveBets::NewBetKey(), LiveBets::NewBetKey());
}

// A dropped connection leaves it open whether the bet arrived, so the second send has to equal the
// first byte for byte: with the same key the server can see one bet, not two.
TEST_F(LiveBetsTest, ANetworkErrorResendsTheSameBodyOnce) {
    server.OnSequence("POST", kBetPath, {Reply{.drop = true}, Reply{.status = 200, .body = kAnswer}});
    const auto placed = Place(picks);
    ASSERT_TRUE(placed && placed->ok);
    const auto bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]);

    server.ClearRequests();
    // Both sends of this bet have to fail. The sequence holds one dropped reply, so the test
    // counts on it answering the automatic second send as well.
    server.OnSequence("POST", kBetPath, {Reply{.drop = true}});
    const auto failed = Place({{"odd", "2", 5}});
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(failed->message, std::string(Korvessa::Services::BackendResult::NetworkText));
    TestSupport::PumpNetworkFor(0.2);
    EXPECT_EQ(Bodies().size(), 2u);  // no third send
}

// Bodies by index: 0 has an unreadable answer, 1 is the same bet confirmed, 2 a new bet answered
// with 503, 3 the bet on round 8, 4 a refusal with 400, 5 the bet after it. The key is carried
// over from 0 to 1 and is new at 2 and 5.
TEST_F(LiveBetsTest, ABetOfUnknownOutcomeIsSentAgainWithItsKeyUntilThePicksOrRoundChange) {
    // Status 200 with a body that cannot be read says nothing certain about the bet, so it is
    // reported as a failure whose outcome is unknown.
    server.On("POST", kBetPath, Reply{.status = 200, .body = "not json"});
    const auto unread = Place(picks);
    ASSERT_TRUE(unread);
    EXPECT_FALSE(unread->ok);
    EXPECT_EQ(unread->message, std::string(LiveBets::NotUnderstood));

    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    ASSERT_TRUE(Place(picks)->ok);  // a second tap: the same key, so the server keeps one bet
    auto bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]);

    server.On("POST", kBetPath, Reply{.status = 503, .body = R"({"error":"busy"})"});
    Place(picks);
    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    Place(picks, 8);  // another round: a new bet
    bodies = Bodies();
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_NE(bodies[2], bodies[1]);
    EXPECT_NE(bodies[3].substr(0, 40), bodies[2].substr(0, 40));
    EXPECT_NE(bodies[3].find("\"roundId\":8"), std::string::npos);

    server.On("POST", kBetPath,
              Reply{.status = 400, .body = R"({"error":"closed","message":"Betting has closed."})"});
    const auto refused = Place(picks);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->message, "Betting has closed.");
    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    Place(picks);
    bodies = Bodies();
    EXPECT_NE(bodies[5], bodies[4]);  // a refused bet was not taken: a new key
}

TEST_F(LiveBetsTest, CancelPostsTheRoundAndReportsTheRefund) {
    constexpr const char* path = "/api/live/horse-racing/cancel";
    server.On(
        "POST", path,
        Reply{.status = 200, .body = R"({"serverTime":5,"balance":1000,"refunded":30,"round":{"id":7}})"});
    std::optional<std::tuple<bool, std::optional<std::string>, int64_t>> got;
    LiveBets::Cancel("horse-racing", 7, [&](bool ok, auto message, auto, int64_t refunded) {
        got = std::make_tuple(ok, message, refunded);
    });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::make_tuple(true, std::optional<std::string>(), int64_t{30}));
    EXPECT_EQ(server.RequestsTo(path).at(0).body, R"({"roundId":7})");

    server.On("POST", path, Reply{.drop = true});
    got.reset();
    LiveBets::Cancel("horse-racing", 7, [&](bool ok, auto message, auto, int64_t refunded) {
        got = std::make_tuple(ok, message, refunded);
    });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(std::get<0>(*got));
    EXPECT_EQ(std::get<2>(*got), 0);
    TestSupport::PumpNetworkFor(0.2);
    EXPECT_EQ(server.RequestsTo(path).size(), 2u);  // cancels are never re-sent
}

TEST_F(LiveBetsTest, AnAnswerWithoutABalanceLeavesTheWalletAlone) {
    // Replaces the fixture's services with a guest account over a fresh store, as a balance needs
    // an account to belong to; the guest starts with 100.
    auto store = std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    auto auth = std::make_shared<Korvessa::Services::LocalAuthService>(store);
    Korvessa::Services::PlatformServices::Override(store, auth);
    ASSERT_TRUE(auth->SignInAsGuest());
    auto& wallet = Korvessa::Services::PlatformServices::Wallet();
    ASSERT_EQ(wallet.Balance(), 100);

    // No balance field: a missing value must not be taken for 0 and written over the 100 points.
    server.On("POST", kBetPath, Reply{.status = 200, .body = R"({"serverTime":10,"round":{"id":7}})"});
    const auto placed = Place(picks);
    ASSERT_TRUE(placed && placed->ok);
    EXPECT_EQ(wallet.Balance(), 100);

    bool cancelled = false;
    server.On("POST", "/api/live/horse-racing/cancel",
              Reply{.status = 200, .body = R"({"serverTime":20,"refunded":30,"round":{"id":7}})"});
    LiveBets::Cancel("horse-racing", 7, [&](bool ok, auto, auto, int64_t) { cancelled = ok; });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return cancelled; }));
    EXPECT_EQ(wallet.Balance(), 100);

    // A balance that is there, zero included, is still the server's word.
    server.On("POST", kBetPath,
              Reply{.status = 200, .body = R"({"serverTime":30,"balance":0,"round":{"id":7}})"});
    ASSERT_TRUE(Place(picks)->ok);
    EXPECT_EQ(wallet.Balance(), 0);
}

// A bet that may have been taken keeps its key for the open round: a failed cancel, or other bets of
// unknown outcome in between, never turn the same picks into a second bet at the server.
TEST_F(LiveBetsTest, EveryBetOfUnknownOutcomeKeepsItsKeyUntilItsOutcomeIsKnown) {
    constexpr const char* cancel = "/api/live/horse-racing/cancel";
    const std::vector<LiveBetItem> other = {{"odd", "2", 5}};
    server.On("POST", kBetPath, Reply{.drop = true});
    Place(picks);  // A: sent twice, never answered
    Place(other);  // B: the same
    server.On("POST", cancel, Reply{.status = 400, .body = R"({"error":"closed"})"});
    // Starts as true so that the refusal has to change it. The answered flag is separate because a
    // refused cancel leaves ok false, and the pump needs another sign that the callback ran.
    bool cancelled = true;
    bool answered = false;
    LiveBets::Cancel("horse-racing", 7, [&](bool ok, auto, auto, int64_t) {
        cancelled = ok;
        answered = true;
    });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return answered; }));
    EXPECT_FALSE(cancelled);

    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    ASSERT_TRUE(Place(picks)->ok);
    ASSERT_TRUE(Place(other)->ok);
    auto bodies = Bodies();
    ASSERT_EQ(bodies.size(), 6u);
    EXPECT_EQ(bodies[4], bodies[0]);
    EXPECT_EQ(bodies[5], bodies[2]);

    // Both are known now: the same picks again are new bets.
    ASSERT_TRUE(Place(picks)->ok);
    bodies = Bodies();
    EXPECT_NE(bodies[6], bodies[0]);
}

// The server failing on its side may still have taken the bet: a 5xx keeps the key; a cancel the
// server confirms ends it.
TEST_F(LiveBetsTest, AServerErrorKeepsTheKeyAndAConfirmedCancelEndsIt) {
    server.On("POST", kBetPath, Reply{.status = 502, .body = R"({"error":"gateway"})"});
    EXPECT_FALSE(Place(picks)->ok);
    EXPECT_EQ(Bodies().size(), 1u);  // an HTTP error is not re-sent by itself
    // A second unknown outcome in a row, this time an unreadable 200: the key from the 502 still
    // holds.
    server.On("POST", kBetPath, Reply{.status = 200, .body = "not json"});
    Place(picks);
    auto bodies = Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1], bodies[0]);

    server.On("POST", "/api/live/horse-racing/cancel",
              Reply{.status = 200, .body = R"({"serverTime":5,"refunded":30,"round":{"id":7}})"});
    bool cancelled = false;
    LiveBets::Cancel("horse-racing", 7, [&](bool ok, auto, auto, int64_t) { cancelled = ok; });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return cancelled; }));
    server.On("POST", kBetPath, Reply{.status = 200, .body = kAnswer});
    ASSERT_TRUE(Place(picks)->ok);
    bodies = Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_NE(bodies[2], bodies[0]);
}

// A server time far beyond the clock's estimate, in a bet or a cancel answer, neither moves the clock
// nor holds back the balances that follow.
TEST_F(LiveBetsTest, AFarFutureServerTimeNeitherMovesTheClockNorFreezesTheWallet) {
    auto store = std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    auto auth = std::make_shared<Korvessa::Services::LocalAuthService>(store);
    Korvessa::Services::PlatformServices::Override(store, auth);
    ASSERT_TRUE(auth->SignInAsGuest());
    auto& wallet = Korvessa::Services::PlatformServices::Wallet();
    using Korvessa::Services::ServerClock;
    const int64_t now = Kit::Time::UtcNowMs();
    const auto body = [](int64_t serverTime, int64_t balance) {
        return R"({"serverTime":)" + std::to_string(serverTime) + R"(,"balance":)" + std::to_string(balance) +
               R"(,"refunded":0,"round":{"id":7}})";
    };
    // The largest 64-bit value overflows as soon as anything is added to it; a year ahead,
    // 31,536,000,000 ms, is an ordinary number that is still far off. The int64_t factor keeps
    // that product out of 32-bit arithmetic.
    const int64_t farTimes[] = {INT64_MAX, now + int64_t{86'400'000} * 365};
    for (const int64_t far : farTimes) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(std::to_string(far) + (cancel ? " cancel" : " bet"));
            // Clock and wallet sync are held outside the fixture, so each of the four combinations
            // has to start them afresh.
            Korvessa::Services::ServerClock::Reset();
            Korvessa::Services::WalletSync::Reset();
            server.On("POST", kBetPath, Reply{.status = 200, .body = body(now, 500)});
            ASSERT_TRUE(Place(picks)->ok);
            ASSERT_TRUE(ServerClock::Synced());
            const std::string path = cancel ? "/api/live/horse-racing/cancel" : kBetPath;
            server.On("POST", path, Reply{.status = 200, .body = body(far, 400)});
            if (cancel) {
                bool done = false;
                LiveBets::Cancel("horse-racing", 7, [&](bool, auto, auto, int64_t) { done = true; });
                ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return done; }));
            } else {
                ASSERT_TRUE(Place(picks)->ok);
            }
            EXPECT_NEAR(static_cast<double>(ServerClock::NowMs()), static_cast<double>(now), 60'000.0);
            // Had the far time been taken as the latest, this answer, dated now, would look older
            // than it. The balance of 300 shows that it was accepted.
            server.On("POST", kBetPath, Reply{.status = 200, .body = body(ServerClock::NowMs(), 300)});
            ASSERT_TRUE(Place({{"even", "3", 1}})->ok);
            EXPECT_EQ(wallet.Balance(), 300);
        }
    }
}

}  // namespace

/*
 * Runs the exchange of race rounds with a server against a fake one, including what happens when
 * it cannot be reached. Start asks for a round and gets a seed, Report sends the finish order, and
 * a report that could not be delivered is kept in the key-value store under the player's account
 * until Flush or a later sign-in sends it. Callbacks arrive only while the network is pumped,
 * except without a server, so the tests pump until a condition holds. Server settings, token and
 * platform services are shared by the whole process and are set up again for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "games/racing/engine/RoundSync.h"
#include "kit/core/Log.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/games/racing/engine/KnownRaces.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::HorseRacing;
using namespace Korvessa::Services;
using TestSupport::Reply;

constexpr const char* kSettle = "/api/rounds/settle";
constexpr const char* kStart = "/api/rounds/start";

// The pick at index 2 is number 3, Storm, and the stake is 25; the expected request bodies below
// depend on both.
RaceConfiguration Config(const std::string& raceId = "race-1") {
    const auto field = Testing::DefaultField(5);
    return RaceConfiguration(raceId, field, field[2], 25, 1000, std::nullopt);
}

// The amounts fit together: 1000 - 25 + 37 = 1012. Storm is second, behind Comet.
RaceSettlementRecordPtr Record(const std::string& raceId = "race-1") {
    return std::make_shared<const RaceSettlementRecord>(
        raceId, RaceSeed(4), 3, "Storm", 25, 2, 37, 1000, 1012,
        std::vector<SettledFinish>{{1, 5, "Comet", 44.25}, {2, 3, "Storm", 44.5}}, 1, std::nullopt);
}

class RoundSyncTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come first, since SignIn goes through the overridden services. The test keeps the
        // same store, so it can read and plant the pending queue directly.
        PlatformServices::Override(store, std::make_shared<LocalAuthService>(store));
        SignIn("Ann");
        UseServer(true);
        Backend::SetToken("tok");
    }
    // The forced settings outlive the fixture, whose server is gone afterwards, so they are taken
    // back here.
    void TearDown() override { ServerSettings::ForceForTests(std::nullopt, false); }

    void UseServer(bool on) {
        ServerSettings::ForceForTests(on ? std::optional(server.BaseUrl()) : std::nullopt, true);
    }
    // Signs out first so that a test can change players midway. A failed ASSERT leaves only this
    // helper, not the calling test.
    void SignIn(const std::string& name) {
        PlatformServices::Auth().SignOut();
        std::optional<PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(PlatformServices::Auth().TrySignIn(name, profile, error));
    }
    // Empty text means the queue was not written at all, which differs from a stored queue with no
    // items left.
    std::string Pending() { return store->GetString(RoundSync::PendingKey, ""); }
    size_t SettleCount() { return server.RequestsTo(kSettle).size(); }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    TestSupport::FakeGameServer server;
};

TEST_F(RoundSyncTest, WithoutAServerStartAnswersAtOnceAndNothingIsSent) {
    UseServer(false);
    std::optional<std::tuple<bool, std::optional<std::string>, uint64_t>> got;
    RoundSync::Start(Config(),
                     [&](bool ok, auto message, uint64_t seed) { got = std::make_tuple(ok, message, seed); });
    // Nothing has been pumped yet, so the callback must have run inside Start. It reports success
    // with seed 0 and no message.
    ASSERT_TRUE(got);  // synchronously
    EXPECT_EQ(*got, std::make_tuple(true, std::optional<std::string>(), uint64_t{0}));
    store->SetString(RoundSync::PendingKey, R"({"items":["x"]})");
    RoundSync::Report(Config(), Record(), nullptr);
    RoundSync::Flush();
    // Gives a request sent by mistake time to reach the server before the count is checked.
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(server.RequestCount(), 0u);
    // The planted queue is unchanged: without a server, Flush does not send or discard entries,
    // and Report adds none.
    EXPECT_EQ(Pending(), R"({"items":["x"]})");
}

// The seed travels as text because it may need all 64 bits, while a JSON number read as a double
// is exact only up to 2^53. The first reply drops the connection, so the answer comes from the
// second attempt.
TEST_F(RoundSyncTest, StartSendsThePickAndReadsTheSeed) {
    server.OnSequence("POST", kStart,
                      {Reply{.drop = true},
                       Reply{.status = 200, .body = R"({"balance":975,"seed":"18446744073709551615"})"}});
    std::optional<std::tuple<bool, std::optional<std::string>, uint64_t>> got;
    RoundSync::Start(Config(),
                     [&](bool ok, auto message, uint64_t seed) { got = std::make_tuple(ok, message, seed); });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::make_tuple(true, std::optional<std::string>(), UINT64_MAX));
    const auto requests = server.RequestsTo(kStart);
    ASSERT_EQ(requests.size(), 2u);  // one re-send after the network error
    EXPECT_EQ(requests[1].body,
              R"({"gameId":"horse-racing","raceId":"race-1","stake":25,"pick":{"number":3,"name":"Storm"}})");
    EXPECT_EQ(requests[1].Header("Authorization"), "Bearer tok");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 975);
}

// Two ways for Start to fail: an answer that succeeds but carries no usable seed gives a fixed
// message, and a refusal passes on the server's own message. Both report seed 0.
TEST_F(RoundSyncTest, StartWithAnUnreadableSeedOrARefusal) {
    server.On("POST", kStart, Reply{.status = 200, .body = R"({"balance":640,"seed":"abc"})"});
    std::optional<std::tuple<bool, std::optional<std::string>, uint64_t>> got;
    auto record = [&](bool ok, auto message, uint64_t seed) { got = std::make_tuple(ok, message, seed); };
    RoundSync::Start(Config(), record);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got,
              std::make_tuple(false, std::optional<std::string>(RoundSync::NotUnderstood), uint64_t{0}));
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 640);  // the balance still applies

    server.On("POST", kStart,
              Reply{.status = 409, .body = R"({"error":"busy","message":"A round is running."})"});
    got.reset();
    RoundSync::Start(Config(), record);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::make_tuple(false, std::optional<std::string>("A round is running."), uint64_t{0}));
    // One request for each of the two Start calls.
    EXPECT_EQ(server.RequestsTo(kStart).size(), 2u);  // an HTTP error is not retried
}

TEST_F(RoundSyncTest, ReportSendsTheFinishOrderAndHandsOverTheAnswer) {
    server.On("POST", kSettle,
              Reply{.status = 200, .body = R"({"balance":1012,"round":{"id":4,"position":2,"payout":37}})"});
    std::optional<ApiRoundResult> answer;
    RoundSync::Report(Config(), Record(), [&](const ApiRoundResult& a) { answer = a; });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->round->payout, 37);
    // The body is compared as exact text, so field names, their order and the number format are
    // part of what is checked.
    EXPECT_EQ(
        server.RequestsTo(kSettle).at(0).body,
        R"({"raceId":"race-1","position":2,"finishOrder":[{"position":1,"number":5,"name":"Comet","time":44.25},)"
        R"({"position":2,"number":3,"name":"Storm","time":44.5}]})");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 1012);
    // A delivered report does not touch the queue.
    EXPECT_EQ(Pending(), "");
}

// A missing balance must not be read as 0, which would empty the wallet. 100 is what a newly
// signed-in player has here, and it must survive both a start and a settlement.
TEST_F(RoundSyncTest, AnswersWithoutABalanceLeaveTheWalletAlone) {
    ASSERT_EQ(PlatformServices::Wallet().Balance(), 100);
    server.On("POST", kStart, Reply{.status = 200, .body = R"({"seed":"7"})"});
    std::optional<bool> started;
    RoundSync::Start(Config(), [&](bool ok, auto, uint64_t) { started = ok; });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return started.has_value(); }));
    EXPECT_TRUE(*started);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 100);

    server.On("POST", kSettle,
              Reply{.status = 200, .body = R"({"round":{"id":4,"position":2,"payout":37}})"});
    std::optional<ApiRoundResult> answer;
    RoundSync::Report(Config(), Record(), [&](const ApiRoundResult& a) { answer = a; });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 100);
}

// Follows reports through the queue: a dropped connection and a 503 both keep the report for
// later, while a 400 is final. Queued reports belong to the account that made them and are sent
// only when that player signs in again.
TEST_F(RoundSyncTest, FailedReportsWaitForTheirPlayerAndRejectedOnesAreDropped) {
    server.On("POST", kSettle, Reply{.drop = true});
    RoundSync::Report(Config("r1"), Record("r1"), nullptr);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return !Pending().empty(); }));
    server.On("POST", kSettle, Reply{.status = 503});
    RoundSync::Report(Config("r2"), Record("r2"), nullptr);
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return Pending().find("r2") != std::string::npos; }));
    // The queue is JSON whose items are themselves JSON texts, so it is read in two steps, first
    // the list and then a single entry.
    const auto queued = Kit::Json::Read<RoundSyncPending>(Pending());
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->items.size(), 2u);
    const auto entry = Kit::Json::Read<RoundSyncEntry>(queued->items[0]);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->account, PlatformServices::Auth().Current()->Id());
    // The stored body equals the one first sent, so a later attempt repeats the report unchanged.
    EXPECT_EQ(entry->body, server.RequestsTo(kSettle).at(0).body);

    // Another player signs in: Ann's reports stay queued, unsent.
    SignIn("Bob");
    server.ClearRequests();
    server.On("POST", kSettle, Reply{.status = 200, .body = R"({"balance":5,"round":{"id":1}})"});
    // Connects the queue to the sign-in notification. It stays connected, so Ann's return below
    // needs only the notification.
    RoundSync::Hook();
    Backend::NotifySignedIn();
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(SettleCount(), 0u);
    EXPECT_EQ(Kit::Json::Read<RoundSyncPending>(Pending())->items.size(), 2u);

    SignIn("Ann");
    Backend::NotifySignedIn();
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return SettleCount() == 2; }));
    const auto resent = server.RequestsTo(kSettle);  // sent at once, so they may arrive in either order
    EXPECT_TRUE(resent[0].body == entry->body || resent[1].body == entry->body);
    EXPECT_EQ(Kit::Json::Read<RoundSyncPending>(Pending())->items.size(), 0u);

    // A rejected report is logged and dropped, and the wallet is refreshed.
    server.ClearRequests();
    server.On("POST", kSettle, Reply{.status = 400, .body = R"({"error":"bad","message":"Unknown race."})"});
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":5,"history":[]})"});
    // The capture must exist before the report is sent, or the warning could be missed.
    Kit::LogCapture log;
    RoundSync::Report(Config("r3"), Record("r3"), nullptr);
    // The wallet request follows the refusal, so its arrival shows that the refusal has been
    // handled.
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return !server.RequestsTo("/api/wallet").empty(); }));
    EXPECT_TRUE(
        log.Contains(Kit::LogLevel::Warning, "RoundSync: the server did not accept a result: Unknown race."));
    EXPECT_EQ(Kit::Json::Read<RoundSyncPending>(Pending())->items.size(), 0u);
}

// A refused report refreshes the wallet, except after a 401: the platform handles the expired session.
TEST_F(RoundSyncTest, ARefusedReportRefreshesTheWalletUnlessTheSessionExpired) {
    const struct {
        int status;
        size_t pulls;
    } cases[] = {{401, 0}, {403, 1}, {409, 1}};
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":5,"history":[]})"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.ClearRequests();
        // Set again for each case, so that the handling of the 401 cannot affect the cases after
        // it.
        Backend::SetToken("tok");
        server.On("POST", kSettle, Reply{.status = c.status, .body = R"({"error":"no","message":"No."})"});
        // A new capture per case; otherwise the previous case's identical warning would end the
        // wait at once.
        Kit::LogCapture log;
        RoundSync::Report(Config(), Record(), nullptr);
        ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] {
            return log.Contains(Kit::LogLevel::Warning, "RoundSync: the server did not accept a result: No.");
        }));
        // The warning may come before the wallet request arrives, and for the 401 this is the time
        // in which an unwanted request would show up.
        TestSupport::PumpNetworkFor(0.1);
        EXPECT_EQ(server.RequestsTo("/api/wallet").size(), c.pulls);
        EXPECT_EQ(Pending(), "");
    }
}

TEST_F(RoundSyncTest, AnUnreadableQueueCountsAsEmptyAndUnreadableEntriesAreDropped) {
    store->SetString(RoundSync::PendingKey, "{broken");
    RoundSync::Flush();
    TestSupport::PumpNetworkFor(0.05);
    EXPECT_EQ(SettleCount(), 0u);
    // The first item is not JSON and is dropped. The second is readable but belongs to an account
    // that is not signed in, so it stays.
    store->SetString(RoundSync::PendingKey,
                     R"({"items":["not json", "{\"account\":\"elsewhere\",\"body\":\"{}\"}"]})");
    RoundSync::Flush();
    // Read without pumping, so Flush must have rewritten the queue before returning.
    EXPECT_EQ(Pending(), R"({"items":["{\"account\":\"elsewhere\",\"body\":\"{}\"}"]})");
}

}  // namespace

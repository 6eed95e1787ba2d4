/*
 * Checks how bets travel to the server and how its answers come back. The fixture signs in a guest
 * with 100 coins, points the services at a local fake server and picks 10 on Apple and 2 on Tie.
 * Its tests place or cancel bets, pump the network until the callback runs, then look at the
 * result, the wallet and the recorded requests. The last test needs no server: it reads a poll's
 * JSON and checks the sums made from its selections.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "games/fruitmachine/rules/FruitMachineSession.h"
#include "games/fruitmachine/rules/LiveFruitBets.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/LocalWalletService.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace Games::FruitMachine {
namespace {

using namespace Korvessa::Services;
using TestSupport::Reply;

constexpr const char* BetPath = "/api/live/fruit-machine/bet";
constexpr const char* CancelPath = "/api/live/fruit-machine/cancel";

class LiveFruitBetsTest : public testing::Test {
protected:
    // The store and sign-in are replaced before anything asks for the wallet. The starting 100 is
    // asserted because later tests read an unchanged 100 as proof that the wallet was left alone.
    void SetUp() override {
        PlatformServices::Override(store, auth);
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        Backend::SetToken("tok-1");
        ASSERT_TRUE(auth->SignInAsGuest());
        ASSERT_EQ(PlatformServices::Wallet().Balance(), 100);
        picks.Add(BetSlot::Apple, 10, FruitRuleset::ReferenceDemo());
        picks.AddSide(SideBet::Tie, 2, FruitRuleset::ReferenceDemo());
    }
    // The forced address is global and would otherwise point later tests at a server that no
    // longer exists.
    void TearDown() override { ServerSettings::ForceForTests(std::nullopt, false); }

    // Keeps the callback's arguments. Tests hold it in an optional, so "no answer yet" stays
    // distinct from an answer with ok false.
    struct Outcome {
        bool ok = false;
        std::optional<std::string> message;
        std::optional<LiveFruitRound> round;
    };
    // The callback writes through a reference, so the optional passed in must outlive the request.
    LiveFruitBets::Done Into(std::optional<Outcome>& got) {
        return [&got](bool ok, auto message, auto round) {
            got = Outcome{ok, std::move(message), std::move(round)};
        };
    }
    // Pumps until the answer is in, which makes the asynchronous call read like a plain one. On a
    // timeout the expectation fails and an empty optional is returned.
    std::optional<Outcome> Place() {
        std::optional<Outcome> got;
        LiveFruitBets::Place(41, picks, Into(got));
        EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
        return got;
    }

    // Declared before auth, whose initialiser uses it; members are initialised in this order.
    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    std::shared_ptr<LocalAuthService> auth = std::make_shared<LocalAuthService>(store);
    TestSupport::FakeGameServer server;
    FruitBets picks;
};

TEST_F(LiveFruitBetsTest, ABetCarriesTheRoundTheKeyAndEveryAmount) {
    server.On(
        "POST", BetPath,
        Reply{.status = 200,
              .body = R"({"serverTime":1767225600000,"balance":88,"round":{"id":41,"status":"open"}})"});
    const auto placed = Place();
    ASSERT_TRUE(placed && placed->ok);
    EXPECT_EQ(placed->round->id, 41);
    // 100 minus the stake of 12, but taken from the balance in the answer.
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 88);
    const auto requests = server.RequestsTo(BetPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer tok-1");
    // Amounts are sent by position with zeros for untouched places: Apple is the last of eight
    // slots and Tie the last of three sides. The key is random, so only its form, an f and 24 hex
    // digits, can be checked.
    const std::regex shape(
        R"(\{"roundId":41,"betKey":"f[0-9a-f]{24}","bets":\[0,0,0,0,0,0,0,10\],"sides":\[0,0,2\]\})");
    EXPECT_TRUE(std::regex_match(requests[0].body, shape)) << requests[0].body;
}

TEST_F(LiveFruitBetsTest, TwoNetworkErrorsSendOneBodyTwiceAndFailOnce) {
    // The connection is dropped for each request, so the first try and its repeat both fail.
    server.On("POST", BetPath, Reply{.drop = true});
    int calls = 0;
    std::optional<Outcome> got;
    LiveFruitBets::Place(41, picks, [&](bool ok, auto message, auto round) {
        ++calls;
        got = Outcome{ok, std::move(message), std::move(round)};
    });
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    // Pumps on after the failure so that a third request or a second callback would have time to
    // show up.
    TestSupport::PumpNetworkFor(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->message, std::string(BackendResult::NetworkText));
    const auto requests = server.RequestsTo(BetPath);
    ASSERT_EQ(requests.size(), 2u);
    // Equal bodies mean the repeat carries the same betKey, not a new one that would make it look
    // like another bet.
    EXPECT_EQ(requests[0].body, requests[1].body);
}

TEST_F(LiveFruitBetsTest, AnswersThatCannotBeReadOrLackABalanceLeaveTheWallet) {
    // Status 200 is not enough: a body that is not JSON counts as a failure with its own message.
    server.On("POST", BetPath, Reply{.status = 200, .body = "not json"});
    auto got = Place();
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->message, std::string(LiveFruitBets::NotUnderstood));

    // Without a balance field the bet still succeeds, and the wallet keeps its 100.
    server.On("POST", BetPath, Reply{.status = 200, .body = R"({"serverTime":10,"round":{"id":41}})"});
    got = Place();
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 100);

    server.On(
        "POST", BetPath,
        Reply{.status = 409, .body = R"({"error":"closed","message":"Betting has closed for this round."})"});
    got = Place();
    EXPECT_FALSE(got->ok);
    EXPECT_EQ(got->message, "Betting has closed for this round.");
    // One request for each of the three Place calls, so neither the unreadable answer nor the 409
    // caused a repeat.
    EXPECT_EQ(server.RequestsTo(BetPath).size(), 3u);  // only network errors are re-sent
}

TEST_F(LiveFruitBetsTest, ACancelNamesTheRoundAndIsNeverResent) {
    server.On("POST", CancelPath, Reply{.status = 200, .body = R"({"serverTime":20,"round":{"id":41}})"});
    std::optional<Outcome> got;
    LiveFruitBets::Cancel(41, Into(got));
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok);
    EXPECT_EQ(server.RequestsTo(CancelPath).at(0).body, R"({"roundId":41})");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 100);

    server.On("POST", CancelPath, Reply{.drop = true});
    got.reset();
    LiveFruitBets::Cancel(41, Into(got));
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
    TestSupport::PumpNetworkFor(0.2);
    // One request from the successful cancel and one from the dropped one; a repeat would make it
    // three.
    EXPECT_EQ(server.RequestsTo(CancelPath).size(), 2u);
}

// What a poll's round says about the player's bets, however odd the server's figures.
TEST(LiveFruitRoundTest, MyBetsSumsReadableSelectionsAndSkipsTheRest) {
    // A selection is JSON inside a JSON string. The good ones add up: Apple 5 + 5, Big 1, Small 3.
    // One bad number drops its whole selection: the one with -4 loses its Apple 1 too, and the one
    // with 2000000000 loses its Tie 1. Text that is not JSON, empty text and a number too large
    // for 32 bits are passed over.
    const auto state = Kit::Json::Read<LiveFruitState>(R"({
        "serverTime": 5, "maxBet": 500,
        "running": {"id": 3, "status": "running", "outcome": {"stop": 9, "lucky": "NotLucky", "sideNumber": 2},
            "mine": [
                {"kind": "fruit", "selection": "{\"bets\":[0,0,0,0,0,0,0,5],\"sides\":[1]}"},
                {"kind": "fruit", "selection": "{\"bets\":[0,0,0,0,0,0,0,5]}"},
                {"kind": "fruit", "selection": "not json"},
                {"kind": "fruit", "selection": ""},
                {"kind": "fruit", "selection": "{\"bets\":[99999999999]}"},
                {"kind": "fruit", "selection": "{\"bets\":[-4,0,0,0,0,0,0,1]}"},
                {"kind": "fruit", "selection": "{\"bets\":[2000000000],\"sides\":[0,0,1]}"},
                {"kind": "fruit", "selection": "{\"sides\":[0,3]}"}
            ]}})");
    ASSERT_TRUE(state);
    // The JSON has no balance, and -1 marks that, since 0 would be a real balance.
    EXPECT_EQ(state->balance, -1);
    ASSERT_TRUE(state->running);
    const LiveFruitRound& round = *state->running;
    // A running round already has its outcome but is not yet settled, so the two questions have
    // different answers.
    EXPECT_TRUE(round.Drawn());
    EXPECT_FALSE(round.Settled());
    const FruitBets mine = round.MyBets();
    EXPECT_EQ(mine[BetSlot::Apple], 10);
    EXPECT_EQ(mine[BetSlot::Bar], 0);
    EXPECT_EQ(mine.Side(SideBet::Big), 1);
    EXPECT_EQ(mine.Side(SideBet::Small), 3);
    EXPECT_EQ(mine.Side(SideBet::Tie), 0);

    // Its outcome is impossible (stop 9 is Lucky): the session reports it instead of crashing.
    MemoryKeyValueStore store;
    // The wallet takes a pointer to the account name; the static string keeps it valid after the
    // lambda returns.
    LocalWalletService wallet(std::make_shared<MemoryKeyValueStore>(), [] {
        static const std::string account = "a";
        return &account;
    });
    FruitMachineSession session(FruitRuleset::ReferenceDemo(), wallet, store, nullptr, nullptr, {});
    // BeginLive hands back a value when it refuses a round, and the session must stay Idle so that
    // it can take the next one.
    EXPECT_TRUE(session.BeginLive("live-3", *round.outcome, &mine).has_value());
    EXPECT_EQ(session.State(), FruitState::Idle);

    // An empty or unknown status counts as not drawn, and the comparison heeds case, as SETTLED
    // shows.
    for (const char* status : {"open", "closed", "", "SETTLED"}) {
        LiveFruitRound r;
        r.status = status;
        EXPECT_FALSE(r.Drawn()) << status;
    }
}

}  // namespace
}  // namespace Games::FruitMachine

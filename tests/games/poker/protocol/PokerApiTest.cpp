// Every poker call against a real local server: its method, path and body, the bearer token, and
// what reaches the caller when the answer is good, refused or broken.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "games/poker/protocol/PokerApi.h"
#include "platform/services/Backend.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using namespace Games::Poker;
using TestSupport::Reply;

class PokerApiTest : public testing::Test {
protected:
    void SetUp() override {
        // Points the calls at this fixture's own server. It must happen before the first call, or
        // the request would go elsewhere.
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        // Each request is expected to carry this token as "Bearer tok-9".
        Korvessa::Services::Backend::SetToken("tok-9");
    }
    // The one request the call sent, once its answer arrived.
    TestSupport::RecordedRequest Sent(const bool& done) {
        // The flag is taken by reference because the callback sets it while the network is pumped.
        // A copy would stay false until the pump gave up.
        EXPECT_TRUE(TestSupport::PumpNetworkUntil([&] { return done; }));
        const auto requests = server.Requests();
        EXPECT_EQ(requests.size(), 1u);
        // With no request recorded, an empty one is returned, so the caller's checks fail normally
        // and back() isn't called on an empty list.
        return requests.empty() ? TestSupport::RecordedRequest{} : requests.back();
    }
    TestSupport::FakeGameServer server;
};

TEST_F(PokerApiTest, EachCallSendsItsPathAndBody) {
    // Any path gets a good, empty answer, so each call completes and only what was sent matters.
    server.SetFallback(
        [](const TestSupport::RecordedRequest&) { return Reply{.status = 200, .body = "{}"}; });
    struct Case {
        // Starts one call and sets the flag from its callback, which hides the differing callback
        // signatures from the loop below.
        std::function<void(bool&)> call;
        std::string method, path, query, body;
    };
    // Bodies are compared as exact text, so member order and spacing count. State adds "wait=1"
    // only when its second argument is true, Leave sends "on" as false, and Emoji without a target
    // sends "to" as -1.
    const std::vector<Case> cases = {
        {[](bool& d) { PokerApi::Lobby([&d](auto&, auto) { d = true; }); }, "GET", "/api/poker/lobby", "",
         ""},
        {[](bool& d) { PokerApi::Join("s1", 2000, [&d](auto&, auto) { d = true; }); }, "POST",
         "/api/poker/join", "", R"({"stake":"s1","buyIn":2000})"},
        {[](bool& d) { PokerApi::State(0, false, [&d](auto&, auto) { d = true; }); }, "GET",
         "/api/poker/state", "since=0", ""},
        {[](bool& d) { PokerApi::State(42, true, [&d](auto&, auto) { d = true; }); }, "GET",
         "/api/poker/state", "since=42&wait=1", ""},
        {[](bool& d) { PokerApi::Act(7, "raise", 400, [&d](auto&) { d = true; }); }, "POST", "/api/poker/act",
         "", R"({"hand":7,"type":"raise","amount":400})"},
        {[](bool& d) { PokerApi::Leave([&d](auto&) { d = true; }); }, "POST", "/api/poker/leave", "",
         R"({"on":false})"},
        {[](bool& d) { PokerApi::SitOut(true, [&d](auto&) { d = true; }); }, "POST", "/api/poker/sitout", "",
         R"({"on":true})"},
        {[](bool& d) { PokerApi::TopUp(500, [&d](auto&, auto) { d = true; }); }, "POST", "/api/poker/topup",
         "", R"({"coins":500})"},
        {[](bool& d) { PokerApi::Insure(0, [&d](auto&) { d = true; }); }, "POST", "/api/poker/insure", "",
         R"({"premium":0})"},
        {[](bool& d) { PokerApi::Emoji(3, [&d](auto&) { d = true; }); }, "POST", "/api/poker/emoji", "",
         R"({"id":3,"to":-1})"},
        {[](bool& d) { PokerApi::History([&d](auto&, auto) { d = true; }); }, "GET", "/api/poker/history", "",
         ""},
        {[](bool& d) { PokerApi::Stats([&d](auto&, auto) { d = true; }); }, "GET", "/api/poker/stats", "",
         ""},
    };
    for (const Case& c : cases) {
        // Sent expects exactly one request, so those of the previous case must be cleared first.
        server.ClearRequests();
        // The callback holds a reference to this flag, so Sent has to wait for the answer before
        // the loop pass ends.
        bool done = false;
        c.call(done);
        const auto sent = Sent(done);
        EXPECT_EQ(sent.method, c.method) << c.path;
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query) << c.path;
        EXPECT_EQ(sent.Header("Authorization"), "Bearer tok-9") << c.path;
        // For a GET the body isn't compared; its arguments are covered by the query check.
        if (c.method == "POST") {
            EXPECT_EQ(sent.body, c.body) << c.path;
        }
    }
}

TEST_F(PokerApiTest, AGoodLobbyArrivesAsARecord) {
    // The stake carries a "future" member that no check here reads. Its presence must not stop the
    // rest from being read, so a server can add fields.
    server.On(
        "GET", "/api/poker/lobby",
        Reply{
            .status = 200,
            .body =
                R"({"enabled":true,"balance":3000,"seated":"","stakes":[{"id":"s1","sb":10,"bb":20,)"
                R"("minBuyIn":400,"maxBuyIn":4000,"seats":6,"future":1}],"sounds":[{"key":"win","url":"/s/w.ogg"}]})"});
    bool done = false;
    std::optional<LobbyDto> lobby;
    PokerApi::Lobby([&](const BackendResult&, std::optional<LobbyDto> l) { lobby = l, done = true; });
    // Called only to wait for the answer; the request itself is checked in the test above.
    Sent(done);
    ASSERT_TRUE(lobby);
    EXPECT_EQ(lobby->balance, 3000);
    ASSERT_EQ(lobby->stakes.size(), 1u);
    EXPECT_EQ(lobby->stakes[0].bb, 20);
    EXPECT_EQ(lobby->stakes[0].seats, 6);
    ASSERT_EQ(lobby->sounds.size(), 1u);
    EXPECT_EQ(lobby->sounds[0].url, "/s/w.ogg");
}

TEST_F(PokerApiTest, BrokenOrRefusedAnswersPassNoRecord) {
    struct Case {
        int status;
        std::string body;
        bool ok;
    };
    // Transport and content are judged apart. With status 200 the result stays Ok even if the body
    // is empty, isn't JSON, has text where a number belongs, or holds a number too large for its
    // field. Only the 500 makes it not Ok.
    for (const Case& c : std::vector<Case>{{200, "", true},
                                           {200, "{not json", true},
                                           {200, R"({"seq":"seven"})", true},
                                           {200, R"({"seq":99999999999})", true},
                                           {500, R"({"error":"boom","message":"Table is down"})", false}}) {
        server.ClearRequests();
        server.On("GET", "/api/poker/state", Reply{.status = c.status, .body = c.body});
        bool done = false;
        std::optional<StateDto> state;
        BackendResult result;
        PokerApi::State(0, false, [&](const BackendResult& r, std::optional<StateDto> s) {
            result = r, state = std::move(s), done = true;
        });
        Sent(done);
        // No case may pass on a half-filled record, so callers must test the record as well as the
        // result.
        EXPECT_FALSE(state) << c.body;
        EXPECT_EQ(result.Ok(), c.ok) << c.body;
    }
}

TEST(PokerRecordsTest, PresenceIsDecidedByContent) {
    // The server may send an object that means "nothing here", so having the object isn't enough.
    // A hand or result with id 0 counts as absent, and so do options that allow no check, call or
    // raise.
    const auto state = Kit::Json::Read<StateDto>(
        R"({"seated":true,"hand":{"id":0},"result":{"id":0},"me":{"seat":2,"options":{"check":false,"call":0,"maxTo":0}},)"
        R"("table":{"show":{"set":false,"volume":5}},"events":[{"k":"act","seq":3}]})");
    ASSERT_TRUE(state);
    EXPECT_FALSE(Present(state->hand));
    EXPECT_FALSE(Present(state->result));
    ASSERT_TRUE(state->me);
    EXPECT_FALSE(Present(state->me->options));
    // With "set" false the sent volume of 5 is ignored and the default of 100 applies.
    EXPECT_EQ(ShowDto::Of(&state->table).volume, 100);
    ASSERT_EQ(state->events.size(), 1u);
    // A missing seat reads as -1, which can't be confused with seat 0.
    EXPECT_EQ(state->events[0].seat, -1);

    const auto shown = Kit::Json::Read<TableInfoDto>(R"({"show":{"set":true,"volume":5}})");
    ASSERT_TRUE(shown);
    // The same volume counts once "set" is true.
    EXPECT_EQ(ShowDto::Of(&*shown).volume, 5);
    const ShowDto& d = ShowDto::Default();
    EXPECT_TRUE(d.sound && d.fanfare && d.crowd && !d.playersClap);
    EXPECT_EQ(d.bigWinBB, 30);
    EXPECT_EQ(d.celebrateWho, "all");
    // Addresses are compared, not values: without a table, the one shared default object is
    // returned.
    EXPECT_EQ(&ShowDto::Of(nullptr), &d);
}

TEST(PokerRecordsTest, TheEventsAutoMemberIsRead) {
    // "auto" is a C++ keyword and can't name a member, so the JSON name has to be mapped to
    // autoAct.
    const auto e = Kit::Json::Read<EventDto>(R"({"k":"act","auto":true,"a":"fold","bet":0})");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->autoAct);
    EXPECT_EQ(e->a, "fold");
}

TEST(PokerApiLeaveTest, ADeferredLeaveIsSeenOnlyInAGoodCompactAnswer) {
    // Builds a result straight from a status and a body, so no server is needed.
    auto answer = [](int64_t status, std::string body) {
        return Korvessa::Services::BackendResult::FromAnswer(status, std::move(body), false);
    };
    EXPECT_TRUE(PokerApi::LeavesAfterHand(answer(200, R"({"ok":true,"after":true})")));
    // A single space after the colon is enough for a no, so the answer must be in the compact form
    // shown above.
    EXPECT_FALSE(PokerApi::LeavesAfterHand(answer(200, R"({"after": true})")));
    EXPECT_FALSE(PokerApi::LeavesAfterHand(answer(200, R"({"after":false})")));
    // The body alone would say yes, but a failed status overrules it.
    EXPECT_FALSE(PokerApi::LeavesAfterHand(answer(500, R"({"after":true})")));
}

}  // namespace

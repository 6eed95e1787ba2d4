/*
 * Runs Backend against a server that answers reads but hangs up on writes, and counts what
 * arrived. The fixture swaps in a memory store, points the server address at the test server and
 * sets a token. Call turns the callback style of Backend::Send into a return value, so a test can
 * put a read and a write in a fixed order. One test shows that a lost write isn't repeated, the
 * other that reads really share a connection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/HangUpServer.h"

using namespace Korvessa::Services;
using TestSupport::HangUpServer;

namespace {

class BackendHangUpTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(store);
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        Backend::SetToken("tok-1");
    }

    // The callback writes into a local, so the frames are stepped here until it has run. On a
    // timeout the EXPECT records the failure and value_or returns a default result, as reading an
    // empty optional would be undefined.
    BackendResult Call(const std::string& method, const std::string& path, std::optional<std::string> body) {
        std::optional<BackendResult> got;
        Backend::Send(method, path, std::move(body), [&](const BackendResult& r) { got = r; });
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(BackendResult{});
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    HangUpServer server;
};

// Connections stay open between reads, so a write that follows one goes out on a kept connection
// that the server then drops after reading it in full. The transport must not send it again: only
// the player's own tap retries, and the caller hears of the loss as a network failure.
TEST_F(BackendHangUpTest, AWriteWhoseConnectionDiesAfterSendingArrivesOnceAndFails) {
    struct Case {
        const char* path;
        const char* body;
    };
    // Each path stands once in this table. Requests aren't cleared between cases, so a repeated
    // path would push its count above one.
    const Case cases[] = {
        {"/api/chips/in", R"({"coins":500,"gameId":"fruit-machine"})"},
        {"/api/chips/out", "{}"},
        {"/api/rounds/start", R"({"gameId":"horse-racing","bets":[{"horse":3,"amount":100}]})"},
        {"/api/rounds/settle", R"({"roundId":"r-1"})"},
        {"/api/rounds/resume", "{}"},
        {"/api/live/horse-racing/bet", R"({"roundId":"r-2","horse":1,"amount":50})"},
        {"/api/live/horse-racing/cancel", R"({"roundId":"r-2"})"},
        {"/api/live/fruit-machine/bet", R"({"roundId":"f-1","bets":[{"tile":4,"amount":10}]})"},
        {"/api/live/fruit-machine/cancel", R"({"roundId":"f-1"})"},
        {"/api/fish/enter", R"({"room":1})"},
        {"/api/fish/tick", R"({"shots":[{"id":1,"cost":10}]})"},
        {"/api/fish/sit", R"({"seat":2})"},
        {"/api/fish/leave", "{}"},
        {"/api/poker/join", R"({"stake":"s1","buyIn":2000})"},
        {"/api/poker/topup", R"({"coins":1500})"},
        {"/api/poker/act", R"({"hand":12,"type":"call","amount":0})"},
        {"/api/poker/insure", R"({"premium":40})"},
        {"/api/poker/leave", R"({"on":false})"},
        {"/api/me/avatar", R"({"avatar":3})"},
        {"/api/account/link", "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Needed in each round, because the write before it ended with its connection dropped.
        ASSERT_TRUE(Call("GET", "/api/me", std::nullopt).Ok());  // leaves a kept connection
        const BackendResult result = Call("POST", c.path, c.body);
        EXPECT_TRUE(result.NetworkError);
        // Two copies would mean the transport sent the write again, zero that it never arrived.
        EXPECT_EQ(server.CopiesOf("POST", c.path), 1u);
        // The matching body shows that the server had read the whole write before it hung up.
        EXPECT_EQ(server.Requests().back().body, c.body);
    }
}

TEST_F(BackendHangUpTest, ReadsStillShareAConnection) {
    ASSERT_TRUE(Call("GET", "/api/me", std::nullopt).Ok());
    ASSERT_TRUE(Call("GET", "/api/chips", std::nullopt).Ok());
    // Counts connections, not requests: two reads, one connection. If reads stopped sharing, the
    // writes above would no longer go out on a kept connection.
    EXPECT_EQ(server.Connections(), 1u);
}

}  // namespace

/*
 * Drives Backend over HTTP against a scripted server and checks both the request that arrives
 * there and the result the caller gets. Answers are delivered while frames are stepped, so each
 * wait goes through StepUntil. The token and the two session events belong to Backend itself and
 * not to a test object, so the fixture clears the token and some tests call Reset. Later tests
 * cover the order of expiry and callback, being offline, and where the token is stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/store/Secrets.h"
#include "platform/services/ApiRecords.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::FakeGameServer;
using TestSupport::Reply;

class BackendTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(store);
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        // The token outlives a single test. One left over would add an Authorization header to
        // calls that expect none.
        Backend::SetToken("");
    }

    // Sends and waits, so tests can read the result on the next line. If no answer comes, the
    // failure is recorded here and a default result returned. With authorised false the request
    // goes out without the stored token.
    BackendResult Call(const std::string& method, const std::string& path, std::optional<std::string> body,
                       bool authorised = true) {
        std::optional<BackendResult> got;
        Backend::Send(
            method, path, std::move(body), [&](const BackendResult& r) { got = r; }, authorised);
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(BackendResult{});
    }

    std::shared_ptr<MemoryKeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    FakeGameServer server;
};

TEST_F(BackendTest, BodyAndHeaderRules) {
    struct Case {
        const char* name;
        const char* method;
        std::optional<std::string> body;
        const char* token;
        bool authorised;
        std::string sentBody;
        std::optional<std::string> contentType;
        std::optional<std::string> authorization;
    };
    // In the last two columns nullopt means the header must be absent. A POST without a body is
    // sent as {} with a JSON content type, while a GET stays bare. The odd spaces in the text body
    // would vanish if it were parsed and written again, so they show it is passed through as is.
    const Case cases[] = {
        {"post without body", "POST", std::nullopt, "", true, "{}", "application/json", std::nullopt},
        {"get without body", "GET", std::nullopt, "", true, "", std::nullopt, std::nullopt},
        {"text body unchanged", "POST", R"({"a": 1 ,"b":[2]})", "", true, R"({"a": 1 ,"b":[2]})",
         "application/json", std::nullopt},
        {"signed in", "GET", std::nullopt, "tok-1", true, "", std::nullopt, "Bearer tok-1"},
        {"unsigned call keeps the token home", "POST", std::nullopt, "tok-1", false, "{}", "application/json",
         std::nullopt},
    };
    server.On("GET", "/api/x", Reply{.status = 200, .body = "{}"});
    server.On("POST", "/api/x", Reply{.status = 200, .body = "{}"});
    for (const Case& c : cases) {
        // Clearing first makes the count of one and Requests()[0] belong to this row.
        server.ClearRequests();
        Backend::SetToken(c.token);
        const BackendResult r = Call(c.method, "/api/x", c.body, c.authorised);
        EXPECT_TRUE(r.Ok()) << c.name;
        ASSERT_EQ(server.RequestCount(), 1u) << c.name;
        const auto sent = server.Requests()[0];
        EXPECT_EQ(sent.method, c.method) << c.name;
        EXPECT_EQ(sent.body, c.sentBody) << c.name;
        EXPECT_EQ(sent.Header("Content-Type"), c.contentType) << c.name;
        EXPECT_EQ(sent.Header("Authorization"), c.authorization) << c.name;
        // The session travels in the Authorization header alone, so no cookie may go along.
        EXPECT_FALSE(sent.HasHeader("Cookie")) << c.name;
    }
}

TEST_F(BackendTest, RecordBodyIsWrittenAsItsJsonAndQueriesPassThrough) {
    server.On("POST", "/api/login", Reply{.status = 200, .body = "{}"});
    std::optional<BackendResult> got;
    // Post takes the record itself and writes the JSON. The closing false sends the sign-in
    // without a token.
    Backend::Post(
        "/api/login", ReqCredentials{"ann", "pw"}, [&](const BackendResult& r) { got = r; }, false);
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
    EXPECT_EQ(server.Requests()[0].body, R"({"username":"ann","password":"pw"})");

    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":5})"});
    const BackendResult r = Call("GET", "/api/wallet?limit=200", std::nullopt);
    // The route is registered without a query and still answers, and the server keeps the query
    // apart from the path.
    EXPECT_EQ(server.RequestsTo("/api/wallet")[0].query, "limit=200");
    EXPECT_EQ(r.Parse<ApiWallet>()->balance, 5);
}

TEST_F(BackendTest, UnauthorisedSignedInCallExpiresTheSessionBeforeTheCallerHears) {
    server.On("GET", "/api/me",
              Reply{.status = 401, .body = R"({"error":"session_lost","message":"Signed out."})"});
    server.On("POST", "/api/login",
              Reply{.status = 401, .body = R"({"message":"Wrong username or password."})"});
    // The event and the callback append to the same list, so it shows which came first and how
    // often.
    std::vector<std::string> order;
    Kit::Subscription sub = Backend::SessionExpired().Subscribe([&] { order.push_back("expired"); });

    struct Case {
        const char* name;
        const char* method;
        const char* path;
        const char* token;
        bool authorised;
        bool expires;
        const char* message;
    };
    // The event needs a 401, a call sent as signed in, and a stored token. With no token there is
    // no session to end. With a token but an unsigned call, as for a wrong password at sign-in,
    // the 401 says nothing about the stored session.
    const Case cases[] = {
        {"signed-in call with a token", "GET", "/api/me", "tok", true, true, "Signed out."},
        {"signed-in call without a stored token", "GET", "/api/me", "", true, false, "Signed out."},
        {"sign-in sent without the token", "POST", "/api/login", "tok", false, false,
         "Wrong username or password."},
    };
    for (const Case& c : cases) {
        order.clear();
        // Set again for each row, so no row depends on what an expiry did to the token before it.
        Backend::SetToken(c.token);
        std::optional<BackendResult> got;
        Backend::Send(
            c.method, c.path, std::nullopt,
            [&](const BackendResult& r) {
                order.push_back("caller");
                got = r;
            },
            c.authorised);
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); })) << c.name;
        const std::vector<std::string> expected =
            c.expires ? std::vector<std::string>{"expired", "caller"} : std::vector<std::string>{"caller"};
        // Comparing the whole list also catches an event raised twice or a callback run twice.
        EXPECT_EQ(order, expected) << c.name;
        EXPECT_EQ(got->Status, 401) << c.name;
        EXPECT_EQ(got->Message, c.message) << c.name;
    }
}

TEST_F(BackendTest, FailuresReachTheCallerAsValues) {
    server.On("GET", "/api/html",
              Reply{.status = 502, .body = "<html>Bad Gateway</html>", .contentType = "text/html"});
    server.On("GET", "/api/seat", Reply{.status = 409, .body = R"({"error":"seat_taken"})"});
    // A reply is scripted, but the connection is dropped instead, so the caller must see status 0
    // and not the 200.
    server.On("GET", "/api/drop", Reply{.status = 200, .body = "{}", .drop = true});

    const BackendResult html = Call("GET", "/api/html", std::nullopt);
    // A 502 is still an answer from a server, so it isn't a network error; its HTML body merely
    // yields no message or code.
    EXPECT_FALSE(html.NetworkError);
    EXPECT_EQ(html.Message, "Something went wrong (502).");
    EXPECT_FALSE(html.ErrorCode);

    const BackendResult seat = Call("GET", "/api/seat", std::nullopt);
    EXPECT_EQ(seat.Message, "Something went wrong (409).");
    EXPECT_EQ(seat.ErrorCode, "seat_taken");

    const BackendResult dropped = Call("GET", "/api/drop", std::nullopt);
    EXPECT_TRUE(dropped.NetworkError);
    EXPECT_EQ(dropped.Status, 0);
    EXPECT_EQ(dropped.Message, BackendResult::NetworkText);
}

TEST_F(BackendTest, OfflineRequestCompletesLaterAsANetworkError) {
    // Replaces the address from SetUp with none, which is what makes Backend report itself
    // disabled.
    ServerSettings::ForceForTests(std::nullopt, true);
    EXPECT_FALSE(Backend::Enabled());
    bool done = false;
    BackendResult got;
    // The callback waits for a later frame even though nothing is sent, so a caller sees the same
    // order of events offline as online and can finish its own setup after the call.
    Backend::Get("/api/wallet?limit=200", [&](const BackendResult& r) {
        done = true;
        got = r;
    });
    EXPECT_FALSE(done);  // never before Send returns
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    EXPECT_TRUE(got.NetworkError);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(BackendTest, TokenLivesInTheSecretStoreAndMovesOutOfThePlainStore) {
    // Reset drops the token held in memory, and deleting the secret leaves the plain store with
    // the one copy. Without both steps the first read wouldn't reach the old value.
    Backend::Reset();
    Kit::Store::Secrets::Delete(Backend::TokenKey);
    store->SetString(Backend::TokenKey, "old-build-token");
    // This read does the moving: it returns the old token, and after it the key is gone from the
    // plain store and present among the secrets.
    EXPECT_EQ(Backend::Token(), "old-build-token");
    EXPECT_FALSE(store->HasKey(Backend::TokenKey));
    EXPECT_EQ(Kit::Store::Secrets::Get(Backend::TokenKey), "old-build-token");

    // Clearing with nullopt makes Token return an empty string, so callers need no separate case
    // for a missing token.
    Backend::SetToken(std::nullopt);
    EXPECT_EQ(Backend::Token(), "");
    Backend::SetToken("t2");
    Backend::Reset();  // a new process reads it back
    EXPECT_EQ(Backend::Token(), "t2");
    EXPECT_FALSE(store->HasKey(Backend::TokenKey));
}

TEST_F(BackendTest, SignedInEventRaisedOnlyForSubscribers) {
    Backend::NotifySignedIn();  // nobody listens: nothing happens
    int raised = 0;
    Kit::Subscription sub = Backend::SignedIn().Subscribe([&] { ++raised; });
    Backend::NotifySignedIn();
    // One, not two: the notice sent before the subscription isn't kept for later subscribers.
    EXPECT_EQ(raised, 1);
    // Drops the subscriber although sub is still in scope.
    Backend::Reset();
    EXPECT_FALSE(Backend::SignedIn().HasSubscribers());
    EXPECT_FALSE(Backend::SessionExpired().HasSubscribers());
}

TEST_F(BackendTest, AnUnauthorisedAnswerOfAnEndedSessionLeavesTheNewSessionAlone) {
    // The old token was revoked on sign-out; its late 401 must not sign out whoever signed in since.
    server.On("GET", "/api/me", Reply{.status = 401, .delaySeconds = 0.3});
    // The delay of 0.3 seconds keeps the answer on its way while the token below is replaced.
    int expired = 0;
    Kit::Subscription sub = Backend::SessionExpired().Subscribe([&] { ++expired; });
    Backend::SetToken("tok-old");
    std::optional<BackendResult> got;
    Backend::Get("/api/me", [&](const BackendResult& r) { got = r; });
    // Changed after the request was made and before its answer. The 401 has to be judged by the
    // token the request belonged to, as the one stored now is tok-new.
    Backend::SetToken("tok-new");
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
    // The caller still hears of its own 401; just the event is held back.
    EXPECT_EQ(got->Status, 401);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(Backend::Token(), "tok-new");
}

/*
 * Tests the HTTP client against fake servers on the local machine, looking both at the answer the
 * caller gets and at the request the server recorded. Requests are asynchronous: Send and Get
 * return at once, and completions run only while the network loop is pumped, so a test starts its
 * requests and then pumps until a condition holds. The cases cover exact headers and bodies, the
 * difference between an HTTP error and a network error, completion order, aborting, and which
 * redirects are followed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/net/Http.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

namespace {

using Kit::Net::Http;
using Kit::Net::Request;
using Kit::Net::Response;
using TestSupport::FakeGameServer;
using TestSupport::PumpNetworkUntil;
using TestSupport::Reply;

// Sends and waits for the completion.
Response Fetch(Request request) {
    std::optional<Response> answer;
    Http::Send(std::move(request), [&](Response r) { answer = std::move(r); });
    EXPECT_TRUE(PumpNetworkUntil([&] { return answer.has_value(); }));
    return answer.value_or(Response{});
}

TEST(HttpTest, GetSendsExactlyTheGivenHeadersAndReadsTheAnswer) {
    FakeGameServer server;
    server.On("GET", "/api/me", Reply{.status = 200, .body = R"({"id":7})", .headers = {{"X-Trace", "abc"}}});
    const Response r = Fetch({.url = server.BaseUrl() + "/api/me?limit=200",
                              .headers = {{"Authorization", "Bearer tok"}, {"X-Game", "horse-racing"}}});
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.networkError);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"id":7})");
    // Header names are matched without regard to case, on the answer here and on the recorded
    // request below.
    EXPECT_EQ(r.Header("x-trace"), "abc");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");

    ASSERT_EQ(server.RequestCount(), 1u);
    const auto sent = server.Requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.path, "/api/me");
    EXPECT_EQ(sent.query, "limit=200");
    EXPECT_EQ(sent.body, "");
    // Compares the complete set of names, so a header added by the library, such as the User-Agent
    // or Accept that curl sends by default, fails the test. Host is the only one allowed beyond
    // those given. Sorting keeps the order of sending out of the check.
    std::vector<std::string> names;
    for (const auto& [name, value] : sent.headers) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "Host", "X-Game"}));
    EXPECT_EQ(sent.Header("Authorization"), "Bearer tok");
    EXPECT_EQ(sent.Header("x-game"), "horse-racing");
}

TEST(HttpTest, PostUploadsTheRawBodyUnchanged) {
    FakeGameServer server;
    server.On("POST", "/api/bet", Reply{.status = 201, .body = "{}"});
    std::string body = R"({"amount":100,"note":"é")";
    // The explicit length of 3 is needed: built from the literal alone, the string would end at
    // the leading zero byte. These bytes show that the body is treated as raw data and not as
    // text.
    body += std::string("\0\x01\xff", 3);
    body += std::string(5000, 'x');  // large enough that curl would otherwise ask for 100-continue
    const Response r = Fetch({.method = "POST",
                              .url = server.BaseUrl() + "/api/bet",
                              .headers = {{"Content-Type", "application/json"}},
                              .body = body});
    EXPECT_EQ(r.status, 201);
    const auto sent = server.Requests().at(0);
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    EXPECT_EQ(sent.Header("Content-Length"), std::to_string(body.size()));
    EXPECT_FALSE(sent.HasHeader("Expect"));
    EXPECT_FALSE(sent.HasHeader("Accept"));
}

TEST(HttpTest, PostWithoutContentTypeSendsNone) {
    FakeGameServer server;
    server.On("POST", "/raw", Reply{});
    Fetch({.method = "POST", .url = server.BaseUrl() + "/raw", .body = "a=b"});
    const auto sent = server.Requests().at(0);
    EXPECT_EQ(sent.body, "a=b");
    // By default curl labels a POST body as a form, so the absence of the header has to be
    // checked.
    EXPECT_FALSE(sent.HasHeader("Content-Type"));
}

TEST(HttpTest, HttpErrorIsAnAnswerNotANetworkError) {
    FakeGameServer server;
    server.On("GET", "/busy", Reply{.status = 409, .body = R"({"error":"seat_taken"})"});
    const Response r = Fetch({.url = server.BaseUrl() + "/busy"});
    // The server answered, so the status and body reach the caller; networkError is kept for
    // requests that produced no usable answer.
    EXPECT_FALSE(r.networkError);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.body, R"({"error":"seat_taken"})");
}

TEST(HttpTest, FailuresCompleteWithStatusZeroAndNetworkError) {
    FakeGameServer server;
    server.On("GET", "/slow", Reply{.body = "late", .delaySeconds = 3});
    server.On("GET", "/drop", Reply{.body = "never whole", .drop = true});
    server.On("GET", "/big", Reply{.body = std::string(10000, 'b')});
    std::string closedUrl;
    {
        // The server goes away at the end of this block, leaving an address where nothing listens
        // any more.
        FakeGameServer gone;
        closedUrl = gone.BaseUrl() + "/x";
    }
    struct Case {
        const char* name;
        Request request;
        bool timedOut;
    };
    // Each row fails for one reason, before, during or after connecting. Only the time-out may set
    // timedOut; the rest must look alike to the caller, with status 0 and an error text.
    const Case cases[] = {
        {"time-out", {.url = server.BaseUrl() + "/slow", .timeoutSeconds = 0.2}, true},
        {"connection refused", {.url = closedUrl}, false},
        {"dropped mid-answer", {.url = server.BaseUrl() + "/drop"}, false},
        {"larger than the cap", {.url = server.BaseUrl() + "/big", .maxBytes = 1000}, false},
        {"not http", {.url = "file:///etc/hostname"}, false},
        {"malformed address", {.url = "http://"}, false},
        {"header with a line break",
         {.url = server.BaseUrl() + "/slow", .headers = {{"X-A", "1\r\nAuthorization: Bearer stolen"}}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Response r = Fetch(c.request);
        EXPECT_TRUE(r.networkError);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.timedOut, c.timedOut);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.error.empty());
    }
    // The header with a line break never left the client.
    EXPECT_EQ(server.RequestsTo("/slow").size(), 1u);
}

TEST(HttpTest, CompletionsRunAfterSendReturnsInFinishingOrder) {
    FakeGameServer server;
    // The delays finish in the order b, c, a while the requests are sent as a, b, c, with 0.3 s
    // between them so that the order is clear.
    server.On("GET", "/a", Reply{.body = "a", .delaySeconds = 0.6});
    server.On("GET", "/b", Reply{.body = "b", .delaySeconds = 0.0});
    server.On("GET", "/c", Reply{.body = "c", .delaySeconds = 0.3});
    std::vector<std::string> order;
    for (const char* path : {"/a", "/b", "/c"})
        Http::Get(server.BaseUrl() + path, [&](Response r) { order.push_back(r.body); });
    bool failedEarly = false;
    Http::Get("http://", [&](Response) { failedEarly = true; });
    EXPECT_FALSE(failedEarly);  // even an immediate failure waits for the loop
    // Three waiting requests plus the malformed one, which counts as in flight until its
    // completion has run.
    EXPECT_EQ(Http::InFlight(), 4u);
    ASSERT_TRUE(PumpNetworkUntil([&] { return order.size() == 3; }));
    // By now the loop has run, so the completion of the failed request must have been delivered
    // too.
    EXPECT_TRUE(failedEarly);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(Http::InFlight(), 0u);
}

TEST(HttpTest, AbortedRequestNeverCompletes) {
    FakeGameServer server;
    server.On("GET", "/slow", Reply{.body = "x", .delaySeconds = 0.2});
    int calls = 0;
    const auto id = Http::Get(server.BaseUrl() + "/slow", [&](Response) { ++calls; });
    bool other = false;
    // Sent after the aborted request and with the same delay, so it serves as a clock: once it
    // completes, the aborted one would have been due as well. The extra 0.1 s of pumping catches a
    // late completion.
    Http::Get(server.BaseUrl() + "/slow", [&](Response) { other = true; });
    EXPECT_TRUE(Http::Abort(id));
    // The first abort removed the request, so a second one finds nothing and returns false.
    EXPECT_FALSE(Http::Abort(id));
    ASSERT_TRUE(PumpNetworkUntil([&] { return other; }));
    TestSupport::PumpNetworkFor(0.1);
    EXPECT_EQ(calls, 0);
}

TEST(HttpTest, RedirectWithinTheSameServerIsFollowedWithItsHeaders) {
    FakeGameServer server;
    // The location is relative and is resolved against the server that sent it. The response then
    // reports the final address, query included.
    server.On("GET", "/old", Reply{.status = 302, .headers = {{"Location", "/new?x=1"}}});
    server.On("GET", "/new", Reply{.body = "moved"});
    const Response r =
        Fetch({.url = server.BaseUrl() + "/old", .headers = {{"Authorization", "Bearer tok"}}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "moved");
    EXPECT_EQ(r.url, server.BaseUrl() + "/new?x=1");
    const auto landed = server.RequestsTo("/new");
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].Header("Authorization"), "Bearer tok");
}

TEST(HttpTest, RedirectToAnotherHostIsNotFollowedAndNoAuthorizationGoesThere) {
    FakeGameServer server;
    FakeGameServer other;
    other.On("GET", "/land", Reply{.body = "other host"});
    // Same machine, another host name: "localhost" instead of "127.0.0.1".
    const std::string elsewhere = "http://localhost:" + std::to_string(other.Port()) + "/land";
    server.On("GET", "/go", Reply{.status = 302, .headers = {{"Location", elsewhere}}});
    // The same host name with a different port also counts as another server.
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(other.Port()) + "/land";
    server.On("GET", "/port", Reply{.status = 307, .headers = {{"Location", otherPort}}});

    for (const char* path : {"/go", "/port"}) {
        SCOPED_TRACE(path);
        const Response r =
            Fetch({.url = server.BaseUrl() + path, .headers = {{"Authorization", "Bearer secret"}}});
        EXPECT_FALSE(r.networkError);
        // The redirect itself is handed back as the answer, with its Location, so the caller can
        // decide what to do with it.
        EXPECT_EQ(r.status == 302 || r.status == 307, true);
        EXPECT_TRUE(r.Header("Location").has_value());
    }
    // No request of any kind arrived, which also proves that the Authorization header did not.
    EXPECT_EQ(other.RequestCount(), 0u);
}

TEST(HttpTest, PostAfterSeeOtherContinuesAsGetWithoutBody) {
    FakeGameServer server;
    // A 303 tells the client to fetch the new address with GET, so neither the method nor the body
    // of the POST may carry over.
    server.On("POST", "/submit", Reply{.status = 303, .headers = {{"Location", "/done"}}});
    server.On("GET", "/done", Reply{.body = "ok"});
    const Response r = Fetch({.method = "POST", .url = server.BaseUrl() + "/submit", .body = "{}"});
    EXPECT_EQ(r.body, "ok");
    const auto done = server.RequestsTo("/done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].method, "GET");
    EXPECT_EQ(done[0].body, "");
}

TEST(HttpTest, ManyRequestsInFlightAllComplete) {
    FakeGameServer server;
    // The reply is computed from the request and echoes its query, which gives each of the 40
    // requests a different answer.
    server.On("GET", "/n", [](const TestSupport::RecordedRequest& r) {
        return Reply{.body = r.query, .delaySeconds = 0.05};
    });
    std::vector<std::string> answers;
    for (int i = 0; i < 40; ++i)
        Http::Get(server.BaseUrl() + "/n?" + std::to_string(i),
                  [&](Response r) { answers.push_back(r.body); });
    ASSERT_TRUE(PumpNetworkUntil([&] { return answers.size() == 40; }));
    // unique only finds neighbours that are equal, so the answers are sorted first. Reaching the
    // end means there were no duplicates: no answer was delivered twice or to the wrong request in
    // place of its own.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(std::unique(answers.begin(), answers.end()), answers.end());
}

}  // namespace

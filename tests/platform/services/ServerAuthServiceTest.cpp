/*
 * Tests signing in, registering, resuming and signing out against a fake game server that answers
 * with prepared replies. The fixture's helpers start a call and step frames until its callback has
 * run, so a test reads like a sequence of plain calls. An accepted sign-in sets the token in
 * Backend, the profile in the auth service and the last name in the store, then pulls the wallet
 * before it reports success. The tests check these together, because a failure, an expired session
 * or a late answer must not leave them contradicting each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/core/Log.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesFixtures.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

namespace {

// The numeric id 17 turns into the profile id "srv-17", which the tests compare and which is also
// part of the wallet's storage key.
const char* kUser = R"({"id":17,"playerId":"P-017","username":"ann","avatar":4,"photo":3,"balance":640})";

// An empty token gives a body with a user but no usable session, which the service has to refuse.
// The token is inserted without escaping, so it must not contain quotes or backslashes.
std::string LoginBody(const std::string& token) {
    return R"({"token":")" + token + R"(","user":)" + kUser + "}";
}

}  // namespace

class ServerAuthServiceTest : public ServicesTest::ServerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServerFixture::SetUp());
        server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":640,"history":[]})"});
    }

    // The defaults describe a failure without a message, which is also what the helpers return
    // when no callback came. Only Register fills in pending; for Login and Resume it stays false.
    struct Outcome {
        bool ok = false;
        std::optional<std::string> message;
        bool pending = false;
    };
    Outcome Login(const std::string& user, const std::string& password) {
        std::optional<Outcome> got;
        auth->Login(user, password, [&](bool ok, std::optional<std::string> m) { got = Outcome{ok, m}; });
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }
    Outcome Register(const std::string& user, const std::string& code) {
        std::optional<Outcome> got;
        // The password and the adult flag are fixed; the tests vary the name and the code.
        auth->Register(user, "secret-pw", code, true, [&](bool ok, std::optional<std::string> m, bool p) {
            got = Outcome{ok, m, p};
        });
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }
    Outcome Resume() {
        std::optional<Outcome> got;
        auth->Resume([&](bool ok, std::optional<std::string> m) { got = Outcome{ok, m}; });
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }));
        return got.value_or(Outcome{});
    }
};

TEST_F(ServerAuthServiceTest, SignInKeepsTheTokenSecretAndPullsTheWalletFirst) {
    server.On("POST", "/api/login", Reply{.status = 200, .body = LoginBody("tok-17")});
    // The login answer says 640 and this one 655, so finding 655 right after Login proves that the
    // pull was applied before the callback ran.
    server.On(
        "GET", "/api/wallet",
        Reply{
            .status = 200,
            .body =
                R"({"balance":655,"history":[{"id":3,"delta":15,"balanceAfter":655,"reason":"Win","at":5}]})"});
    // The capture has to start before the sign-in, as the loop at the end searches its lines for
    // the token and the password.
    Kit::LogCapture log;
    const Outcome out = Login("  ann ", "pa ss");
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.message);
    // The name is trimmed, while the password is sent exactly as typed, with its inner space.
    EXPECT_EQ(server.RequestsTo("/api/login")[0].body, R"({"username":"ann","password":"pa ss"})");
    EXPECT_FALSE(server.RequestsTo("/api/login")[0].HasHeader("Authorization"));
    EXPECT_EQ(Backend::Token(), "tok-17");
    // The token is held for the session only; the name is what the store keeps.
    EXPECT_FALSE(store->HasKey("auth.token"));
    EXPECT_EQ(store->GetString("auth.lastName", ""), "ann");
    ASSERT_TRUE(auth->IsSignedIn());
    const PlayerProfile& p = *auth->Current();
    EXPECT_EQ(p.Id(), "srv-17");
    EXPECT_EQ(p.DisplayName(), "ann");
    EXPECT_EQ(p.PlayerId(), "P-017");
    EXPECT_EQ(p.Avatar(), 4);
    EXPECT_EQ(p.Photo(), 3);
    // done came after the pull had been applied.
    EXPECT_EQ(server.RequestsTo("/api/wallet")[0].Header("Authorization"), "Bearer tok-17");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 655);
    for (const Kit::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find("tok-17"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("pa ss"), std::string::npos) << line.text;
    }
}

TEST_F(ServerAuthServiceTest, FailedSignInsStoreNothing) {
    struct Case {
        const char* name;
        Reply reply;
        std::string message;
    };
    // A message from the server is passed on as it is. A 200 answer that lacks a user or a token,
    // or cannot be read, gets the general sign-in text, a bare 500 puts its status in the text,
    // and a dropped connection gives the network text.
    const Case cases[] = {
        {"wrong password",
         Reply{.status = 401,
               .body = R"({"error":"bad_credentials","message":"Wrong username or password."})"},
         "Wrong username or password."},
        {"no user", Reply{.status = 200, .body = R"({"token":"t"})"}, "Could not sign in."},
        {"user without token", Reply{.status = 200, .body = LoginBody("")}, "Could not sign in."},
        {"unreadable", Reply{.status = 200, .body = "<html>"}, "Could not sign in."},
        {"server error without message", Reply{.status = 500, .body = ""}, "Something went wrong (500)."},
        {"connection dropped", Reply{.status = 200, .drop = true}, BackendResult::NetworkText},
    };
    int expired = 0;
    Kit::Subscription sub = Backend::SessionExpired().Subscribe([&] { ++expired; });
    for (const Case& c : cases) {
        server.On("POST", "/api/login", c.reply);
        const Outcome out = Login("ann", "pw");
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
        EXPECT_EQ(Backend::Token(), "") << c.name;
        EXPECT_FALSE(auth->IsSignedIn()) << c.name;
        EXPECT_FALSE(store->HasKey("auth.lastName")) << c.name;
    }
    // A 401 to a sign-in means a wrong password, not a lost session, so the event for expired
    // sessions must stay silent.
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(server.RequestsTo("/api/wallet").empty());
}

TEST_F(ServerAuthServiceTest, RegistrationPendingImmediateAndRefused) {
    // A pending registration is a success without a session: the name is remembered, but there is
    // no token and nobody is signed in.
    server.On("POST", "/api/register",
              Reply{.status = 200,
                    .body = R"({"pending":true,"message":"An operator will approve your account."})"});
    Outcome out = Register("  newbie ", " ab12cd ");
    EXPECT_TRUE(out.ok && out.pending);
    EXPECT_EQ(out.message, "An operator will approve your account.");
    // The name and the code are both trimmed, and the code is put in capitals: " ab12cd " goes out
    // as "AB12CD".
    EXPECT_EQ(server.RequestsTo("/api/register")[0].body,
              R"({"username":"newbie","password":"secret-pw","code":"AB12CD","adult":true})");
    EXPECT_EQ(store->GetString("auth.lastName", ""), "newbie");
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_EQ(Backend::Token(), "");

    // With neither a pending flag nor a token, a 200 answer still counts as a failure.
    server.On("POST", "/api/register", Reply{.status = 200, .body = LoginBody("")});
    out = Register("ann", "");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "Could not create the account.");
    EXPECT_FALSE(out.pending);

    server.On("POST", "/api/register",
              Reply{.status = 409, .body = R"({"message":"That username is already taken."})"});
    out = Register("ann", "");
    EXPECT_EQ(out.message, "That username is already taken.");

    // A token in the answer signs the new player in at once, without a separate login.
    server.On("POST", "/api/register", Reply{.status = 200, .body = LoginBody("tok-new")});
    out = Register("ann", "");
    EXPECT_TRUE(out.ok);
    EXPECT_FALSE(out.pending);
    EXPECT_EQ(Backend::Token(), "tok-new");
    EXPECT_EQ(auth->Current()->Id(), "srv-17");
}

TEST_F(ServerAuthServiceTest, ResumeKeepsTheTokenOnlyWhenTheServerWasUnreachable) {
    bool immediate = false;
    // No frame is stepped before the check, so the callback has to run inside the call. The flag
    // turns true only for a failure without a message.
    auth->Resume([&](bool ok, std::optional<std::string> m) { immediate = !ok && !m; });
    EXPECT_TRUE(immediate);  // no token: at once, without a request
    EXPECT_EQ(server.RequestCount(), 0u);

    struct Case {
        const char* name;
        Reply reply;
        bool ok;
        std::optional<std::string> message;
        const char* tokenAfter;
    };
    // An answer that fails to confirm the session clears the token and gives no message. Without
    // any answer the token may still be good, so it is kept for another try and the network text
    // is reported. The successful case has to stay last, because it leaves a player signed in and
    // the others expect nobody to be.
    const Case cases[] = {
        {"server error", Reply{.status = 500, .body = ""}, false, std::nullopt, ""},
        {"no user", Reply{.status = 200, .body = "{}"}, false, std::nullopt, ""},
        {"expired", Reply{.status = 401, .body = "{}"}, false, std::nullopt, ""},
        {"unreachable", Reply{.status = 200, .drop = true}, false, BackendResult::NetworkText, "tok"},
        {"resumed", Reply{.status = 200, .body = std::string(R"({"user":)") + kUser + "}"}, true,
         std::nullopt, "tok"},
    };
    for (const Case& c : cases) {
        server.On("GET", "/api/me", c.reply);
        // Earlier cases clear the token, and without one Resume would return at once and send
        // nothing.
        Backend::SetToken("tok");
        // Starting without a name lets the check after the loop show that a successful resume did
        // not write one.
        store->Delete("auth.lastName");
        const Outcome out = Resume();
        EXPECT_EQ(out.ok, c.ok) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
        EXPECT_EQ(Backend::Token(), c.tokenAfter) << c.name;
        EXPECT_EQ(auth->IsSignedIn(), c.ok) << c.name;
    }
    EXPECT_EQ(server.RequestsTo("/api/me").back().Header("Authorization"), "Bearer tok");
    EXPECT_FALSE(store->HasKey("auth.lastName"));  // resume writes no name
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 640);
}

TEST_F(ServerAuthServiceTest, SignOutTellsTheServerOnlyWithAToken) {
    auth->SignOut();
    ServicesTest::StepFrames(5);
    EXPECT_EQ(server.RequestCount(), 0u);

    server.On("POST", "/api/login", Reply{.status = 200, .body = LoginBody("tok-17")});
    // The server's failure must not matter: the player is signed out on the device whatever the
    // logout request brings.
    server.On("POST", "/api/logout", Reply{.status = 500, .body = ""});
    ASSERT_TRUE(Login("ann", "pw").ok);
    auth->SignOut();
    // Checked before any frame is stepped, so the local sign-out does not wait for the server.
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_EQ(Backend::Token(), "");
    EXPECT_EQ(store->GetString("auth.lastName", ""), "ann");
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return !server.RequestsTo("/api/logout").empty(); }));
    // The request still carries the old token, although Backend has already dropped it.
    EXPECT_EQ(server.RequestsTo("/api/logout")[0].Header("Authorization"), "Bearer tok-17");
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 0);
}

TEST_F(ServerAuthServiceTest, ExpiredSessionSignsOutThroughTheBackendEvent) {
    server.On("POST", "/api/login", Reply{.status = 200, .body = LoginBody("tok-17")});
    ASSERT_TRUE(Login("ann", "pw").ok);
    int ended = 0;
    Kit::Subscription sub = auth->SessionEnded().Subscribe([&] { ++ended; });
    server.On("GET", "/api/rounds/mine", Reply{.status = 401, .body = R"({"error":"session_lost"})"});
    // Starts as true, so the check below passes only if the callback ran and found the player
    // already signed out.
    bool signedInWhenCallerHeard = true;
    bool got = false;
    // The 401 ends the session first and reaches the caller second, so code that handles the
    // answer already sees the signed-out state.
    Backend::Get("/api/rounds/mine?limit=20", [&](const BackendResult& r) {
        got = true;
        signedInWhenCallerHeard = auth->IsSignedIn();
        EXPECT_EQ(r.Status, 401);
    });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got; }));
    EXPECT_FALSE(signedInWhenCallerHeard);
    // One expired request must raise the event once, even though both Backend and the auth service
    // take part in the sign-out.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Backend::Token(), "");
}

TEST_F(ServerAuthServiceTest, NoNameOnlyOrGuestAccountsOnAServer) {
    std::optional<PlayerProfile> profile;
    std::optional<std::string> error;
    // The refusal fills in the error and leaves the profile empty.
    EXPECT_FALSE(auth->TrySignIn("ann", profile, error));
    EXPECT_EQ(error, "Please sign in with your username and password.");
    EXPECT_FALSE(profile);
    EXPECT_FALSE(auth->SignInAsGuest());
    EXPECT_THROW(ServerAuthService(nullptr), std::invalid_argument);
}

TEST_F(ServerAuthServiceTest, AResumeAnsweredAfterAnotherSignInChangesNothing) {
    const char* other = R"({"token":"tok-new","user":{"id":18,"username":"bob","balance":5}})";
    // Both kinds of late answer are covered: a failure, which would otherwise clear the token, and
    // a success, which would otherwise replace bob with user 17.
    const Reply lateAnswers[] = {
        {.status = 500, .body = R"({"message":"busy"})", .delaySeconds = 0.3},
        {.status = 200, .body = std::string(R"({"user":)") + kUser + "}", .delaySeconds = 0.3},
    };
    for (const Reply& late : lateAnswers) {
        // Removes bob's session from the previous round; the old token then gives Resume something
        // to send.
        auth->SignOut();
        Backend::SetToken("tok-old");
        server.On("GET", "/api/me", late);
        server.On("POST", "/api/login", Reply{.status = 200, .body = other});
        // Empty until the callback runs, which tells an unanswered resume from one that reported
        // false.
        std::optional<bool> resumed;
        auth->Resume([&](bool ok, std::optional<std::string>) { resumed = ok; });
        ASSERT_TRUE(Login("bob", "pw").ok);
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return resumed.has_value(); })) << late.status;
        // Even the good answer is reported as false, because the session it belongs to is no
        // longer the current one.
        EXPECT_FALSE(*resumed) << late.status;
        EXPECT_EQ(Backend::Token(), "tok-new") << late.status;
        ASSERT_NE(auth->Current(), nullptr);
        EXPECT_EQ(auth->Current()->Id(), "srv-18") << late.status;
    }
}

TEST_F(ServerAuthServiceTest, ASignInWithoutABalanceKeepsTheLastKnownFigureWhenThePullFails) {
    // This is the balance kept for srv-17 from an earlier session. The login answer has no balance
    // and the pull fails, so it is the only source left for 640.
    store->SetLong("wallet.srv-17.balance", 640);
    server.On("POST", "/api/login",
              Reply{.status = 200, .body = R"({"token":"tok","user":{"id":17,"username":"ann"}})"});
    server.On("GET", "/api/wallet", Reply{.status = 500});
    // The failed wallet pull does not make the sign-in fail.
    ASSERT_TRUE(Login("ann", "pw").ok);
    EXPECT_EQ(PlatformServices::Wallet().Balance(), 640);
}

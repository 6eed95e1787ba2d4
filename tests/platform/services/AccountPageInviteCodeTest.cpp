/*
 * Tests opening the account page and finding an invite code, against a fake server that runs in
 * the test. Both services answer through a callback, so the helpers start a call and step until
 * its result arrives. Server settings, token, clipboard and launch link are set through static
 * calls, so SetUp and the single cases set what they depend on before they start. The offline
 * checks take the server away and expect the callback before the call returns, with no stepping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/device/AppInfo.h"
#include "kit/device/Browser.h"
#include "kit/device/Clipboard.h"
#include "platform/services/AccountPage.h"
#include "platform/services/Backend.h"
#include "platform/services/InviteCode.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

class AccountPageTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(std::make_shared<MemoryKeyValueStore>());
        // Also brings back the server address after a test that ended offline.
        ServerSettings::ForceForTests(server.BaseUrl(), true);
        Backend::SetToken("tok");
    }
    // Returns the failure message, or nothing if a page was opened.
    std::optional<std::string> Open(const std::string& tab) {
        std::optional<std::string> failure;
        // The list of opened pages grows with each call, so only a length beyond this one shows
        // that this call opened something.
        const std::size_t before = Kit::Device::Browser::Opened().size();
        AccountPage::Open(tab, [&](const std::string& m) { failure = m; });
        EXPECT_TRUE(ServicesTest::StepUntil(
            [&] { return failure.has_value() || Kit::Device::Browser::Opened().size() > before; }));
        return failure;
    }
    TestSupport::FakeGameServer server;
};

TEST_F(AccountPageTest, OpensTheOneTimeLinkOnTheTab) {
    server.On("POST", "/api/account/link",
              Reply{.status = 200, .body = R"({"url":"https://acct.example/page?t=1"})"});
    EXPECT_FALSE(Open("load"));
    // The tab is added with "&" because the link already has a query. An empty tab, below, leaves
    // the link untouched.
    EXPECT_EQ(Kit::Device::Browser::Opened().back(), "https://acct.example/page?t=1&tab=load");
    EXPECT_FALSE(Open(""));
    EXPECT_EQ(Kit::Device::Browser::Opened().back(), "https://acct.example/page?t=1");
    const auto sent = server.RequestsTo("/api/account/link")[0];
    EXPECT_EQ(sent.Header("Authorization"), "Bearer tok");
    EXPECT_EQ(sent.body, "{}");
}

TEST_F(AccountPageTest, FailuresAndUnsafeLinks) {
    server.On("POST", "/api/account/link",
              Reply{.status = 403, .body = R"({"message":"Verify your phone first."})"});
    // A refusal that carries a message passes it on as it stands. The empty link below comes with
    // status 200 and no message, so the page's own text is used.
    EXPECT_EQ(Open("withdraw"), "Verify your phone first.");
    server.On("POST", "/api/account/link", Reply{.status = 200, .body = R"({"url":""})"});
    EXPECT_EQ(Open("help"), "Could not open the page. Try again.");

    // A link that is no web address is never handed on.
    server.On("POST", "/api/account/link", Reply{.status = 200, .body = R"({"url":"file:///etc/passwd?"})"});
    bool failed = false;
    // Called directly, as this case ends with neither a page nor a failure, and the Open helper
    // would wait for one of them in vain.
    AccountPage::Open("load", [&](const std::string&) { failed = true; });
    // The third request is this one, after the two above. The extra frames that follow give the
    // reply time to be handled before the test checks that nothing happened.
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return server.RequestsTo("/api/account/link").size() == 3; }));
    ServicesTest::StepFrames(10);
    EXPECT_TRUE(Kit::Device::Browser::Opened().empty());
    EXPECT_FALSE(failed);

    ServerSettings::ForceForTests(std::nullopt, true);
    std::optional<std::string> offline;
    AccountPage::Open("load", [&](const std::string& m) { offline = m; });
    EXPECT_EQ(offline, "This needs a connection to the server.");  // at once
}

class InviteCodeTest : public AccountPageTest {
protected:
    std::optional<std::string> Find() {
        std::optional<std::string> code;
        InviteCode::Find([&](const std::string& c) { code = c; });
        EXPECT_TRUE(ServicesTest::StepUntil([&] { return code.has_value(); }));
        return code;
    }
};

TEST_F(InviteCodeTest, LinkBeatsClipboardBeatsServer) {
    server.On("GET", "/api/invite/guess", Reply{.status = 200, .body = R"({"code":"srv42x"})"});
    struct Case {
        const char* launch;
        const char* clipboard;
        const char* code;
        bool linkCode;
    };
    // Codes come out in upper case. A clipboard code ends at the first character that does not
    // belong to it, needs the prefix in capitals and is passed over at three letters. A long link
    // code is cut from 16 to 12 characters, and "xcode" does not count as "code".
    const Case cases[] = {
        {"korvessa://open?ref=x&code=ab12", "KVCODE:ZZZZ99", "AB12", true},
        {"", "join with KVCODE:xyz789!", "XYZ789", false},
        {"", "kvcode:xyz789", "SRV42X", false},
        {"", "KVCODE:abc", "SRV42X", false},
        {"https://x.example/?code=abcdefghijklmnop", "", "ABCDEFGHIJKL", true},
        {"https://x.example/?xcode=abcd", "", "SRV42X", false},
    };
    for (const Case& c : cases) {
        // Both sources are set for each case, even to empty text, so that a link from the case
        // before cannot win again.
        Kit::Device::AppInfo::SetLaunchUrl(c.launch);
        Kit::Device::Clipboard::SetText(c.clipboard);
        EXPECT_EQ(Find(), c.code) << c.launch << " | " << c.clipboard;
        EXPECT_EQ(InviteCode::HasLinkCode(), c.linkCode) << c.launch;
    }
    // The guess is asked for without the token, although SetUp has set one.
    EXPECT_FALSE(server.RequestsTo("/api/invite/guess")[0].HasHeader("Authorization"));
}

TEST_F(InviteCodeTest, EveryFailureEndsAsTheEmptyCode) {
    // The body holds a usable code, so this shows that the status is checked before the body is
    // believed.
    server.On("GET", "/api/invite/guess", Reply{.status = 500, .body = R"({"code":"NOPE"})"});
    EXPECT_EQ(Find(), "");
    // Valid JSON of the wrong shape, an array where an object is expected, also counts as no code.
    server.On("GET", "/api/invite/guess", Reply{.status = 200, .body = "[]"});
    EXPECT_EQ(Find(), "");
    ServerSettings::ForceForTests(std::nullopt, true);
    std::optional<std::string> code;
    InviteCode::Find([&](const std::string& c) { code = c; });
    // An empty code differs from no answer: had the callback not run yet, code would hold no value
    // and the comparison would fail.
    EXPECT_EQ(code, "");  // offline: at once
}

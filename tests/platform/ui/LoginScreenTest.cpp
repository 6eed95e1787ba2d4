// The language choice, the sign-in screen (offline and with a server) and the session guard.

#include <gtest/gtest.h>

#include "kit/core/SceneObject.h"
#include "kit/device/AppInfo.h"
#include "kit/device/Clipboard.h"
#include "kit/ui/TextField.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/LoginScreen.h"
#include "platform/ui/SessionGuard.h"
#include "tests/platform/ui/StartupFixture.h"

namespace {

using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using Korvessa::Services::Backend;
using Korvessa::Services::PlatformServices;
using Korvessa::UI::LoginScreen;
using TestSupport::Reply;

// Body of a successful sign-in. The sign-in test expects its "tok-9" to end up as
// Backend::Token(), so the two must change together.
const char* kUser = R"({"token":"tok-9","user":{"id":9,"playerId":"P-009","username":"ann_9","balance":80}})";

class LoginScreenTest : public PlatformUiTest::StartupFixture {
protected:
    // Looked up afresh on each call, because binding a scene may replace the screen object. It
    // returns null when the object or its component is absent, and the tests dereference the
    // result directly, so call Bind() first.
    LoginScreen* Login() {
        Kit::SceneObject* object = Kit::SceneObject::Find(Korvessa::UI::PlatformScenes::ScreenObject);
        return object ? object->GetComponent<LoginScreen>() : nullptr;
    }
    // A failed ASSERT in here leaves Bind() alone and the calling test carries on, so the first
    // failure in the log is the one to read. Tests that need a server call GoOnline() before this,
    // since the mode is already expected right after binding.
    void Bind() {
        ASSERT_TRUE(ui.BindScene("Login"));
        ui.RunFor(0.5);
    }
    std::string Error() { return ui.Text("error-label").value_or("<none>"); }
    // Writes all three fields each time, so leaving out confirm also wipes what an earlier Fill
    // put there. The fields are used unchecked and must therefore exist in the tree even while the
    // form hides them.
    void Fill(const std::string& name, const std::string& password, const std::string& confirm = "") {
        ui.Find<Kit::UI::TextField>("name-field")->SetValue(name);
        ui.Find<Kit::UI::TextField>("password-field")->SetValue(password);
        ui.Find<Kit::UI::TextField>("confirm-field")->SetValue(confirm);
    }
};

TEST_F(LoginScreenTest, TheLanguageScreenStoresTheChoiceAndOpensSignIn) {
    // Only the first pair spells out its type; the second is converted to it.
    for (auto [button, language] :
         {std::pair{"english-button", Language::English}, {"chinese-button", Language::Chinese}}) {
        // The choice is stored, so without this the second pass would start with the first pass's
        // language and HasChosen() would already be true.
        store->Delete(Loc::LanguageKey);
        ASSERT_TRUE(ui.BindScene("Language"));
        ui.RunFor(0.6);
        EXPECT_FALSE(Loc::HasChosen());
        ASSERT_TRUE(ui.Click(button));
        ui.Step(2);
        EXPECT_TRUE(Loc::HasChosen());
        EXPECT_EQ(Loc::Current(), language);
        EXPECT_EQ(Scene(), "Login");
    }
}

// Without a server the same form asks for a name alone. The fields for the server mode stay in the
// tree but must not show.
TEST_F(LoginScreenTest, OfflineOnlyTheNameFieldAndTheGuestButtonShow) {
    Bind();
    EXPECT_TRUE(ui.IsShown("name-field"));
    for (const char* hidden : {"password-field", "confirm-field", "code-field", "adult-row", "mode-tabs"})
        EXPECT_FALSE(ui.IsShown(hidden)) << hidden;
    EXPECT_TRUE(ui.IsShown("guest-button"));
    EXPECT_EQ(ui.Text("continue-button"), "ENTER THE GAME");
    EXPECT_EQ(ui.Find<Kit::UI::TextField>("name-field")->Placeholder(), "Your display name");
    // A name that is too short fails on the form; a good one goes home, announced once so that the
    // games settle what an earlier run left owed.
    int signedIn = 0;
    // The handler holds a reference to the local counter, so it must not be raised after the test
    // ends. It is subscribed before the rejected press, so the final count of 1 also proves that
    // the press with "A" announced nothing.
    auto sub = Backend::SignedIn().Subscribe([&] { ++signedIn; });
    ui.Find<Kit::UI::TextField>("name-field")->SetValue("A");
    ASSERT_TRUE(ui.Click("continue-button"));
    EXPECT_EQ(Error(), "Name must be at least 2 characters.");
    EXPECT_EQ(Scene(), "Login");
    ui.Find<Kit::UI::TextField>("name-field")->SetValue("Ada");
    ASSERT_TRUE(ui.Click("continue-button"));
    ui.Step(2);
    EXPECT_EQ(Scene(), "Home");
    EXPECT_EQ(PlatformServices::Auth().Current()->DisplayName(), "Ada");
    EXPECT_EQ(signedIn, 1);
}

TEST_F(LoginScreenTest, TheGuestButtonSignsInAGuestAndOpensHome) {
    Bind();
    int signedIn = 0;
    auto sub = Backend::SignedIn().Subscribe([&] { ++signedIn; });
    ASSERT_TRUE(ui.Click("guest-button"));
    ui.Step(2);
    EXPECT_EQ(Scene(), "Home");
    EXPECT_EQ(signedIn, 1);
    // Checked with ASSERT because the next line dereferences Current().
    ASSERT_TRUE(PlatformServices::Auth().IsSignedIn());
    EXPECT_TRUE(PlatformServices::Auth().Current()->IsGuest());
}

// Walks the form's checks in their order: name, empty password, password length, matching
// passwords, age box. Signing in stops after the empty password check; the other three belong to
// registration.
TEST_F(LoginScreenTest, ServerChecksComeInOrderBeforeAnyRequest) {
    GoOnline();
    Bind();
    ASSERT_TRUE(Login()->ServerMode());
    EXPECT_FALSE(ui.IsShown("guest-button"));
    // One press of the button and the message it must give. Several rows break more than one rule
    // on purpose, to show which check wins. "12345" against "54321" is both too short and
    // different, and the length message comes first. The third name has 21 characters, one over
    // the limit.
    struct Case {
        bool create;
        const char* name;
        const char* password;
        const char* confirm;
        bool adult;
        const char* message;
    } cases[] = {
        {false, "ab", "secret1", "", false, "Username must be 3 to 20 letters, numbers or underscores."},
        {false, "ann lee", "secret1", "", false, "Username must be 3 to 20 letters, numbers or underscores."},
        {false, "a23456789012345678901", "x", "", false,
         "Username must be 3 to 20 letters, numbers or underscores."},
        {false, "ann", "", "", false, "Enter your password."},
        {true, "ann", "", "", false, "Enter your password."},
        {true, "ann", "12345", "54321", false, "Password must be at least 6 characters."},
        {true, "ann", "123456", "654321", false, "Passwords do not match."},
        {true, "ann", "123456", "123456", false, "You must be 18 or over to join. Tick the box to confirm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The tab is pressed on each pass, even when the mode stays the same, so a row does not
        // depend on the one before it.
        ASSERT_TRUE(ui.Click(c.create ? "tab-register" : "tab-login"));
        EXPECT_EQ(Login()->Registering(), c.create);
        EXPECT_EQ(ui.IsShown("confirm-field"), c.create);
        Fill(c.name, c.password, c.confirm);
        ASSERT_TRUE(ui.Click("continue-button"));
        EXPECT_EQ(Error(), c.message);
    }
    // Other requests may have been made while the screen was bound, so just the two calls that the
    // button could start are ruled out.
    EXPECT_TRUE(server.Requests().empty() || server.RequestsTo("/api/login").empty());
    EXPECT_TRUE(server.RequestsTo("/api/register").empty());
}

// The name loses its outer spaces, "  ann_9 " becoming "ann_9", while the password goes out
// exactly as typed with its inner space. "pw 1" has four characters, which passes because the
// minimum of six is a rule for registration.
TEST_F(LoginScreenTest, ASignInSendsTheTrimmedNameAndEntersHome) {
    GoOnline();
    server.On("POST", "/api/login", Reply{.status = 200, .body = kUser});
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":80,"history":[]})"});
    Bind();
    Fill("  ann_9 ", "pw 1");
    ASSERT_TRUE(ui.Click("continue-button"));
    // No frame has run since the click, so the busy state must be set by the click handler itself.
    // That is what lets the form ignore the second press below.
    EXPECT_TRUE(Login()->Working());
    EXPECT_TRUE(ui.IsShown("busy"));
    // A second press while the call runs sends nothing more.
    ui.Find<Kit::UI::Button>("continue-button")->Click();
    ASSERT_TRUE(StepUntil([&] { return Scene() == "Home"; }));
    // The size is asserted before the first request is read, and a count of 1 is also the proof
    // that the second press sent nothing.
    const auto logins = server.RequestsTo("/api/login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].body.find(R"("username":"ann_9")"), std::string::npos);
    EXPECT_NE(logins[0].body.find(R"("password":"pw 1")"), std::string::npos);
    EXPECT_EQ(Backend::Token(), "tok-9");
}

// A refusal by the server must end the busy state and keep the player on the form, with the text
// taken from the "message" part of the reply and not from its "error" code.
TEST_F(LoginScreenTest, AWrongPasswordShowsTheServersMessageAndLeavesTheFormReady) {
    GoOnline();
    server.On("POST", "/api/login",
              Reply{.status = 401,
                    .body = R"({"error":"bad_credentials","message":"Wrong username or password."})"});
    Bind();
    Fill("ann", "nope");
    ASSERT_TRUE(ui.Click("continue-button"));
    ASSERT_TRUE(StepUntil([&] { return !Login()->Working(); }));
    EXPECT_EQ(Error(), "Wrong username or password.");
    EXPECT_FALSE(ui.IsShown("busy"));
    EXPECT_EQ(Scene(), "Login");
}

// The server accepts the registration but returns no token, so there is no session to enter Home
// with. The form goes back to the sign-in mode, clears both passwords and shows its notice in the
// same label that carries errors, marked by an extra class.
TEST_F(LoginScreenTest, ARegistrationThatWaitsForApprovalReturnsToSignInWithTheSuccessLook) {
    GoOnline();
    server.On("POST", "/api/register", Reply{.status = 202, .body = R"({"pending":true})"});
    Bind();
    ASSERT_TRUE(ui.Click("tab-register"));
    Fill("new_one", "secret1", "secret1");
    ASSERT_TRUE(ui.Click("adult-row"));
    EXPECT_TRUE(ui.HasClass("adult-row", "lg-adult--on"));
    // Set from code in lower case and expected as "AB12" in the request, so the upper-casing does
    // not depend on typed input.
    ui.Find<Kit::UI::TextField>("code-field")->SetValue("ab12");
    ASSERT_TRUE(ui.Click("continue-button"));
    ASSERT_TRUE(StepUntil([&] { return !Login()->Working(); }));
    EXPECT_FALSE(Login()->Registering());
    EXPECT_EQ(ui.Text("password-field"), "");
    EXPECT_EQ(ui.Text("confirm-field"), "");
    EXPECT_TRUE(ui.HasClass("error-label", "lg-error--ok"));
    EXPECT_FALSE(Error().empty());
    ASSERT_EQ(server.RequestsTo("/api/register").size(), 1u);
    EXPECT_NE(server.RequestsTo("/api/register")[0].body.find(R"("code":"AB12")"), std::string::npos);
    // The next failure shows in the error look.
    Fill("ann", "");
    // The empty password is refused on the form itself, with no request. It must also take away
    // the success class, or the error would appear in the success look.
    ASSERT_TRUE(ui.Click("continue-button"));
    EXPECT_FALSE(ui.HasClass("error-label", "lg-error--ok"));
}

TEST_F(LoginScreenTest, TheInviteCodeFieldUpperCasesAndThePasswordsShowTogether) {
    GoOnline();
    Bind();
    ASSERT_TRUE(ui.Click("tab-register"));
    // Types the text, where the registration test above sets the value directly, so both ways into
    // the field are covered.
    ASSERT_TRUE(ui.Type("code-field", "vip7x"));
    EXPECT_EQ(ui.Text("code-field"), "VIP7X");
    auto* password = ui.Find<Kit::UI::TextField>("password-field");
    auto* confirm = ui.Find<Kit::UI::TextField>("confirm-field");
    ASSERT_TRUE(password->IsPassword() && confirm->IsPassword());
    // One button governs both password fields. Its caption names what the next press does, so it
    // reads HIDE while the text is visible.
    ASSERT_TRUE(ui.Click("password-eye"));
    EXPECT_FALSE(password->IsPassword() || confirm->IsPassword());
    EXPECT_EQ(ui.Text("password-eye"), "HIDE");
    ASSERT_TRUE(ui.Click("password-eye"));
    EXPECT_TRUE(password->IsPassword() && confirm->IsPassword());
    EXPECT_EQ(ui.Text("password-eye"), "SHOW");
}

// A code can come from the launch link, the clipboard or a guess by the server. A link opens the
// registration mode and a clipboard code just fills the field. A guess opens registration unless a
// last name is stored, which marks a device that has signed in before.
TEST_F(LoginScreenTest, InviteCodeSourcesFillTheFieldAndOnlySomeSwitchTheMode) {
    struct Case {
        const char* label;
        std::string launchUrl, clipboard, guess, lastName;
        bool createMode;
    } cases[] = {
        {"launch link", "https://club.example/join?code=LINK42", "", "", "", true},
        {"clipboard", "", "KVCODE:CLIP42", "", "", false},
        {"server guess, new device", "", "", "GUESS4", "", true},
        {"server guess, known device", "", "", "GUESS4", "ann", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoOnline();
        // Link and clipboard are written even when empty, so that LINK42 from the first row cannot
        // leak into the second.
        Kit::Device::AppInfo::SetLaunchUrl(c.launchUrl);
        Kit::Device::Clipboard::SetText(c.clipboard);
        if (!c.lastName.empty()) store->SetString(Korvessa::Services::IAuthService::LastNameKey, c.lastName);
        // The rows without a guess get an empty code from the same address, which must neither
        // fill the field nor change the mode.
        server.On("GET", "/api/invite/guess",
                  Reply{.status = 200, .body = R"({"code":")" + c.guess + R"("})"});
        Bind();
        // This waits until the request has been sent, not until its answer has been handled. The
        // extra steps below give the reply time to reach the field.
        if (!c.guess.empty()) StepUntil([&] { return !server.RequestsTo("/api/invite/guess").empty(); });
        ui.Step(3);
        // Each row sets a single source, so the order of this choice says nothing about which
        // source would win over another.
        const std::string expected =
            !c.launchUrl.empty() ? "LINK42" : (!c.clipboard.empty() ? "CLIP42" : c.guess);
        EXPECT_EQ(ui.Text("code-field"), expected);
        EXPECT_EQ(Login()->Registering(), c.createMode);
        store->Delete(Korvessa::Services::IAuthService::LastNameKey);
        // Without this the last row would find the guess request of the row before it, and its
        // wait would end at once.
        server.ClearRequests();
    }
}

// A waiting message takes the place of the automatic resume, even though a token is stored.
// Binding consumes the message, so it can hold back one resume and no more.
TEST_F(LoginScreenTest, APendingSessionMessageShowsOnceInsteadOfAResume) {
    GoOnline();
    Backend::SetToken("tok-old");
    LoginScreen::PendingMessage() = "Your session ended. Please sign in again.";
    Bind();
    EXPECT_EQ(Error(), "Your session ended. Please sign in again.");
    EXPECT_TRUE(server.RequestsTo("/api/me").empty());
    EXPECT_FALSE(LoginScreen::PendingMessage().has_value());
    // The next binding tries the stored session again.
    ui.BindScene("Login");
    // No reply is set up for this call; the point is that the old token is tried at all.
    ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/me").empty(); }));
}

TEST_F(LoginScreenTest, TheSessionGuardSendsThePlayerBackOnlyFromOtherScenes) {
    Korvessa::UI::SessionGuard::Hook();
    Korvessa::UI::SessionGuard::Hook();  // subscribed once however often hooked
    for (const char* scene : {"Boot", "Language", "Login"}) {
        ASSERT_TRUE(ui.BindScene(scene));
        // In these three scenes the event must change neither the scene nor the pending message. A
        // message left here would turn up at a later sign-in and block that resume.
        Backend::SessionExpired().Raise();
        ui.Step(2);
        EXPECT_EQ(Scene(), scene);
        EXPECT_FALSE(LoginScreen::PendingMessage().has_value());
    }
    // From any scene outside that group, here Home, the same event stores the message and opens
    // the sign-in screen.
    ASSERT_TRUE(ui.BindScene("Home"));
    Backend::SessionExpired().Raise();
    ui.Step(2);
    EXPECT_EQ(Scene(), "Login");
    // Offline the message waits for a server-mode binding; it was set exactly once.
    EXPECT_EQ(LoginScreen::PendingMessage(), "Your session ended. Please sign in again.");
}

TEST_F(LoginScreenTest, TheLanguageButtonSwitchesTheWholeForm) {
    // Fixes the starting language, because the button's caption names the language it switches to
    // and not the current one.
    Loc::Set(Language::English);
    Bind();
    EXPECT_EQ(ui.Text("language-button"), "中文");
    ASSERT_TRUE(ui.Click("language-button"));
    ui.Step(2);
    EXPECT_TRUE(Loc::IsChinese());
    EXPECT_EQ(ui.Text("language-button"), "English");
    EXPECT_EQ(ui.Text("continue-button"), "进入游戏");
    EXPECT_EQ(ui.Text("card-title"), "欢迎回来");
}

}  // namespace

// The boot screen: its load sequence, its minimum display times, the server work and the
// hand-over to "Language", "Login" or "Home".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/core/Resources.h"
#include "kit/core/SceneObject.h"
#include "kit/device/AppInfo.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "kit/ui/TextElement.h"
#include "platform/services/Brand.h"
#include "platform/services/RoundNotices.h"
#include "platform/ui/BootScreen.h"
#include "tests/platform/ui/StartupFixture.h"
#include "tests/support/ScreenMatrix.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Korvessa::Core::Language;
using Korvessa::Core::Loc;
using Korvessa::UI::BootScreen;
using TestSupport::Reply;

const char* kMe = R"({"user":{"id":7,"playerId":"P-007","username":"ann","balance":250}})";

// RunToHandOver binds Boot and watches until the scene changes, leaving its findings in the
// fields. Those last for the whole test: a second run keeps the first welcomeAt, and sawConnecting
// stays true once set.
class BootScreenTest : public PlatformUiTest::StartupFixture {
protected:
    BootScreen* Boot() {
        Kit::SceneObject* object = Kit::SceneObject::Find(Korvessa::UI::PlatformScenes::ScreenObject);
        return object ? object->GetComponent<BootScreen>() : nullptr;
    }
    // Runs the boot to its hand-over, noting when "Welcome to the club" first showed.
    void RunToHandOver(bool online) {
        ASSERT_TRUE(ui.BindScene("Boot"));
        // One step is taken off so that the frame which bound the scene counts as boot time.
        bound = Now() - driver.StepSeconds();
        auto waiting = [&] {
            // The negative value means "not seen yet", so later frames do not move the first
            // sighting.
            if (welcomeAt < 0 && ui.Text("status") == "Welcome to the club") welcomeAt = Now();
            if (ui.Text("status") == "Connecting to the server...") sawConnecting = true;
            return Scene() != "Boot";
        };
        ASSERT_TRUE(online ? StepUntil([&] { return waiting(); })
                           : ui.RunUntil([&] { return !!waiting(); }, 12));
        leftAt = Now();
    }
    double bound = 0, welcomeAt = -1, leftAt = -1;
    bool sawConnecting = false;
};

// The real progress is complete early, while the shown bar fills at 0.6 a second: 1.5 s gives 0.9,
// under 0.95, and by 1.8 s it is full. The welcome still waits until 3.2 s and the hand-over
// follows 0.85 s later, so this boot lasts about 4.05 s.
TEST_F(BootScreenTest, OfflineFirstStartWaitsItsMinimumTimesAndOpensLanguage) {
    ASSERT_TRUE(ui.BindScene("Boot"));
    const double start = Now() - driver.StepSeconds();
    BootScreen* boot = Boot();
    ASSERT_NE(boot, nullptr);
    // No server work: the brand is revealed at once, and the bar takes 1 / 0.6 s to fill.
    ui.Step(2);
    EXPECT_GE(boot->RevealedAt(), 0);
    EXPECT_LT(boot->RevealedAt() - start, 0.1);
    // Subtracting the time already spent lands on 1.5 s after the start, whatever the steps above
    // took.
    ui.RunFor(1.5 - (Now() - start));
    EXPECT_LT(boot->ShownProgress(), 0.95f);
    EXPECT_EQ(boot->Progress(), 1.0f);
    ui.RunFor(0.3);
    EXPECT_GE(boot->ShownProgress(), 0.999f);
    EXPECT_EQ(ui.Text("percent"), "100%");
    EXPECT_NE(ui.Text("status"), "Welcome to the club");

    double welcome = -1;
    ASSERT_TRUE(ui.RunUntil(
        [&] {
            if (welcome < 0 && ui.Text("status") == "Welcome to the club") welcome = Now();
            EXPECT_NE(ui.Text("status"), "Connecting to the server...");
            return Scene() != "Boot";
        },
        10));
    EXPECT_NEAR(welcome - start, 3.2, 0.05);
    EXPECT_NEAR(Now() - welcome, 0.85, 0.05);
    EXPECT_EQ(Scene(), "Language");
}

// A missing language comes first, even for a signed-in player; with a language chosen, an offline
// sign-in still leads to Login.
TEST_F(BootScreenTest, OfflineHandOverNeverOpensHome) {
    struct Case {
        bool languageChosen;
        bool signedIn;
        const char* expected;
    } cases[] = {
        {false, false, "Language"}, {false, true, "Language"}, {true, false, "Login"}, {true, true, "Login"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.languageChosen) Loc::Set(Language::English);
        if (c.signedIn) {
            std::optional<Korvessa::Services::PlayerProfile> profile;
            std::optional<std::string> error;
            ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
        }
        RunToHandOver(false);
        EXPECT_EQ(Scene(), c.expected);
        EXPECT_FALSE(sawConnecting);
        // Undoes the row so that the next starts without a language or a session. The test's store
        // is put back after Reset, and Loc is reset last, once the stored key is gone.
        store->Delete(Loc::LanguageKey);
        Korvessa::Services::PlatformServices::Auth().SignOut();
        Korvessa::Services::PlatformServices::Reset();
        Korvessa::Services::PlatformServices::Override(store);
        Loc::Reset();
    }
}

// The device store failed its check and was kept aside: the first screen says so and waits for OK.
TEST_F(BootScreenTest, ADamagedDeviceStoreIsToldOnTheFirstScreenBeforeItMovesOn) {
    const std::filesystem::path file = Kit::Store::DataFolder::Path() / "preferences.db";
    ASSERT_TRUE(Kit::Store::Preferences::SetString("wallet.x.balance", "75"));
    // Closing first lets go of the file, so it can be overwritten and the next read has to open it
    // again.
    Kit::Store::Preferences::Close();
    // Fills the file with 8192 bytes that are no valid store. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before the read below.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    EXPECT_EQ(Kit::Store::Preferences::GetString("wallet.x.balance"), std::nullopt);  // opened: kept aside
    ASSERT_TRUE(Kit::Store::Preferences::SetAside());

    ASSERT_TRUE(ui.BindScene("Boot"));
    ui.RunFor(0.5);
    EXPECT_EQ(ui.Text("store-notice"), BootScreen::StoreNotice);
    EXPECT_EQ(ui.Text("dialog-close"), "OK");
    // Far longer than the roughly 4.05 s of an undisturbed offline boot, so still being on Boot
    // shows that it waits for OK.
    ui.RunFor(10);
    EXPECT_EQ(Scene(), "Boot");
    ASSERT_TRUE(ui.Click("dialog-close"));
    EXPECT_TRUE(RunUntilLeft("Boot", 3));
    EXPECT_EQ(Scene(), "Language");

    // The notice has to show again on each bind, so this runs while the store is still set aside
    // and the clean-up comes after.
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            ASSERT_TRUE(ui.BindScene("Boot"));
            ui.RunFor(0.3);
            ASSERT_TRUE(ui.Exists("store-notice"));
        },
        "boot_store_notice", 0.6);
    std::filesystem::remove(*Kit::Store::Preferences::SetAside());
    Kit::Store::Preferences::Reset();
}

// 0.125 is 12.5 percent and goes down to 12, 0.375 is 37.5 and goes up to 38; both are exact in
// binary, so these are true halves. Rounding halves up would give 13 for the first.
TEST_F(BootScreenTest, TheShownPercentRoundsHalvesToEven) {
    for (auto [shown, text] : {std::pair{0.125f, "12%"}, {0.375f, "38%"}, {0.0f, "0%"}, {0.999f, "100%"}})
        EXPECT_EQ(BootScreen::PercentText(shown), text) << shown;
}

TEST_F(BootScreenTest, OnlineStartWithAStoredSessionResumesAndOpensHome) {
    GoOnline();
    Loc::Set(Language::English);
    // Stored before the scene binds, because the boot sends it with /api/me to resume the session.
    Korvessa::Services::Backend::SetToken("tok-1");
    server.On("GET", "/api/config", Reply{.status = 200, .body = R"({"siteName":"Lucky Paddock"})"});
    server.On("GET", "/api/me", Reply{.status = 200, .body = kMe});
    server.On("GET", "/api/wallet", Reply{.status = 200, .body = R"({"balance":250,"history":[]})"});
    int signedIn = 0;
    auto sub = Korvessa::Services::Backend::SignedIn().Subscribe([&] { ++signedIn; });
    RunToHandOver(true);
    EXPECT_EQ(Scene(), "Home");
    EXPECT_TRUE(sawConnecting);
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(server.RequestsTo("/api/me").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/me")[0].Header("Authorization"), "Bearer tok-1");
    // The brand check and the configuration go without the token.
    ASSERT_EQ(server.RequestsTo("/api/brand").size(), 1u);
    EXPECT_FALSE(server.RequestsTo("/api/brand")[0].HasHeader("Authorization"));
    ASSERT_FALSE(server.RequestsTo("/api/config").empty());
    EXPECT_FALSE(server.RequestsTo("/api/config")[0].HasHeader("Authorization"));
    // Only a lower bound, as server work can make the wait longer; 0.02 s allows for frame timing.
    EXPECT_GE(welcomeAt - bound, 3.2 - 0.02);
}

TEST_F(BootScreenTest, OnlineStartWithARefusedTokenOpensLogin) {
    GoOnline();
    Loc::Set(Language::English);
    Korvessa::Services::Backend::SetToken("old");
    server.On("GET", "/api/me",
              Reply{.status = 401, .body = R"({"error":"auth","message":"Sign in again."})"});
    RunToHandOver(true);
    EXPECT_EQ(Scene(), "Login");
    // The 401 also clears the stored token, so the refused one is not kept for another start.
    EXPECT_EQ(Korvessa::Services::Backend::Token(), "");
}

// Shows which condition wins: the session resumes, yet the missing language comes before Home.
TEST_F(BootScreenTest, AResumedSessionWithoutAChosenLanguageStillOpensLanguage) {
    GoOnline();
    Korvessa::Services::Backend::SetToken("tok-1");
    server.On("GET", "/api/me", Reply{.status = 200, .body = kMe});
    RunToHandOver(true);
    EXPECT_EQ(Scene(), "Language");
}

TEST_F(BootScreenTest, ASlowServerIsAbandonedSixSecondsAfterTheLoadSteps) {
    GoOnline();
    Loc::Set(Language::English);
    Korvessa::Services::Backend::SetToken("tok-1");
    // The resume answers only when the server stops, so the boot's frames give up on it however
    // slowly they run; the configuration is refused at once, so only the resume is slow.
    server.On("GET", "/api/me", Reply{.status = 200, .body = kMe, .delaySeconds = 60});
    ASSERT_TRUE(ui.BindScene("Boot"));
    const double start = Now() - driver.StepSeconds();
    // The limit of 15 is well below the 60 s delay, so leaving Boot at all proves that the resume
    // was given up.
    ASSERT_TRUE(ui.RunUntil([&] { return Scene() != "Boot"; }, 15));
    EXPECT_EQ(Scene(), "Login");
    // Load steps (about 30 frames), then 6 s of waiting, then 0.85 s of leaving.
    EXPECT_GT(Now() - start, 6.0 + 0.85);
    EXPECT_LT(Now() - start, 6.0 + 0.85 + 1.0);
}

TEST_F(BootScreenTest, TheOperatorsNameAndVersionShowInCapitals) {
    Korvessa::Services::Brand::Apply("Lucky Paddock", "", "");
    ASSERT_TRUE(ui.BindScene("Boot"));
    EXPECT_EQ(ui.Text("title"), "LUCKY PADDOCK");
    EXPECT_EQ(ui.Text("version"), "VERSION " + Kit::Device::AppInfo::Version() + "   |   (c) LUCKY PADDOCK");
    // Runners: seven, the odd ones in the back row.
    const auto runners = ui.FindByClass("sp-runner");
    ASSERT_EQ(runners.size(), 7u);
    // Of the indices 0 to 6, 1, 3 and 5 are far: three runners behind, four in front.
    for (size_t i = 0; i < runners.size(); ++i) EXPECT_EQ(runners[i]->HasClass("sp-runner--far"), i % 2 == 1);
    // The logo, title and tagline are hidden until the reveal, then shown one after another.
    EXPECT_TRUE(ui.HasClass("title", "sp-hidden"));
    // At 0.3 s the logo is out but the title is not; by 1.0 s the title and the tagline have
    // followed.
    ui.RunFor(0.3);
    EXPECT_FALSE(ui.HasClass("logo", "sp-hidden"));
    EXPECT_TRUE(ui.HasClass("title", "sp-hidden"));
    ui.RunFor(0.7);
    EXPECT_FALSE(ui.HasClass("title", "sp-hidden"));
    EXPECT_FALSE(ui.HasClass("tagline", "sp-hidden"));
}

TEST_F(BootScreenTest, PackagedRecordsThatExistAreLoadedAndKept) {
    TestSupport::TempDataFolder overlay;
    std::filesystem::create_directories(overlay.Path() / "Crowd");
    std::ofstream(overlay.Path() / "Crowd" / "BakedCrowd.json") << R"({"people":[]})";
    std::ofstream(overlay.Path() / "EnvironmentTextures.json") << R"({"sky":"none"})";
    Kit::Resources::SetOverlay(overlay.Path());
    // Kept is static and may already hold records from earlier boots in this process, so the test
    // measures the growth.
    const size_t before = BootScreen::Kept().size();
    ASSERT_TRUE(ui.BindScene("Boot"));
    ASSERT_TRUE(ui.RunUntil([&] { return Boot() && Boot()->Progress() >= 1.0f; }, 5));
    // The two records found are kept; the three missing ones and the four missing pictures are not.
    EXPECT_EQ(BootScreen::Kept().size(), before + 2);
    // The overlay setting would outlive this test while the folder object does not, so it is
    // cleared before that goes out of scope.
    Kit::Resources::SetOverlay(std::nullopt);
}

}  // namespace

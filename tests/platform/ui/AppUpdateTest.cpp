// The installed-version check: the version comparison, the two prompts and the check's request.

#include <gtest/gtest.h>

#include "kit/device/AppInfo.h"
#include "kit/device/Browser.h"
#include "kit/ui/Query.h"
#include "platform/services/ServerSettings.h"
#include "platform/ui/AppUpdate.h"
#include "tests/platform/ui/StartupFixture.h"

namespace {

using Korvessa::UI::AppUpdate;
using TestSupport::Reply;

// Each row gives the server's version, the installed one and the expected sign. A missing piece
// ranks below a zero, so "1.4" is older than "1.4.0"; a piece that is not a number counts as 0, so
// "1.x.2" equals "1.0.2". The rows with five pieces or a negative piece compare as equal, so such
// a version asks for nothing.
TEST(AppUpdateTest, VersionsCompareComponentByComponent) {
    struct Case {
        const char* server;
        const char* installed;
        int sign;
    } cases[] = {
        {"1.4.0", "1.4.0", 0},  {"1.5", "1.4.0", 1},     {"1.3.9", "1.4.0", -1},
        {"1.4", "1.4.0", -1},   {"1.4.0", "1.4", 1},     {"1.10.0", "1.9.0", 1},
        {"1.x.2", "1.0.2", 0},  {"1.x.2", "1.0.1", 1},   {"1.2.3.4.5", "1.0", 0},
        {"1.-2.0", "1.0.0", 0}, {"", "1.0", -1},         {"007.1", "7.1", 0},
        {" 2.0 ", "1.9", 1},    {"1.4.0.1", "1.4.0", 1}, {"99999999999.0", "1.0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " vs " + c.installed);
        const int got = AppUpdate::Compare(c.server, c.installed);
        // Reduces the result to -1, 0 or 1, so Compare may return a difference of another size,
        // such as 5.
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        EXPECT_EQ(AppUpdate::IsNewer(c.server, c.installed), c.sign > 0);
    }
}

// Outer spaces, a plus sign and leading zeros go, and a trailing dot leaves an empty piece that
// becomes 0: " +01.002. " gives "1.2.0". A negative piece is kept as written; 3000000000 is beyond
// a 32-bit signed integer and becomes 0.
TEST(AppUpdateTest, NormaliseKeepsAtLeastTwoDecimalPieces) {
    for (auto [in, out] : {std::pair{"1", "1.0"},
                           {"", "0.0"},
                           {" +01.002. ", "1.2.0"},
                           {"a.b.c", "0.0.0"},
                           {"1.-3", "1.-3"},
                           {"3000000000.1", "0.1"}})
        EXPECT_EQ(AppUpdate::Normalise(std::string_view(in)), out) << in;
    EXPECT_EQ(AppUpdate::Normalise(std::nullopt), "0.0");
}

class AppUpdatePromptTest : public PlatformUiTest::StartupFixture {
protected:
    Kit::UI::Element* root() { return ui.Find("screen")->Parent(); }
    // Sets the brand answer before the Boot scene binds, because the boot asks for it on its own.
    // The wait ends once the request has arrived and the prompt exists.
    void BindWithServerVersion(const std::string& version) {
        GoOnline();
        server.On("GET", "/api/brand",
                  Reply{.status = 200, .body = R"({"apk":{"version":")" + version + R"(","size":5}})"});
        ASSERT_TRUE(ui.BindScene("Boot"));
        StepUntil([&] { return !server.RequestsTo("/api/brand").empty() && ui.Exists("app-update"); });
        ui.Step(2);
    }
};

TEST_F(AppUpdatePromptTest, ANewerServerVersionAsksForAnUpdate) {
    const std::string installed = Kit::Device::AppInfo::Version();
    BindWithServerVersion("99.0");
    ASSERT_TRUE(ui.IsShown("app-update"));
    EXPECT_TRUE(ui.IsShown("app-update-download"));
    EXPECT_EQ(ui.Text("app-update-download"), "UPDATE NOW");
    EXPECT_FALSE(ui.Exists("app-update-remove"));
    // The cover takes every touch: nothing under it can be pressed.
    EXPECT_EQ(ui.Find("app-update")->Picking(), Kit::UI::PickingMode::Position);
    ASSERT_TRUE(ui.Click("app-update-download"));
    EXPECT_EQ(ui.Text("app-update-status"), "Open the downloaded file and tap Install.");
    ASSERT_EQ(Kit::Device::Browser::Opened().size(), 1u);
    EXPECT_EQ(Kit::Device::Browser::Opened()[0], server.BaseUrl() + "/download/app.apk");
    EXPECT_FALSE(server.RequestsTo("/api/brand")[0].HasHeader("Authorization"));
    // Guards the test itself: were the installed version 99.0, no prompt would be due.
    EXPECT_NE(installed, "99.0");
}

TEST_F(AppUpdatePromptTest, AnOlderServerVersionAsksToReplaceTheApp) {
    BindWithServerVersion("0.0.1");
    ASSERT_TRUE(ui.IsShown("app-update"));
    EXPECT_EQ(ui.Text("app-update-download"), "DOWNLOAD");
    EXPECT_TRUE(ui.IsShown("app-update-remove"));
    EXPECT_TRUE(ui.Click("app-update-remove"));  // only a warning on this platform
    EXPECT_TRUE(Kit::Device::Browser::Opened().empty());
}

TEST_F(AppUpdatePromptTest, TheSameVersionOrAnUnreadableAnswerShowsNothing) {
    // Four answers that must not prompt: the installed version itself, a null apk, a body that is
    // not JSON, and a version of five pieces, which compares as equal.
    for (const std::string& body : {R"({"apk":{"version":")" + Kit::Device::AppInfo::Version() + R"("}})",
                                    std::string(R"({"apk":null})"), std::string("not json"),
                                    std::string(R"({"apk":{"version":"1.2.3.4.5"}})")}) {
        SCOPED_TRACE(body);
        GoOnline();
        // Forgets the earlier round's request, otherwise the wait below would end before this
        // round had asked.
        server.ClearRequests();
        server.On("GET", "/api/brand", Reply{.status = 200, .body = body});
        ASSERT_TRUE(ui.BindScene("Boot"));
        ASSERT_TRUE(StepUntil([&] { return !server.RequestsTo("/api/brand").empty(); }));
        // The request is recorded before its answer is handled, so the extra frames give a wrong
        // prompt time to appear.
        ui.Step(20);
        EXPECT_FALSE(ui.Exists("app-update"));
    }
}

TEST_F(AppUpdatePromptTest, OfflineNothingIsAsked) {
    ASSERT_TRUE(ui.BindScene("Boot"));
    ui.Step(10);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(ui.Exists("app-update"));
}

}  // namespace

// The program run headless with an overlay "ServerSettings" naming two loopback servers probes both
// and keeps the healthy one.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Options.h"
#include "app/Program.h"
#include "kit/store/DataFolder.h"
#include "kit/store/Preferences.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/TempDataFolder.h"

using TestSupport::Reply;

// The broken server is the base address and the healthy one is only in the extra list, so keeping
// the default would fail the test.
TEST(ServerProbeAtStartTest, HeadlessRunProbesBothServersAndChoosesTheHealthyOne) {
    TestSupport::FakeGameServer broken, healthy;
    broken.On("GET", "/healthz", Reply{.status = 503, .body = "down", .contentType = "text/plain"});
    healthy.On("GET", "/healthz", Reply{.status = 200, .body = "ok\n", .contentType = "text/plain"});
    TestSupport::TempDataFolder overlay, data;
    std::ofstream(overlay.Path() / "ServerSettings.json")
        << R"({"baseUrl":")" << broken.BaseUrl() << R"(","webBaseUrl":"","servers":[")" << healthy.BaseUrl()
        << R"("]})";

    // The frame limit ends the run without a script, and the probes must finish within those 60
    // frames.
    const auto parsed = Korvessa::Program::ParseOptions(
        {"--headless", "--frames", "60", "--assets-overlay", overlay.Text(), "--data", data.Text()});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(Korvessa::Program::Run(parsed.options), 0);

    // Exactly one request each: the 503 is not retried, and the healthy server is not asked twice.
    EXPECT_EQ(broken.RequestsTo("/healthz").size(), 1u);
    EXPECT_EQ(healthy.RequestsTo("/healthz").size(), 1u);
    // Points the store at the folder the run used, so the choice is read back from there.
    Kit::Store::DataFolder::Set(data.Path());
    EXPECT_EQ(Kit::Store::Preferences::GetString("server.chosen", ""), healthy.BaseUrl());
}

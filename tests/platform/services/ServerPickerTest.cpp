/*
 * Drives the choice of a game server with local fake servers that script their /healthz answers.
 * Settings are written with a as the main address, then a probe is started directly through
 * Pick(), through Failed(), or by a Backend request that fails. A started probe only moves on
 * while frames are stepped, so each wait goes through the step helpers. Outcomes are read from
 * ServerSettings, from the stored preference and from the requests the fake servers received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "kit/core/Log.h"
#include "kit/core/Time.h"
#include "kit/net/Http.h"
#include "kit/store/Preferences.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerPicker.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/NetPump.h"

using namespace Korvessa::Services;
using TestSupport::FakeGameServer;
using TestSupport::Reply;

class ServerPickerTest : public testing::Test {
protected:
    void SetUp() override {
        // A remembered choice or list would change the candidates or which of them is current, so
        // both are cleared first.
        Kit::Store::Preferences::Delete(ServerSettings::ChosenKey);
        Kit::Store::Preferences::Delete(ServerSettings::ListKey);
        PlatformServices::Override(std::make_shared<MemoryKeyValueStore>());
        // All three servers start healthy; a later On() for the same route replaces the reply, so
        // a test only scripts the servers that should differ.
        for (FakeGameServer* s : {&a, &b, &c})
            s->On("GET", "/healthz", Reply{.status = 200, .body = "ok", .contentType = "text/plain"});
    }
    // Server a is the main address and therefore the first candidate: Settings({b, c}) gives the
    // order a, b, c, and Settings({}) leaves a alone.
    void Settings(std::vector<std::string> servers) {
        ServicesTest::UseServerSettings(folder, a.BaseUrl(), servers);
    }
    // Runs a probe to its end.
    void Probe() {
        bool done = false;
        ServerPicker::Pick([&] { done = true; });
        // A failed ASSERT returns from this helper only, so the calling test still runs its own
        // checks afterwards.
        ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    }
    // Counts requests that reached the server, which shows a probe independently of what the
    // picker reports.
    std::size_t Probes(const FakeGameServer& s) const { return s.RequestsTo("/healthz").size(); }

    FakeGameServer a, b, c;
    TestSupport::TempDataFolder folder;
};

TEST_F(ServerPickerTest, HealthyServerIsChosenAndRemembered) {
    // The body is the right one, so the 503 status alone must rule a out.
    a.On("GET", "/healthz", Reply{.status = 503, .body = "ok"});
    // b answers late enough that a's refusal is surely in.
    b.On("GET", "/healthz",
         Reply{.status = 200, .body = "ok", .contentType = "text/plain", .delaySeconds = 0.2});
    Settings({b.BaseUrl()});
    // Must exist before the probe, because the line about the chosen server is logged while the
    // probe ends.
    Kit::LogCapture log;
    Probe();
    EXPECT_EQ(ServerSettings::BaseUrl(), b.BaseUrl());
    EXPECT_EQ(Kit::Store::Preferences::GetString(ServerSettings::ChosenKey, ""), b.BaseUrl());
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Info, "Server: using " + b.BaseUrl()));
    EXPECT_EQ(Probes(a), 1u);
    EXPECT_EQ(Probes(b), 1u);
    EXPECT_FALSE(b.RequestsTo("/healthz")[0].HasHeader("Authorization"));
    EXPECT_FALSE(ServerPicker::Running());
}

// Healthy means status 200 and a body that is "ok" once surrounding blanks are trimmed: " ok\n"
// passes, while "OK", "o k" and an empty 204 do not. Server a refuses in every case, so the stored
// choice becomes b exactly when b counts as healthy.
TEST_F(ServerPickerTest, OnlyAnExactOkIsHealthy) {
    struct Case {
        int status;
        const char* body;
        bool healthy;
    };
    const Case cases[] = {{200, "ok", true},   {200, " ok\n", true}, {204, "", false},   {200, "OK", false},
                          {200, "ok!", false}, {200, "o k", false},  {404, "ok", false}, {500, "ok", false}};
    for (const Case& cs : cases) {
        // The first case stores b as the choice; without clearing it, a later unhealthy case would
        // still find b there.
        ServerSettings::Reset();
        Kit::Store::Preferences::Delete(ServerSettings::ChosenKey);
        a.On("GET", "/healthz", Reply{.status = 500});
        b.On("GET", "/healthz", Reply{.status = cs.status, .body = cs.body, .contentType = "text/plain"});
        Settings({b.BaseUrl()});
        Probe();
        EXPECT_EQ(Kit::Store::Preferences::GetString(ServerSettings::ChosenKey, "") == b.BaseUrl(),
                  cs.healthy)
            << cs.status << " '" << cs.body << "'";
    }
}

TEST_F(ServerPickerTest, AnswersSeenInOneFrameGoToTheEarlierCandidate) {
    a.On("GET", "/healthz", Reply{.status = 500});
    Settings({b.BaseUrl(), c.BaseUrl()});
    bool done = false;
    ServerPicker::Pick([&] { done = true; });
    // Every answer is in before the picker's first look at them.
    ASSERT_TRUE(TestSupport::PumpNetworkUntil([] { return Kit::Net::Http::InFlight() == 0; }));
    // Pumping the network delivers answers but steps no frame, and the picker judges answers only
    // in a frame. The next step therefore sees b's and c's answers together, and b wins by its
    // place in the list.
    ASSERT_FALSE(done);
    ServicesTest::StepFrames(1);
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return done; }));
    EXPECT_EQ(ServerSettings::BaseUrl(), b.BaseUrl());
}

// Candidate order only breaks ties within one frame: c answers at once and wins, although b stands
// before it and would answer healthily a second later.
TEST_F(ServerPickerTest, FirstToAnswerWinsAcrossFrames) {
    a.On("GET", "/healthz", Reply{.status = 500});
    b.On("GET", "/healthz", Reply{.status = 200, .body = "ok", .delaySeconds = 1.0});
    Settings({b.BaseUrl(), c.BaseUrl()});
    Probe();
    EXPECT_EQ(ServerSettings::BaseUrl(), c.BaseUrl());
}

TEST_F(ServerPickerTest, NoHealthyServerLeavesTheChoiceAlone) {
    // The choice is b and not the main address a, so a fall back to a after the failed probe would
    // show.
    ServerSettings::Choose(b.BaseUrl());
    for (FakeGameServer* s : {&a, &b}) s->On("GET", "/healthz", Reply{.status = 500});
    Settings({b.BaseUrl()});
    Probe();
    EXPECT_EQ(ServerSettings::BaseUrl(), b.BaseUrl());
}

// Both replies are held for 30 s, well past the limit. StepFor() counts manual time, so the limit
// is reached without waiting that long: at 6.4 s the probe still runs, at 6.6 s it has ended. The
// callback runs even though nobody won, and no choice is stored.
TEST_F(ServerPickerTest, ProbeGivesUpAfterSixAndAHalfSeconds) {
    for (FakeGameServer* s : {&a, &b})
        s->On("GET", "/healthz", Reply{.status = 200, .body = "ok", .delaySeconds = 30});
    Settings({b.BaseUrl()});
    bool done = false;
    ServerPicker::Pick([&] { done = true; });
    ServicesTest::StepFor(6.4);
    EXPECT_FALSE(done);
    ServicesTest::StepFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ServerPicker::Running());
    EXPECT_EQ(Kit::Store::Preferences::GetString(ServerSettings::ChosenKey, ""), "");
}

TEST_F(ServerPickerTest, SingleCandidateNeverProbes) {
    Settings({});
    bool done = false;
    ServerPicker::Pick([&] { done = true; });
    // With nothing to choose between, Pick() calls back before it returns, without a frame being
    // stepped.
    EXPECT_TRUE(done);
    // A reported failure must not start a probe here either; the frames after it would give one
    // the chance to go out.
    ServerPicker::Failed();
    ServicesTest::StepFrames(5);
    EXPECT_EQ(Probes(a), 0u);
}

// Probes are counted at the server that wins: a loser's request may be aborted before it arrives.
TEST_F(ServerPickerTest, FailuresProbeAtMostOnceEveryFifteenSeconds) {
    // With b refusing, a wins each probe and is the server whose requests can be counted.
    b.On("GET", "/healthz", Reply{.status = 500});
    Settings({b.BaseUrl()});
    ServicesTest::StepFrames(1);
    ServerPicker::Failed();  // the first failure may probe at once
    EXPECT_TRUE(ServerPicker::Running());
    bool pickedDuringProbe = false;
    ServerPicker::Pick([&] { pickedDuringProbe = true; });
    EXPECT_TRUE(pickedDuringProbe);  // does not wait for the running probe
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !ServerPicker::Running(); }));
    ServerPicker::Failed();
    ServicesTest::StepFor(14.0);
    // Only 14 s have passed since the first probe, so this report is refused. It must not restart
    // the interval either, or the report after the next wait would be refused too.
    ServerPicker::Failed();
    EXPECT_FALSE(ServerPicker::Running());
    EXPECT_EQ(Probes(a), 1u);
    // 14.0 + 1.1 = 15.1 s, so the interval is over whether it is counted from the start or the end
    // of the first probe.
    ServicesTest::StepFor(1.1);
    ServerPicker::Failed();
    EXPECT_TRUE(ServerPicker::Running());
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !ServerPicker::Running(); }));
    EXPECT_EQ(Probes(a), 2u);
}

TEST_F(ServerPickerTest, NetworkErrorsAndBadGatewaysAskForAProbe) {
    a.On("GET", "/healthz", Reply{.status = 500});
    Settings({b.BaseUrl()});
    a.On("GET", "/api/live", Reply{.status = 502, .body = "<html></html>", .contentType = "text/html"});
    bool got = false;
    Backend::Get("/api/live", [&](const BackendResult& r) {
        got = true;
        EXPECT_EQ(r.Status, 502);
        EXPECT_TRUE(ServerPicker::Running());  // asked before the caller hears
    });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got; }));
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !ServerPicker::Running(); }));
    EXPECT_EQ(Probes(b), 1u);
    EXPECT_EQ(ServerSettings::BaseUrl(), b.BaseUrl());

    // Lets the fifteen seconds between failure probes pass; otherwise the second failure could not
    // start one.
    ServicesTest::StepFor(15.0);
    // The first probe moved the current address to b, and Backend requests go to the current
    // address, so a is chosen again to receive the next one.
    ServerSettings::Choose(a.BaseUrl());
    // The dropped connection counts, not the status: the caller sees a network error although the
    // reply is scripted as 200.
    a.On("GET", "/api/live", Reply{.status = 200, .drop = true});
    got = false;
    Backend::Get("/api/live", [&](const BackendResult& r) {
        got = true;
        EXPECT_TRUE(r.NetworkError);
    });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got; }));
    ASSERT_TRUE(ServicesTest::StepUntil([] { return !ServerPicker::Running(); }));
    EXPECT_EQ(Probes(b), 2u);
}

// The request's time limit runs in real time, so this test takes about twelve seconds. The reply
// is due at 12.5 s, just after the limit.
TEST_F(ServerPickerTest, RequestThatTimesOutAfterTwelveSecondsAsksForAProbe) {
    Settings({b.BaseUrl()});
    a.On("GET", "/api/live", Reply{.status = 200, .body = "{}", .delaySeconds = 12.5});
    std::optional<BackendResult> got;
    const auto start = std::chrono::steady_clock::now();
    Backend::Get("/api/live", [&](const BackendResult& r) {
        got = r;
        EXPECT_TRUE(ServerPicker::Running());
    });
    // The limit of 20 leaves room for the twelve seconds; the default of 10 could end the wait
    // before the timeout arrives.
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return got.has_value(); }, 20));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The tolerance would also admit the reply at 12.5 s; the network error and status 0 checked
    // next prove that the request timed out instead.
    EXPECT_NEAR(waited, 12.0, 1.0);
    EXPECT_TRUE(got->NetworkError);
    EXPECT_EQ(got->Status, 0);
    EXPECT_EQ(got->Message, BackendResult::NetworkText);
    Kit::Net::Http::Reset();  // close the client's connections before the servers stop
}

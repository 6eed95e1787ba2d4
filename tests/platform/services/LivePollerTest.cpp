/*
 * Drives a poller frame by frame and checks when it asks, whom it tells and when it sets the
 * server clock. The first fixture swaps in a transport that holds requests until a test answers
 * them, and advances time in fixed steps of 0.05 seconds, so gaps between requests can be
 * measured. The second lets requests travel to a local fake server to check how good and bad
 * answers are treated. Store, settings, transport and clock are reached through static calls, so
 * each fixture sets what it needs before a poller starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/core/App.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Time.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LivePoller.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerClock.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

using namespace Korvessa::Services;
using TestSupport::Reply;

class LivePollerTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(std::make_shared<MemoryKeyValueStore>());
        ServerSettings::ForceForTests("http://127.0.0.1:9", true);
        Backend::UseTransport(transport);
        Kit::App::UseFixedStep(0.05);
    }
    // The transport is set process-wide, so it is taken out again before another fixture sends
    // requests.
    void TearDown() override { Backend::UseTransport(nullptr); }

    // Steps frames, answering each request `answerAfter` seconds after it was sent; records send times.
    void Run(double seconds, double answerAfter) {
        // The 1e-9 margins here and below absorb rounding in the summed steps of 0.05, which could
        // otherwise add a frame or delay an answer by one.
        const double end = Kit::Time::UnscaledTime() + seconds;
        while (Kit::Time::UnscaledTime() < end - 1e-9) {
            Kit::App::Step();
            // A send is noticed after the step that made it, so the recorded times are exact to
            // one step.
            while (transport->sent > static_cast<int>(sentAt.size()))
                sentAt.push_back(Kit::Time::UnscaledTime());
            if (!transport->pending.empty() &&
                Kit::Time::UnscaledTime() - sentAt.back() >= answerAfter - 1e-9)
                transport->Answer(200, "{}");
        }
    }

    std::shared_ptr<ServicesTest::HeldTransport> transport = std::make_shared<ServicesTest::HeldTransport>();
    std::vector<double> sentAt;
};

TEST_F(LivePollerTest, FirstRequestGoesOutAtOnceSignedIn) {
    // The token is set before Start because the first request leaves inside Start: no frame is
    // stepped before the checks.
    Backend::SetToken("tok");
    Kit::SceneObject& owner = Kit::SceneObject::Create("Lobby");
    LivePoller& poller = LivePoller::Start(owner, "/api/live/horse-racing", 1.0f, nullptr);
    ASSERT_EQ(transport->sent, 1);
    EXPECT_EQ(transport->pending[0].method, "GET");
    EXPECT_EQ(transport->pending[0].url, "http://127.0.0.1:9/api/live/horse-racing");
    EXPECT_EQ(transport->pending[0].token, "tok");
    EXPECT_TRUE(poller.Busy());
}

TEST_F(LivePollerTest, PausesAreCountedFromEachAnswer) {
    struct Case {
        float interval;
        double answerAfter;
        double expectedGap;
    };
    // The gap is the answer time plus the interval, with intervals below 0.25 raised to it: 0.05 +
    // 0.25 = 0.30, and 3.0 + 1.0 = 4.0. Were pauses counted from the send, the second case would
    // not give 4.
    const Case cases[] = {{0.1f, 0.05, 0.30}, {1.0f, 3.0, 4.0}, {0.5f, 0.0, 0.5}};
    for (const Case& c : cases) {
        sentAt.clear();
        transport->sent = 0;
        transport->pending.clear();
        Kit::SceneObject& owner = Kit::SceneObject::Create("Owner");
        LivePoller::Start(owner, "/api/live", c.interval, nullptr);
        // Start has already sent the first request. Its time is entered by hand, or Run would
        // stamp it one step late.
        sentAt.push_back(Kit::Time::UnscaledTime());
        // Three gaps and a little more leave room for the three sends required below. The
        // tolerance of 0.051 is just over one step.
        Run(c.expectedGap * 3 + 0.2, c.answerAfter);
        ASSERT_GE(sentAt.size(), 3u) << c.interval;
        for (std::size_t i = 1; i < sentAt.size(); ++i)
            EXPECT_NEAR(sentAt[i] - sentAt[i - 1], c.expectedGap, 0.051) << c.interval << " #" << i;
        // The owner goes first, so that answering what is still held does not set off another
        // request in the next case.
        Kit::SceneObject::DestroyImmediate(owner);
        while (!transport->pending.empty()) transport->Answer(200, "{}");
    }
}

TEST_F(LivePollerTest, IntervalIsAtLeastAQuarterSecondAndNowAsksOnTheNextFrame) {
    Kit::SceneObject& owner = Kit::SceneObject::Create("Owner");
    LivePoller& poller = LivePoller::Start(owner, "/api/live", 0.1f, nullptr);
    EXPECT_FLOAT_EQ(poller.Interval(), 0.25f);
    poller.SetInterval(0.0f);
    EXPECT_FLOAT_EQ(poller.Interval(), 0.25f);
    // With five seconds to wait, the next step sends nothing. The second request can therefore
    // only come from Now.
    poller.SetInterval(5.0f);
    transport->Answer(200, "{}");
    Kit::App::Step();
    EXPECT_EQ(transport->sent, 1);
    poller.Now();
    Kit::App::Step();
    EXPECT_EQ(transport->sent, 2);
    // Back from the background: every poller asks again.
    transport->Answer(200, "{}");
    Kit::App::Step();
    Kit::App::NotifyPause(true);
    Kit::App::NotifyPause(false);
    Kit::App::Step();
    EXPECT_EQ(transport->sent, 3);
}

TEST_F(LivePollerTest, OwnerGoneMidRequestHearsNothing) {
    int calls = 0;
    Kit::SceneObject& owner = Kit::SceneObject::Create("Owner");
    LivePoller::Start(owner, "/api/live", 1.0f, [&](const BackendResult&) { ++calls; });
    Kit::SceneObject::DestroyImmediate(owner);
    // The answer is a good one with a readable time, so the unsynced clock shows that it was
    // dropped whole, not just kept from the callback.
    transport->Answer(200, R"({"serverTime":1767225600000})");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(ServerClock::Synced());
}

TEST_F(LivePollerTest, OfflinePollerStaysIdle) {
    // No server address means offline. The two seconds stepped below would otherwise hold several
    // intervals of 0.25.
    ServerSettings::ForceForTests(std::nullopt, true);
    Kit::SceneObject& owner = Kit::SceneObject::Create("Owner");
    LivePoller::Start(owner, "/api/live", 0.25f, nullptr);
    ServicesTest::StepFor(2.0);
    EXPECT_EQ(transport->sent, 0);
}

// No transport is installed here, so requests really reach the fake server. That server is a
// member and exists before SetUp asks for its address.
class LivePollerServerTest : public testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Override(std::make_shared<MemoryKeyValueStore>());
        ServerSettings::ForceForTests(server.BaseUrl(), true);
    }
    TestSupport::FakeGameServer server;
};

TEST_F(LivePollerServerTest, GoodAnswersFeedTheClockAndEveryResultReachesTheOwner) {
    // The failed answer carries a readable server time on purpose: the status alone must keep it
    // from setting the clock. The second has a good status but no readable body.
    server.OnSequence("GET", "/api/live",
                      {Reply{.status = 500, .body = R"({"serverTime":5000000000000})"},
                       Reply{.status = 200, .body = "not json"},
                       Reply{.status = 200, .body = R"({"serverTime":5000000000000,"games":[]})"}});
    std::vector<BackendResult> results;
    Kit::SceneObject& owner = Kit::SceneObject::Create("Home");
    LivePoller::Start(owner, "/api/live", 0.25f, [&](const BackendResult& r) {
        results.push_back(r);
        // The clock is checked inside the callback, the one place where the state between two
        // answers is seen. For the third result the order of clock and callback is left open.
        if (results.size() < 3) {
            EXPECT_FALSE(ServerClock::Synced());
        }
    });
    ASSERT_TRUE(ServicesTest::StepUntil([&] { return results.size() == 3; }));
    EXPECT_EQ(results[0].Status, 500);
    EXPECT_TRUE(ServerClock::Synced());
    // Up to a second of difference is allowed, since the clock may run on between the answer and
    // this check.
    EXPECT_NEAR(static_cast<double>(ServerClock::NowMs()), 5000000000000.0, 1000.0);
}

#pragma once
// The live betting board under test: a racing lobby (the horse lobby unless a game id is given)
// with a server, signed in as "ann" on a real local FakeGameServer whose live state the test scripts. Times
// in a scripted state are written as "@+20" (20 s after the server's now) and filled in when the server
// answers, so that the board's clock and the answers agree however long the test runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>

#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "games/racing/screens/LiveBetBoard.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/net/Http.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LivePoller.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerClock.h"
#include "platform/services/ServerSettings.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScreenMatrix.h"

namespace RacingScreensTest {

class BoardFixture : public testing::Test {
protected:
    static constexpr int64_t Epoch = 1767225600000;  // the server's clock at the test's start

    explicit BoardFixture(const std::string& game = "horse-racing") : livePath("/api/live/" + game) {}

    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        server.On(
            "POST", "/api/login",
            TestSupport::Reply{
                .body =
                    R"({"token":"tok-7","user":{"id":7,"username":"ann","playerId":"P7","balance":500}})"});
        server.On("GET", "/api/wallet", TestSupport::Reply{.body = R"({"balance":500,"history":[]})"});
        server.On("GET", "/api/rounds/mine", TestSupport::Reply{.body = R"({"rounds":[]})"});
        auto* auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(
            &Korvessa::Services::PlatformServices::Auth());
        ASSERT_NE(auth, nullptr);
        bool done = false;
        auth->Login("ann", "pw", [&](bool ok, std::optional<std::string>) { done = ok; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        Korvessa::Services::ServerClock::ForceForTests(static_cast<double>(Epoch) -
                                                       Korvessa::Services::ServerClock::Stamp());
        server.On("GET", livePath, [this](const TestSupport::RecordedRequest&) { return StateReply(); });
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        Games::HorseRacing::HorseRacingScenes::Register();
        ui.SetScreenSize(1280, 720);
        server.ClearRequests();
    }
    void TearDown() override {
        // A request cut off mid-flight would hold the server's shutdown for its keep-alive wait.
        StepUntil([] { return Kit::Net::Http::InFlight() == 0; }, 2);
        Korvessa::Services::ServerSettings::ForceForTests(std::nullopt, false);
    }

    // The live state the server answers from now on ("@+N" / "@-N": N seconds from its now).
    void Script(std::string json) {
        std::lock_guard lock(mutex);
        state = std::move(json);
    }
    TestSupport::Reply StateReply() {
        std::string body;
        {
            std::lock_guard lock(mutex);
            body = state;
        }
        return {.body = Filled(body)};
    }
    // The "@+N" times of a text filled in from the server's now.
    std::string Filled(const std::string& body) const {
        const int64_t now = serverNow.load();
        std::string out;
        static const std::regex at(R"(@([+-]\d+(?:\.\d+)?))");
        auto it = std::sregex_iterator(body.begin(), body.end(), at);
        size_t last = 0;
        for (; it != std::sregex_iterator(); ++it) {
            out += body.substr(last, static_cast<size_t>(it->position()) - last);
            out += std::to_string(now + static_cast<int64_t>(std::stod((*it)[1]) * 1000));
            last = static_cast<size_t>(it->position() + it->length());
        }
        out += body.substr(last);
        return out;
    }

    // Frames until the condition holds, for at most limitSeconds of game time (not of the wall
    // clock: a loaded machine takes longer for the same frames, never more frames); waits briefly
    // for the network between frames.
    bool StepUntil(const std::function<bool()>& condition, double limitSeconds = 30) {
        const int64_t limit = static_cast<int64_t>(limitSeconds * 60 + 0.5);
        for (int64_t frame = 0; !condition(); ++frame) {
            if (frame >= limit) return false;
            serverNow = Korvessa::Services::ServerClock::NowMs();
            driver.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(5);
        }
        serverNow = Korvessa::Services::ServerClock::NowMs();
        return true;
    }
    // Frames for this much game time, answering the network as it goes.
    void StepFor(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int k = 0; k < frames; ++k) {
            serverNow = Korvessa::Services::ServerClock::NowMs();
            driver.Step();
            if (Kit::Net::Http::InFlight() > 0) Kit::Net::Http::WaitForActivity(5);
        }
    }
    size_t Polls() const { return server.RequestsTo(livePath).size(); }
    // Waits for the next poll answered after this call.
    bool NextPoll() {
        const size_t before = Polls();
        return StepUntil([&] { return Polls() > before && !Board()->Poller()->Busy(); });
    }

    Games::HorseRacing::HorseRacingLobbyScreen* OpenLobby() {
        EXPECT_TRUE(ui.BindScene(Games::HorseRacing::HorseRacingLobbyScreen::Scene));
        auto* screen = Kit::SceneObject::FindFirstComponent<Games::HorseRacing::HorseRacingLobbyScreen>();
        EXPECT_TRUE(screen && screen->Board());
        EXPECT_TRUE(StepUntil([&] { return Board() && Board()->State().has_value(); }));
        StepFor(0.15);
        return screen;
    }
    static Games::HorseRacing::LiveBetBoard* Board() {
        auto* screen = Kit::SceneObject::FindFirstComponent<Games::HorseRacing::HorseRacingLobbyScreen>();
        return screen ? screen->Board() : nullptr;
    }
    std::string Text(std::string_view name) {
        return ui.Text(name).value_or("<missing " + std::string(name) + ">");
    }
    bool Enabled(std::string_view name) {
        auto* e = ui.Find(name);
        return e && e->EnabledInHierarchy();
    }
    std::vector<TestSupport::RecordedRequest> Posts(const std::string& path) const {
        return server.RequestsTo(path);
    }

    const std::string livePath;  // the game's live state
    TestSupport::FakeGameServer server;
    std::mutex mutex;
    std::string state = R"({"serverTime":@+0})";
    std::atomic<int64_t> serverNow{Epoch};
    Kit::Testing::Driver driver;
    // Drawn by the real renderer only when pictures are asked for (KORVESSA_WRITE_FRAMES=folder).
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
    void KeepPicture(const std::string& name) {
        if (const char* dir = std::getenv("KORVESSA_WRITE_FRAMES"))
            ui.SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }
};

}  // namespace RacingScreensTest

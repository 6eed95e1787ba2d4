#pragma once
// The start-up screens under test: the platform's scenes on an in-memory store, a plain "Home",
// a headless UI driver on a 1280 x 720 screen, and, for online tests, a local game server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerSettings.h"
#include "platform/services/StandInScenes.h"
#include "platform/ui/PlatformScenes.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/platform/ui/ScreenFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/ScreenMatrix.h"

namespace PlatformUiTest {

class StartupFixture : public testing::Test {
protected:
    void SetUp() override {
        UseFrameClock();
        Korvessa::Services::PlatformServices::Override(store);
        Korvessa::UI::PlatformScenes::Register();
        Korvessa::Services::StandInScenes::RegisterHome(nullptr);
        for (const char* scene : {"Language", "Login"})
            if (!Kit::Scenes::Exists(scene)) Kit::Scenes::Register(scene, [] {});
        ui.SetScreenSize(1280, 720);
    }
    // Puts the app online against the local server (call before binding a scene).
    void GoOnline() { Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true); }
    static std::string Scene() { return Kit::Scenes::Current(); }
    static double Now() { return Kit::Time::RealTimeSinceStartup(); }
    // Steps frames until the scene is another than `from`; false after `seconds` of frame time.
    bool RunUntilLeft(const std::string& from, double seconds = 12) {
        return ui.RunUntil([&] { return Scene() != from; }, seconds);
    }
    // Steps frames, waiting briefly for the network between them, until the condition holds.
    static bool StepUntil(const std::function<bool()>& done) { return ServicesTest::StepUntil(done); }

    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    TestSupport::FakeGameServer server;
    Kit::Testing::Driver driver;
    // Drawn by the real renderer only when frames are kept (KORVESSA_WRITE_FRAMES).
    Kit::Testing::UiDriver ui{driver, !TestSupport::FramesFolder().empty()};
};

}  // namespace PlatformUiTest

#pragma once
// Fixtures shared by the platform service tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/Backend.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerAuthService.h"
#include "platform/services/ServerSettings.h"
#include "tests/platform/services/ServicesTestKit.h"
#include "tests/support/FakeGameServer.h"

namespace ServicesTest {

// On a real local game server: services on an in-memory store, the server's address as the base URL, no
// token yet, and the server sign-in service at hand.
class ServerFixture : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(store);
        Korvessa::Services::ServerSettings::ForceForTests(server.BaseUrl(), true);
        Korvessa::Services::Backend::SetToken("");
        auth = dynamic_cast<Korvessa::Services::ServerAuthService*>(
            &Korvessa::Services::PlatformServices::Auth());
        ASSERT_NE(auth, nullptr);
    }
    // Signs in with whatever the server's login route answers; fails the test when that is not a success.
    void SignIn() {
        bool done = false;
        auth->Login("u", "pw", [&](bool ok, std::optional<std::string>) { done = ok; });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }

    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
    TestSupport::FakeGameServer server;
    Korvessa::Services::ServerAuthService* auth = nullptr;
};

// Offline on an in-memory store, signed in as the local player "Ann", with a 1280 x 720 screen.
class OfflineAnnFixture : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
        ui.SetScreenSize(1280, 720);
    }

    Kit::Testing::Driver driver;
    Kit::Testing::UiDriver ui{driver};
};

}  // namespace ServicesTest

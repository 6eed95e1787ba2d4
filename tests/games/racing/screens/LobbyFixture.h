#pragma once
// The horse lobby under test: the local services on an in-memory store, signed in as "Ann" with
// the starting balance, the racing scenes registered beside an empty "Home", on a 1280 x 720
// screen driven headless.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "games/racing/screens/HorseRacingLobbyScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "tests/support/ScreenMatrix.h"

namespace RacingScreensTest {

class LobbyFixture : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        Games::HorseRacing::HorseRacingScenes::Register();
        ui.SetScreenSize(1280, 720);
    }

    // Binds the lobby and lets its first frames run.
    Games::HorseRacing::HorseRacingLobbyScreen* OpenLobby() {
        EXPECT_TRUE(ui.BindScene(Games::HorseRacing::HorseRacingLobbyScreen::Scene));
        ui.RunFor(0.1);
        return Screen();
    }
    static Games::HorseRacing::HorseRacingLobbyScreen* Screen() {
        return Kit::SceneObject::FindFirstComponent<Games::HorseRacing::HorseRacingLobbyScreen>();
    }
    Korvessa::Services::IWalletService& Wallet() { return Korvessa::Services::PlatformServices::Wallet(); }
    std::string Text(std::string_view name) {
        return ui.Text(name).value_or("<missing " + std::string(name) + ">");
    }

    Kit::Testing::Driver driver;
    // Drawn by the real renderer only when pictures are asked for (KORVESSA_WRITE_FRAMES=folder).
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

}  // namespace RacingScreensTest

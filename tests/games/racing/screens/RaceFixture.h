#pragma once
// An offline horse race under test: the lobby fixture on a store that outlives a restart of the
// program, with helpers that start a race from the lobby and play it quickly to its finish.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "games/racing/engine/RaceActivityBridge.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/engine/RaceSetup.h"
#include "games/racing/presentation/HorseRacePresenter.h"
#include "games/racing/screens/HorseRacingRaceScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/ui/Button.h"
#include "platform/services/Loc.h"
#include "platform/services/LocalAuthService.h"
#include "platform/services/PlatformServices.h"
#include "tests/games/racing/screens/LobbyFixture.h"
#include "tests/games/racing/screens/RaceOpened.h"

namespace RacingScreensTest {

class RaceFixture : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        SignInOn(store);
        Games::HorseRacing::RaceActivityBridge::Register();
    }

    // The local services over the kept store, signed in as the current player.
    void SignInOn(const std::shared_ptr<Korvessa::Services::MemoryKeyValueStore>& kept) {
        Korvessa::Services::PlatformServices::Override(
            kept, std::make_shared<Korvessa::Services::LocalAuthService>(kept));
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn(player, profile, error));
    }

    // A new player (with the starting balance) on a new device, nothing held from a round before.
    void FreshPlayer() {
        Games::HorseRacing::RaceSession::Clear();
        store = std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
        player = "Ann" + std::to_string(++players);
        // Signing in takes the new player's language; the case's language stays.
        const auto language = Korvessa::Core::Loc::IsChinese() ? Korvessa::Core::Language::Chinese
                                                               : Korvessa::Core::Language::English;
        SignInOn(store);
        Korvessa::Core::Loc::Set(language);
    }

    // From the lobby: runner and stake picked, START tapped, the race scene shown.
    void StartRace(int32_t runner, int64_t stake) {
        ASSERT_TRUE(OpenLobby());
        ASSERT_TRUE(ui.Click("runner-" + std::to_string(runner)));
        ASSERT_TRUE(ui.Click("stake-" + std::to_string(stake)));
        ASSERT_TRUE(ui.Click("start-button"));
        // The show is built under the loading overlay; the HUD shows once it stands.
        ASSERT_TRUE(ui.RunUntil([&] { return Director() && ui.IsShown("hide-button"); }, 10));
        ASSERT_EQ(Kit::Scenes::Current(), Games::HorseRacing::HorseRacingRaceScreen::Scene);
        Games::HorseRacing::HorseRacePresenter::Find()->SetPlaybackSpeed(4);
        ui.Step();
    }
    // The same start without the lobby (whose START may sit below the fold on small screens).
    void StartRaceHere(int32_t runner, int64_t stake) {
        Games::HorseRacing::RaceSetup setup(&Wallet());
        setup.SelectHorse(runner);
        setup.SelectStake(stake);
        auto started = setup.StartRace();
        ASSERT_TRUE(started.Success);
        Games::HorseRacing::RaceSession::Begin(*started.Configuration);
        ASSERT_TRUE(ui.BindScene(Games::HorseRacing::HorseRacingRaceScreen::Scene));
        ASSERT_TRUE(ui.RunUntil([] { return Games::HorseRacing::HorseRacePresenter::Find() != nullptr; }, 5));
        Games::HorseRacing::HorseRacePresenter::Find()->SetPlaybackSpeed(4);
        ui.Step();
    }
    Games::HorseRacing::RaceDirector* Director() {
        return OpenedDirector(Games::HorseRacing::HorseRacePresenter::Find());
    }
    bool RunToResults() {
        return ui.RunUntil([&] { return ui.IsShown("results-button"); }, 60);
    }
    // Wallet transactions of the round with this request id ending ("stake", "payout").
    int Transactions(const std::string& raceId, const std::string& what) {
        int n = 0;
        for (const auto& t : Wallet().History()) n += t.RequestId() == "horse-racing:" + raceId + ":" + what;
        return n;
    }

    std::string player = "Ann";
    int players = 0;
    std::shared_ptr<Korvessa::Services::MemoryKeyValueStore> store =
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>();
};

}  // namespace RacingScreensTest

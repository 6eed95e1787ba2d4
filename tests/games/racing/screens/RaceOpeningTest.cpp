// Starting a race from the lobby: the show is built a few steps a frame under the game-loading
// overlay, whose bar moves meanwhile; nothing of the race screen shows or can be pressed until the
// show stands; the show built is the one a build in a single frame makes, for the same round; and
// a run killed mid-opening keeps the round exactly as it would have been raced.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/engine/PayoutRules.h"
#include "games/racing/engine/RaceEconomy.h"
#include "games/racing/engine/RaceSession.h"
#include "games/racing/screens/RaceSceneOpening.h"
#include "kit/core/SceneObject.h"
#include "platform/services/GameLoader.h"
#include "platform/services/Loc.h"
#include "tests/games/racing/screens/RaceFixture.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::HorseRacing;
using Korvessa::Core::Loc;
using Korvessa::Services::GameLoader;

// What the show built: every object under the race world by name, in build order.
std::vector<std::string> Built(const RaceShowPresenter& presenter) {
    std::vector<std::string> names;
    const auto walk = [&](const auto& self, const Kit::SceneObject& object) -> void {
        names.push_back(object.Name());
        for (size_t i = 0; i < object.ChildCount(); ++i) self(self, object.Child(i));
    };
    for (size_t i = 0; i < presenter.Owner().ChildCount(); ++i) walk(walk, presenter.Owner().Child(i));
    return names;
}

class RaceOpeningTest : public RacingScreensTest::RaceFixture {
protected:
    // START pressed in the lobby on runner 3 and 25 points; the overlay is launched.
    void PressStart() {
        ASSERT_TRUE(OpenLobby());
        ASSERT_TRUE(ui.Click("runner-3"));
        ASSERT_TRUE(ui.Click("stake-25"));
        ASSERT_TRUE(ui.Click("start-button"));
        ASSERT_NE(GameLoader::Current(), nullptr);
    }
};

TEST_F(RaceOpeningTest, TheShowIsBuiltOverFramesUnderTheOverlayAndIsTheOneFrameBuild) {
    ASSERT_NO_FATAL_FAILURE(PressStart());
    const int64_t staked = Wallet().Balance();
    EXPECT_EQ(staked, 75);
    int buildingFrames = 0;
    std::vector<float> bar;
    ASSERT_TRUE(ui.RunUntil(
        [&] {
            EXPECT_EQ(Wallet().Balance(), staked);
            // The lobby stays under the overlay until the race scene replaces it.
            if (GameLoader::Active() && Kit::Scenes::Current() == HorseRacingRaceScreen::Scene) {
                for (const char* control : {"hide-button", "mute-button", "camera-toggle", "results-button"})
                    EXPECT_FALSE(ui.IsShown(control)) << control << " shown under the overlay";
                EXPECT_EQ(GameLoader::Current()->StatusLabel()->Text(), Loc::T("Preparing the race..."));
                if (const auto* presenter = HorseRacePresenter::Find(); presenter && !presenter->Ready()) {
                    ++buildingFrames;
                    bar.push_back(GameLoader::Current()->Target());
                }
            }
            return ui.IsShown("hide-button");
        },
        30));
    EXPECT_FALSE(GameLoader::Active());
    EXPECT_GE(buildingFrames, 3) << "the show was built in one go";
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GT(bar.back(), bar.front()) << "the bar stood still through the build";

    const auto* staged = HorseRacePresenter::Find();
    ASSERT_NE(staged, nullptr);
    ASSERT_TRUE(staged->Ready());
    const std::vector<std::string> stagedBuild = Built(*staged);
    EXPECT_EQ(staged->Controllers().size(), 10u);
    ASSERT_NE(staged->CameraRig(), nullptr);
    ASSERT_NE(staged->Director(), nullptr);
    ASSERT_NE(staged->Track(), nullptr);
    const auto stagedObjects = staged->Track()->ObjectCount;  // the staged show goes with its scene
    const RaceConfiguration configuration = *RaceSession::Current();
    const RaceSeed seed = RaceSession::Seed();
    std::vector<int32_t> stagedOrder;
    for (const auto& finish : staged->Director()->Result().FinishOrder())
        stagedOrder.push_back(finish.Horse.Number());

    // The same round opened without the overlay: built in the scene's own frame.
    RaceSession::Begin(configuration, seed);
    ASSERT_TRUE(ui.BindScene(HorseRacingRaceScreen::Scene));
    const auto* direct = HorseRacePresenter::Find();
    ASSERT_NE(direct, nullptr);
    ASSERT_TRUE(direct->Ready());
    EXPECT_EQ(Built(*direct), stagedBuild);
    EXPECT_EQ(direct->Controllers().size(), 10u);
    EXPECT_EQ(direct->Track()->ObjectCount, stagedObjects);
    std::vector<int32_t> directOrder;
    for (const auto& finish : direct->Director()->Result().FinishOrder())
        directOrder.push_back(finish.Horse.Number());
    EXPECT_EQ(directOrder, stagedOrder);
    EXPECT_EQ(Wallet().Balance(), staked);
}

TEST_F(RaceOpeningTest, ARunKilledMidOpeningSettlesTheKeptRoundAsItsSeedRaces) {
    ASSERT_NO_FATAL_FAILURE(PressStart());
    ASSERT_TRUE(ui.RunUntil(
        [] {
            const auto* presenter = HorseRacePresenter::Find();
            return presenter && presenter->Director() && !presenter->Ready();
        },
        10));
    const RaceConfiguration configuration = *RaceSession::Current();
    const auto result = HorseRaceSimulator::Simulate(configuration, RaceSession::Seed());
    int32_t place = 0;
    for (size_t i = 0; i < result.FinishOrder().size(); ++i)
        if (result.FinishOrder()[i].Horse.Number() == 3) place = static_cast<int32_t>(i) + 1;
    const int64_t payout = PayoutRules::Calculate(25, place);

    Kit::SceneObject::DestroySceneObjects();
    GameLoader::Reset();
    RaceSession::Clear();
    RaceEconomy::Reset();
    ASSERT_NO_FATAL_FAILURE(SignInOn(store));
    RaceEconomy::SettleUnfinished();
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
    EXPECT_EQ(Transactions(configuration.RaceId(), "stake"), 1);
    EXPECT_EQ(Transactions(configuration.RaceId(), "payout"), payout > 0 ? 1 : 0);
}

TEST_F(RaceOpeningTest, TheOpeningUnderTheOverlayLaysOutOnEveryScreen) {
    TestSupport::ExpectSoundOnEveryScreen(
        ui,
        [&](const TestSupport::ScreenCase&) {
            // The last case's overlay is kept across its scenes: it goes as the app would restart.
            if (GameLoader* loader = GameLoader::Current()) loader->Owner().Destroy();
            GameLoader::Reset();
            FreshPlayer();
            // START may sit below the fold on small screens: the round starts as it would.
            ASSERT_TRUE(OpenLobby());
            RaceSetup setup(&Wallet());
            setup.SelectHorse(3);
            setup.SelectStake(25);
            auto started = setup.StartRace();
            ASSERT_TRUE(started.Success);
            RaceSession::Begin(*started.Configuration, started.Seed);
            OpenRaceScene("horse-racing", HorseRacingRaceScreen::Scene);
            ASSERT_TRUE(ui.RunUntil([] { return HorseRacePresenter::Find() != nullptr; }, 5));
        },
        "race_opening", 0);
}

}  // namespace

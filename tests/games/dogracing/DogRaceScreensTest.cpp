// The dog race and results screens: an offline round from the lobby to the results and back, the
// dog's words and camera labels, the won and placed titles, and the layout of both screens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "games/dogracing/DogRaceSimulator.h"
#include "games/dogracing/DogRacingSceneSetup.h"
#include "games/dogracing/DogRoster.h"
#include "games/racing/engine/RaceSession.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "kit/testing/UiDriver.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Loc.h"
#include "platform/services/PlatformServices.h"
#include "tests/support/ScreenMatrix.h"

namespace {

using namespace Games::DogRacing;
using namespace Games::HorseRacing;
using Korvessa::Core::Loc;

class DogRaceScreensTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        std::optional<Korvessa::Services::PlayerProfile> profile;
        std::optional<std::string> error;
        ASSERT_TRUE(Korvessa::Services::PlatformServices::Auth().TrySignIn("Ann", profile, error));
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("Home"); });
        Kit::Scenes::Register("HorseRacing_Lobby", [] { Kit::SceneObject::Create("HorseLobby"); });
        DogRacingSceneSetup::Register();
        ui.SetScreenSize(1280, 720);
    }
    Korvessa::Services::IWalletService& Wallet() { return Korvessa::Services::PlatformServices::Wallet(); }
    // An element without text gives a readable marker instead of an empty optional, so a failed
    // comparison prints the name that was not found.
    std::string Text(std::string_view name) {
        return ui.Text(name).value_or("<missing " + std::string(name) + ">");
    }

    // Holds a staked round whose player's dog finishes at `place` of the seed's dog race.
    void HoldFinishingAt(int place, uint64_t seed) {
        const auto field = DogRoster::GetField();
        // The probe race is run only to learn the finish order. The round begun below has the same
        // field and seed, and so the same order, although its id and chosen dog differ.
        const RaceConfiguration probe("probe", field, field[0], 10, std::nullopt, "dog-racing");
        const auto result = DogRaceSimulator::Simulate(probe, RaceSeed(seed));
        // Places count from 1 and the finish order from 0, so place 2 reads entry 1.
        const HorseDefinition dog = result.FinishOrder()[static_cast<size_t>(place - 1)].Horse;
        ASSERT_TRUE(Wallet()
                        .TrySpend(10, "Dog Racing stake", "dog-racing:r" + std::to_string(place) + ":stake")
                        .Success);
        // The stake has already left the wallet, so it is added back to give the balance before
        // the round: 100 - 10 leaves 90, and 90 + 10 is recorded as 100.
        RaceSession::Begin(RaceConfiguration("r" + std::to_string(place), field, dog, 10,
                                             Wallet().Balance() + 10, "dog-racing"),
                           RaceSeed(seed));
    }
    // The race scene until the results button shows.
    void RunRace() {
        ASSERT_TRUE(ui.BindScene("DogRacing_Race"));
        // The results button doubles as the sign that the race is over; the limit of 120 turns a
        // race that never ends into a failure instead of a hang.
        ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    }

    // The driver has to be declared before the UI driver, which is built from it; members are
    // constructed in the order they are declared.
    Kit::Testing::Driver driver{1 / 30.0};
    // The flag depends on the variable being present, not on its value, so setting it to 0 still
    // turns it on.
    Kit::Testing::UiDriver ui{driver, std::getenv("KORVESSA_WRITE_FRAMES") != nullptr};
};

// Plays one round through real clicks. The wallet is read after each change of scene, so a stake
// or payout booked a second time by the results or lobby screen would show up.
TEST_F(DogRaceScreensTest, AnOfflineRoundIsStakedAndSettledOnceAndLeadsBackToTheDogLobby) {
    ASSERT_TRUE(ui.BindScene("DogRacing_Lobby"));
    ui.RunFor(0.1);
    ASSERT_TRUE(ui.Click("runner-5"));
    ASSERT_TRUE(ui.Click("stake-25"));
    ASSERT_TRUE(ui.Click("start-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Race");
    EXPECT_EQ(Wallet().Balance(), 75);
    // The id is kept now, while the session is sure to be this round's, and later picks out the
    // round's entries in the wallet history.
    const std::string raceId = RaceSession::Current()->RaceId();
    // The HUD names the dog and labels the dog cameras.
    ui.RunFor(0.5);
    EXPECT_EQ(Text("your-horse"), Loc::T("YOUR DOG: {0}", "#5 Husky"));
    for (const char* label : {"broadcast", "dog chase", "low track", "finish", "cinematic", "free"})
        EXPECT_NE(ui.Find(std::string("camera-") + label), nullptr) << label;
    EXPECT_EQ(ui.Find("camera-jockey"), nullptr);
    EXPECT_EQ(ui.Text("camera-dog chase"), "DOG CHASE");
    ASSERT_TRUE(ui.RunUntil([&] { return ui.IsShown("results-button"); }, 120));
    ASSERT_TRUE(RaceSession::Settlement());
    const int64_t payout = RaceSession::Settlement()->Payout();
    // The payout is already in the wallet when the button appears, before it is clicked. The same
    // sum is expected on the results screen and back in the lobby.
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
    int stakes = 0, payouts = 0;
    for (const auto& t : Wallet().History()) {
        // Each comparison adds 0 or 1. The stake has to match its request id exactly, while a
        // payout is any credit whose id contains the race id, so a second credit under a different
        // suffix is counted too.
        stakes += t.RequestId() == "dog-racing:" + raceId + ":stake";
        payouts += t.RequestId().find(raceId) != std::string::npos && t.Delta() > 0;
    }
    EXPECT_EQ(stakes, 1);
    // A dog that wins nothing leaves no payout entry at all, not an entry of zero.
    EXPECT_EQ(payouts, payout > 0 ? 1 : 0);
    ASSERT_TRUE(ui.Click("results-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
    EXPECT_EQ(Text("res-horse-key"), Loc::T("YOUR DOG"));
    ASSERT_TRUE(ui.Click("again-button"));
    ui.RunFor(0.2);
    EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Lobby");
    EXPECT_EQ(Wallet().Balance(), 75 + payout);
}

TEST_F(DogRaceScreensTest, TheResultsTitleTheDogsFinish) {
    struct Case {
        int place;
        std::string title;
        std::string subtitlePrefix;
    };
    for (const Case& c : {Case{1, "YOU WON", "YOU FINISHED 1ST WITH "}, Case{2, "2ND PLACE", "YOUR DOG: "}}) {
        SCOPED_TRACE(c.title);
        // The test framework has already run this once; calling it again gives each case its own
        // empty store and full wallet, so the second case does not inherit the first one's money.
        SetUp();
        // Both cases use one seed and so one race; only the dog the player backs changes, from the
        // winner to the runner-up.
        HoldFinishingAt(c.place, 777);
        RunRace();
        ASSERT_TRUE(ui.Click("results-button"));
        ui.RunFor(0.2);
        ASSERT_EQ(Kit::Scenes::Current(), "DogRacing_Results");
        EXPECT_EQ(Text("res-title"), c.title);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for the prefix; the dog's name after it is left open.
        EXPECT_EQ(Text("res-subtitle").rfind(c.subtitlePrefix, 0), 0u) << Text("res-subtitle");
    }
}

TEST_F(DogRaceScreensTest, TheMissingSetupAndTheMissingResultLeadToTheDogLobby) {
    for (const char* scene : {"DogRacing_Race", "DogRacing_Results"}) {
        SCOPED_TRACE(scene);
        // Clearing inside the loop makes each scene open with neither a round nor a result,
        // whatever the scene before it left behind.
        RaceSession::Clear();
        ASSERT_TRUE(ui.BindScene(scene));
        ui.RunFor(0.2);
        auto buttons = ui.FindByClass("kv-state__action");
        ASSERT_FALSE(buttons.empty());
        ASSERT_TRUE(ui.Click(*buttons.front()));
        ui.RunFor(0.2);
        EXPECT_EQ(Kit::Scenes::Current(), "DogRacing_Lobby");
    }
}

TEST_F(DogRaceScreensTest, BothScreensLayOutSoundlyOnEveryDeviceInBothLanguages) {
    // The round is staked and run to its end first, because the results screen needs a settled
    // race to show. Both layout passes then reuse that one finished round.
    HoldFinishingAt(1, 11);
    RunRace();
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(ui.BindScene("DogRacing_Race")); }, "dog_race");
    TestSupport::ExpectSoundOnEveryScreen(
        ui, [&](const TestSupport::ScreenCase&) { ASSERT_TRUE(ui.BindScene("DogRacing_Results")); },
        "dog_results");
}

}  // namespace

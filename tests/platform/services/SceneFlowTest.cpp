/*
 * Checks how a scene change is requested: by name through GoTo, or for a game through LaunchGame,
 * which may refuse, hand over to the loading overlay or load the entry scene directly. A request
 * that is accepted returns true at once, but the current scene changes on the next driver step, so
 * the tests step before they look. Refusals return false and are recognised by their log lines.
 * Scenes are registered by name first, and a switched-off game is set up through the remote
 * configuration, which counts only when the backend is enabled.
 */
#include <gtest/gtest.h>

#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/testing/Driver.h"
#include "platform/services/Backend.h"
#include "platform/services/GameLoader.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SceneFlow.h"
#include "tests/platform/services/ServicesTestKit.h"

namespace {

using Korvessa::Services::GameDefinition;
using Korvessa::Services::GameDefinitionRecord;
using Korvessa::Services::GameLoader;
using Korvessa::Services::SceneFlow;

// Passing nullopt as the entry builds a game with no scene to start. The display name is built
// from r.id because id has been moved from by then; "fruit-machine" becomes "Test fruit-machine",
// the name the refusal message shows.
std::shared_ptr<const GameDefinition> Game(std::string id, std::optional<std::string> entry) {
    GameDefinitionRecord r;
    r.id = std::move(id);
    r.displayName = "Test " + r.id;
    r.entrySceneName = std::move(entry);
    return std::make_shared<const GameDefinition>(r);
}

class SceneFlowTest : public testing::Test {
protected:
    void SetUp() override {
        Korvessa::Services::PlatformServices::Override(
            std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
        // Home and Table are the only scenes known here. The tests use other names, such as Login
        // or Missing, to reach the failure path, so registering one of those would break them.
        Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("HomeThing"); });
        Kit::Scenes::Register("Table", [] { Kit::SceneObject::Create("TableThing"); });
        ASSERT_TRUE(driver.LoadScene("Home"));
    }
    Kit::Testing::Driver driver;
};

TEST_F(SceneFlowTest, GoToLoadsKnownScenesAndLogsTheOthers) {
    struct Case {
        // logged is a part of the expected error line; null means that nothing at all may be
        // logged.
        const char* scene;
        bool ok;
        const char* logged;
    };
    // "home" fails although "Home" is registered, because scene names are case-sensitive. The one
    // good case comes last, and its pending load is checked after the loop.
    const Case cases[] = {
        {"", false, "SceneFlow: scene name is empty."},
        {"Nowhere", false, "SceneFlow: scene 'Nowhere' is not among the scenes built into the app"},
        {"home", false, "SceneFlow: scene 'home'"},
        {"Table", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A new capture for each case keeps the error of one from satisfying the check of the
        // next.
        Kit::LogCapture log;
        EXPECT_EQ(SceneFlow::GoTo(c.scene), c.ok);
        if (c.logged)
            EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, c.logged));
        else
            EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_EQ(Kit::Scenes::Current(), "Home");  // runs from the next frame
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Table");
    EXPECT_TRUE(SceneFlow::GoToHome());
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Home");
    Kit::LogCapture log;
    EXPECT_FALSE(SceneFlow::GoToLogin());
    EXPECT_TRUE(log.Contains("SceneFlow: scene 'Login'"));
}

TEST_F(SceneFlowTest, LaunchGameOfflineLoadsTheEntrySceneDirectly) {
    Kit::LogCapture log;
    EXPECT_FALSE(SceneFlow::LaunchGame(nullptr));
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Error, "SceneFlow: cannot launch a null game."));
    // A game without an entry scene ends in the same message as GoTo with an empty name.
    EXPECT_FALSE(SceneFlow::LaunchGame(Game("fruit-machine", std::nullopt)));
    EXPECT_TRUE(log.Contains("SceneFlow: scene name is empty."));

    ASSERT_TRUE(SceneFlow::LaunchGame(Game("fruit-machine", "Table")));
    // No loader is active, so the scene change is a plain load without the overlay.
    EXPECT_EQ(GameLoader::Current(), nullptr);
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Table");
}

TEST_F(SceneFlowTest, PokerFallsBackToADirectLoadWhenTheOverlayCannotStart) {
    // The home scene here has no element document, so the overlay has no panel to copy.
    ASSERT_TRUE(SceneFlow::LaunchGame(Game("poker", "Table")));
    EXPECT_EQ(GameLoader::Current(), nullptr);
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Table");
    // An entry scene that is not built in is not handed to the overlay either.
    Kit::LogCapture log;
    EXPECT_FALSE(SceneFlow::LaunchGame(Game("fishing", "Missing")));
    EXPECT_TRUE(log.Contains("SceneFlow: scene 'Missing'"));
}

// The id has to equal the launched game's id for the switch to apply. The configuration lists this
// game alone, so other games stay unlisted, which counts as enabled.
void SwitchOffFruitMachine() {
    Korvessa::Services::ApiGame game;
    game.id = "fruit-machine";
    game.name = "Fruit Machine";
    game.enabled = false;
    game.message = "Closed for today.";
    Korvessa::Services::ApiConfig config;
    config.games = {game};
    Korvessa::Services::RemoteConfig::Apply(config);
}

TEST_F(SceneFlowTest, OfflineNoGameIsRefused) {
    SwitchOffFruitMachine();
    // The configuration does say the game is off; it is ignored because the backend is disabled,
    // so this condition has to hold for the test to mean anything.
    ASSERT_FALSE(Korvessa::Services::Backend::Enabled());
    ASSERT_TRUE(SceneFlow::LaunchGame(Game("fruit-machine", "Table")));
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Table");
}

TEST(SceneFlowOnlineTest, ASwitchedOffGameIsRefusedWithItsReasonAndChangesNoScene) {
    TestSupport::TempDataFolder folder;
    // An address in the settings is enough to enable the backend. No fake server runs here, and
    // the configuration is applied by hand, so the test waits for no answer.
    ServicesTest::UseServerSettings(folder, "http://127.0.0.1:9");
    Korvessa::Services::PlatformServices::Override(
        std::make_shared<Korvessa::Services::MemoryKeyValueStore>());
    ASSERT_TRUE(Korvessa::Services::Backend::Enabled());
    Kit::Testing::Driver driver;
    Kit::Scenes::Register("Home", [] { Kit::SceneObject::Create("HomeThing"); });
    Kit::Scenes::Register("Table", [] { Kit::SceneObject::Create("TableThing"); });
    ASSERT_TRUE(driver.LoadScene("Home"));
    SwitchOffFruitMachine();

    Kit::LogCapture log;
    EXPECT_FALSE(SceneFlow::LaunchGame(Game("fruit-machine", "Table")));
    // A switched-off game is an expected state, so it is logged as information and not as an
    // error, with the configured message as the reason.
    EXPECT_TRUE(log.Contains(Kit::LogLevel::Info,
                             "SceneFlow: Test fruit-machine is switched off: Closed for today."));
    // Without this step the next check would pass even if a load had been queued.
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Home");

    // A game the configuration does not switch off starts as offline.
    ASSERT_TRUE(Korvessa::Services::RemoteConfig::IsEnabled("horse-racing"));
    EXPECT_TRUE(SceneFlow::LaunchGame(Game("horse-racing", "Table")));
    driver.Step();
    EXPECT_EQ(Kit::Scenes::Current(), "Table");
}

}  // namespace

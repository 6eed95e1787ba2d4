// Opening poker under the game-loading overlay: the room's pictures are made a step a frame
// before the scene switches, so the overlay's bar moves through them, and the overlay stays until
// the room can be used.
#include <gtest/gtest.h>

#include "kit/core/Scenes.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"
#include "platform/services/GameDefinition.h"
#include "platform/services/GameLoader.h"
#include "tests/games/poker/room/PokerRoomScreenFixture.h"

namespace {

using Korvessa::Services::GameLoader;

class PokerRoomOpeningTest : public PokerTest::PokerRoomScreenFixture<> {};

TEST_F(PokerRoomOpeningTest, TheOverlaysBarMovesThroughTheRoomsStepsBeforeTheRoomIsBuilt) {
    Online();
    Kit::Scenes::Register("Lobby", [] {
        Kit::SceneObject::Create("Lobby").AddComponent<Kit::UI::UiDocument>(
            Kit::UI::LayoutDocument::Parse("<Layout/>"));
    });
    ASSERT_TRUE(ui.BindScene("Lobby"));
    Korvessa::Services::GameDefinitionRecord poker;
    poker.id = "poker";
    poker.displayName = "Poker";
    poker.entrySceneName = "Poker";
    ASSERT_TRUE(GameLoader::Launch(std::make_shared<const Korvessa::Services::GameDefinition>(poker)));
    GameLoader& loader = *GameLoader::Current();

    std::vector<float> preparing;
    for (;;) {
        ui.Step();
        if (loader.SceneLoaded()) break;
        ASSERT_EQ(Screen(), nullptr) << "the scene was built before its steps were done";
        if (loader.Target() > 0.05f && loader.Target() < 0.6f &&
            (preparing.empty() || loader.Target() > preparing.back()))
            preparing.push_back(loader.Target());
        ASSERT_LT(preparing.size(), 40u);
    }
    // One rise of the bar a step, each on a frame of its own.
    EXPECT_GE(preparing.size(), Games::Poker::PokerWorld::PreparationSteps().size() - 1);
    ASSERT_NE(Screen(), nullptr);
    ASSERT_NE(Screen()->World(), nullptr);
    // Held by the screen until the buy-in can be pressed.
    EXPECT_TRUE(GameLoader::Active());
    ASSERT_TRUE(StepUntil([&] { return ui.IsShown("pk-sheet-ok") && !GameLoader::Active(); }, 20));
}

}  // namespace

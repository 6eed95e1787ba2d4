/*
 * Registers the poker scene under its name, giving the scene system a builder for the camera and
 * the screen object, and a list of preparation steps for art, room and sound.
 */
#include "games/poker/table/PokerScenes.h"

#include "games/poker/protocol/PokerAudio.h"
#include "games/poker/room/PokerWorld.h"
#include "games/poker/table/PokerArt.h"
#include "games/poker/table/PokerScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"

namespace Games::Poker {

void PokerScenes::Register() {
    Kit::Scenes::Register(
        PokerScreen::Scene,
        [] {
            Kit::SceneObject::Create("Main Camera");
            Kit::SceneObject& object = Kit::SceneObject::Create(PokerScreen::ObjectName);
            // The object stays inactive until both components are attached, so the screen does not
            // start before it has a document to bind to.
            object.SetActive(false);
            Kit::UI::PanelSettings panel;
            panel.scaleMode = Kit::UI::PanelScaleMode::ScaleWithScreenSize;
            panel.referenceResolution = {PokerLayout::W, PokerLayout::H};
            panel.match = 0.5f;  // the same units held either way round
            static const auto document = Kit::UI::LayoutDocument::Parse("<Layout/>", "UI/Poker.layout");
            object.AddComponent<Kit::UI::UiDocument>(document, panel);
            object.AddComponent<PokerScreen>();
            object.SetActive(true);
        },
        [] {
            // This lambda is called on the spot, so the list is put together during registration,
            // not when the builder runs.
            auto steps = PokerWorld::PreparationSteps(PokerArt::RoomSteps());
            steps.emplace_back(&PokerArt::PrepareInterface);
            steps.emplace_back(&PokerArt::PrepareChipIcon);
            for (auto& sound : PokerAudio::PreparationSteps()) steps.push_back(std::move(sound));
            return steps;
        }());
}

}  // namespace Games::Poker

/*
 * Registers how the fruit machine's scene is built: a camera and one object that carries the
 * layout document and the screen, with the theme's preparation steps handed over alongside.
 */
#include "games/fruitmachine/screen/FruitMachineScenes.h"

#include "games/fruitmachine/cabinet/FruitMachineTheme.h"
#include "games/fruitmachine/screen/FruitMachineScreen.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"

namespace Games::FruitMachine {

void FruitMachineScenes::Register() {
    Kit::Scenes::Register(
        FruitMachineScreen::Scene,
        [] {
            Kit::SceneObject::Create("Main Camera");
            Kit::SceneObject& object = Kit::SceneObject::Create("FruitMachine");
            // Kept inactive while it is put together, so the screen becomes active only with its
            // document in place.
            object.SetActive(false);
            object.AddComponent<Kit::UI::UiDocument>(
                Kit::UI::LayoutDocument::Load(FruitMachineScreen::Document));
            object.AddComponent<FruitMachineScreen>();
            object.SetActive(true);
        },
        Games::FruitMachine::FruitMachineTheme::PreparationSteps());
}

}  // namespace Games::FruitMachine

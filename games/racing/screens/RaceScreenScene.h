#pragma once
// A racing scene's screen object: its document and screen component, made inactive and switched on
// together so the screen binds once; with an empty "Main Camera" for scenes without a 3D world.

#include <memory>

#include "kit/core/SceneObject.h"
#include "kit/ui/LayoutDocument.h"
#include "kit/ui/UiDocument.h"

namespace Games::HorseRacing {

template <typename Screen>
void BuildRaceScreen(const char* objectName, std::shared_ptr<const Kit::UI::LayoutDocument> document,
                     bool withCamera = true) {
    if (withCamera) Kit::SceneObject::Create("Main Camera");
    Kit::SceneObject& object = Kit::SceneObject::Create(objectName);
    object.SetActive(false);
    object.AddComponent<Kit::UI::UiDocument>(std::move(document));
    object.AddComponent<Screen>();
    object.SetActive(true);
}

}  // namespace Games::HorseRacing

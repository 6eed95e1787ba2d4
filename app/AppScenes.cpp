#include "app/AppScenes.h"

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"
#include "platform/services/ServerPicker.h"

namespace Korvessa::Program {

void RegisterScenes() {
    // The boot screen comes with the platform UI; until then an empty scene with its camera host
    // that starts the server probe, the first of the boot's server work.
    Kit::Scenes::Register("Boot", [] {
        Kit::SceneObject::Create("Main Camera");
        Services::ServerPicker::Pick(nullptr);
    });
}

}  // namespace Korvessa::Program

#include "app/AppScenes.h"

#include "kit/core/SceneObject.h"
#include "kit/core/Scenes.h"

namespace Korvessa::Program {

void RegisterScenes() {
    // The boot screen comes with the platform UI; until then an empty scene with its camera host.
    Kit::Scenes::Register("Boot", [] { Kit::SceneObject::Create("Main Camera"); });
}

}  // namespace Korvessa::Program

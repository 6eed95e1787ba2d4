#pragma once
// Which factory makes a race's runners: the model horses while their packaged set is present;
// otherwise a factory the scene placed (the race scene places the procedural horses); otherwise
// the primitive runners.

#include "games/racing/presentation/HorseVisualFactory.h"
#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {

class RunnerFactories {
public:
    // Found on, or added to, the presenter's object.
    static HorseVisualFactory& Choose(Kit::SceneObject& presenter);
    // The race scene's own runners: procedural horses unless the scene already placed a factory.
    static HorseVisualFactory& PlaceDefault(Kit::SceneObject& presenter);
};

}  // namespace Games::HorseRacing

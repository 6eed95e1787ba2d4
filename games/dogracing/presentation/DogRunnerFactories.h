#pragma once
// Which factory makes a dog race's runners: one the scene already placed on the presenter's
// object; else the model dogs while their packaged set is present (striding at the track's scale);
// else the procedural greyhounds.

#include "games/racing/presentation/HorseVisualFactory.h"
#include "kit/core/SceneObject.h"

namespace Games::DogRacing {

class DogRunnerFactories {
public:
    // unitsPerMetre: the track's scene units per simulated metre.
    static HorseRacing::HorseVisualFactory& Choose(Kit::SceneObject& presenter, float unitsPerMetre);
};

}  // namespace Games::DogRacing

/*
 * Picks what builds the dogs: a factory already placed on the presenter wins, then the model
 * factory when available, else the fallback visual factory.
 */
#include "games/dogracing/DogRunnerFactories.h"

#include "games/dogracing/DogVisualFactory.h"
#include "games/dogracing/ModelDogFactory.h"

namespace Games::DogRacing {

HorseRacing::HorseVisualFactory& DogRunnerFactories::Choose(Kit::SceneObject& presenter,
                                                            float unitsPerMetre) {
    if (auto* placed = presenter.GetComponent<HorseRacing::HorseVisualFactory>()) return *placed;
    if (ModelDogFactory::Available()) {
        auto& factory = presenter.AddComponent<ModelDogFactory>();
        // Only a model factory added here gets the track's scale.
        factory.UnitsPerMetre = unitsPerMetre;
        return factory;
    }
    return presenter.AddComponent<DogVisualFactory>();
}

}  // namespace Games::DogRacing

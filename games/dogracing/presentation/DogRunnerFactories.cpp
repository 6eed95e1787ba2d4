/*
 * Picks the runner factory in order of preference and adds it to the presenter's object when none
 * is there. A second call therefore finds the factory added by the first and returns that one.
 */
#include "games/dogracing/presentation/DogRunnerFactories.h"

#include "games/dogracing/presentation/DogVisualFactory.h"
#include "games/dogracing/presentation/ModelDogFactory.h"

namespace Games::DogRacing {

HorseRacing::HorseVisualFactory& DogRunnerFactories::Choose(Kit::SceneObject& presenter,
                                                            float unitsPerMetre) {
    if (auto* placed = presenter.GetComponent<HorseRacing::HorseVisualFactory>()) return *placed;
    if (ModelDogFactory::Available()) {
        auto& factory = presenter.AddComponent<ModelDogFactory>();
        factory.UnitsPerMetre = unitsPerMetre;
        return factory;
    }
    return presenter.AddComponent<DogVisualFactory>();
}

}  // namespace Games::DogRacing

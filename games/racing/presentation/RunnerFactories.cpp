/*
 * Picks the component that makes a race's runners, reusing one on the presenter's object before
 * adding another. While the model set is absent, PlaceDefault has to run before Choose, or Choose
 * finds no procedural factory and may add the placeholder.
 */
#include "games/racing/presentation/RunnerFactories.h"

#include "games/racing/presentation/ModelHorseFactory.h"
#include "games/racing/presentation/PlaceholderHorseFactory.h"
#include "games/racing/presentation/ProceduralHorseFactory.h"

namespace Games::HorseRacing {

HorseVisualFactory& RunnerFactories::Choose(Kit::SceneObject& presenter) {
    if (ModelHorseFactory::Available()) return presenter.FindOrAddComponent<ModelHorseFactory>();
    // A model factory already on the object is passed over, since its set is not available here.
    for (HorseVisualFactory* factory : presenter.GetComponents<HorseVisualFactory>())
        if (!dynamic_cast<ModelHorseFactory*>(factory)) return *factory;
    return presenter.AddComponent<PlaceholderHorseFactory>();
}

HorseVisualFactory& RunnerFactories::PlaceDefault(Kit::SceneObject& presenter) {
    if (auto* placed = presenter.GetComponent<HorseVisualFactory>()) return *placed;
    return presenter.AddComponent<ProceduralHorseFactory>();
}

}  // namespace Games::HorseRacing

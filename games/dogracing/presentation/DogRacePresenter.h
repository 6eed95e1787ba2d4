#pragma once
// The dog race's show: the shared race show with the dog game's recipe (the dog seed stream's
// simulator, the night stadium with its lit signs and crowd, the ten dogs, the dog sound and the
// dog cameras, at the presenter's own pace). A round of another game held in the session shows
// nothing.

#include <memory>

#include "games/racing/presentation/RaceShowPresenter.h"
#include "kit/gfx/Material.h"

namespace Games::DogRacing {

class DogRacePresenter : public HorseRacing::RaceShowPresenter {
public:
    DogRacePresenter();

    // Set by the scene before the component is created; none means the theme's base material.
    void SetLampMaterial(std::shared_ptr<Kit::Gfx::Material> material);

    // The first dog presenter in the loaded scenes, or none.
    static DogRacePresenter* Find();
};

}  // namespace Games::DogRacing

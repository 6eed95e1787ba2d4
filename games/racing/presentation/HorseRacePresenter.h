#pragma once
// The horse race's show: the shared race show with the horse game's recipe (its simulator, the
// oval turf venue under a day sky, the horses from the chosen runner factory, the horse sound and
// the default cameras; the rider hides in the rider's own view).

#include "games/racing/presentation/RaceShowPresenter.h"

namespace Games::HorseRacing {

class HorseRacePresenter : public RaceShowPresenter {
public:
    // From the presenter's playback speed to the director's.
    static constexpr float RacePace = 1.7f;

    HorseRacePresenter();

    // The first presenter in the loaded scenes, or none.
    static HorseRacePresenter* Find();
};

}  // namespace Games::HorseRacing

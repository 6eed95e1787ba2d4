/*
 * Describes the horse race to the shared race show. HorseShow fills a recipe with callbacks for
 * simulation, path, venue and runners plus a few fixed settings, and the constructor hands it to
 * RaceShowPresenter.
 */
#include "games/racing/presentation/HorseRacePresenter.h"

#include "games/racing/engine/HorseRaceSimulator.h"
#include "games/racing/presentation/RunnerFactories.h"
#include "games/racing/venue/CurvedTrackBuilder.h"
#include "kit/core/SceneObject.h"

namespace Games::HorseRacing {

namespace {

RaceShowRecipe HorseShow() {
    RaceShowRecipe recipe;
    // The result is shared as const, so its holders can read one copy but not alter it.
    recipe.simulate = [](const RaceConfiguration& configuration, RaceSeed seed) {
        return std::make_shared<const HorseRaceResult>(HorseRaceSimulator::Simulate(configuration, seed));
    };
    recipe.path = [](const RaceConfiguration& configuration, const HorseRaceResult& result) {
        // The track length comes from the result's settings, so a path can be made only after a
        // simulation; the runner count comes from the configuration.
        return TrackPath(configuration.HorseCount(), result.Settings().TrackLength(), 1.5f,
                         TrackPath::DefaultStraightLength, TrackPath::DefaultTurnRadius,
                         TrackPath::DefaultStartGap);
    };
    recipe.lanes = LanePlan::Style::Horses();
    recipe.sky = "SkyDay";
    recipe.venue = [](const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& world) {
        return CurvedTrackBuilder::Stage(path, theme, world);
    };
    // The return type is spelled out because a deduced one would drop the reference and return a
    // factory by value.
    recipe.runners = [](Kit::SceneObject& presenter, const TrackPath&) -> HorseVisualFactory& {
        return RunnerFactories::Choose(presenter);
    };
    recipe.runnersName = "Horses";
    recipe.pace = HorseRacePresenter::RacePace;
    recipe.hidesRider = true;
    return recipe;
}

}  // namespace

// The recipe is built before the base class exists, which is why HorseShow is a free function that
// touches no member.
HorseRacePresenter::HorseRacePresenter() : RaceShowPresenter(HorseShow()) {}

HorseRacePresenter* HorseRacePresenter::Find() {
    return Kit::SceneObject::FindFirstComponent<HorseRacePresenter>();
}

}  // namespace Games::HorseRacing

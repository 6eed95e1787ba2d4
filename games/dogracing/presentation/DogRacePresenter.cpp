#include "games/dogracing/presentation/DogRacePresenter.h"

#include "games/dogracing/engine/DogRaceSimulator.h"
#include "games/dogracing/engine/DogRacingRules.h"
#include "games/dogracing/presentation/DogCameraSet.h"
#include "games/dogracing/presentation/DogRunnerFactories.h"
#include "games/dogracing/venue/DogTrackBuilder.h"
#include "games/racing/presentation/RaceAudioMix.h"
#include "games/racing/presentation/RaceCameraRig.h"
#include "games/racing/venue/CrowdPalette.h"
#include "games/racing/venue/RaceMaterials.h"
#include "games/racing/venue/SignAtlas.h"
#include "kit/core/Log.h"
#include "kit/core/SceneObject.h"

namespace Games::DogRacing {

using namespace Games::HorseRacing;

namespace {

// The signs are lit boards: shaded by the night alone, the finish gantry's white board reads dark
// behind its dark letters. The theme's shared sign material, so every later venue of it keeps it.
void LightTheSigns(const RaceVisualTheme* theme) {
    const auto material = RaceMaterials::For(theme, SurfaceKind::Sign);
    if (!material) return;
    material->SetTexture("_EmissionMap", SignAtlas::Atlas());
    material->SetColor("_EmissionColor", {0.4f, 0.4f, 0.39f, 1});
}

// The crowd glows faintly so the stand reads under the night sky; the theme's shared crowd
// material, as for the signs.
void LightTheStand(const RaceVisualTheme* theme) {
    const auto material = RaceMaterials::For(theme, SurfaceKind::Crowd);
    if (!material) return;
    material->SetTexture("_EmissionMap", CrowdPalette::Texture());
    material->SetColor("_EmissionColor", {0.26f, 0.25f, 0.24f, 1});
}

decltype(RaceShowRecipe::venue) Stadium(std::shared_ptr<Kit::Gfx::Material> lamps) {
    return [lamps](const TrackPath& path, const RaceVisualTheme* theme, Kit::Transform& world) {
        return DogTrackBuilder::Stage(path, theme, world, lamps);
    };
}

RaceShowRecipe DogShow() {
    RaceShowRecipe recipe;
    recipe.simulate = [](const RaceConfiguration& configuration,
                         RaceSeed seed) -> std::shared_ptr<const HorseRaceResult> {
        // A round of another game left in the session is no dog race to show.
        if (configuration.GameId() != "dog-racing" ||
            configuration.HorseCount() != DogRacingRules::DogCount) {
            Kit::Log::Warning("DogRacePresenter: the round held is not a dog race");
            return nullptr;
        }
        return std::make_shared<const HorseRaceResult>(DogRaceSimulator::Simulate(configuration, seed));
    };
    recipe.path = [](const RaceConfiguration&, const HorseRaceResult& result) {
        return DogTrackBuilder::CreatePath(result.Settings().TrackLength());
    };
    recipe.lanes = LanePlan::Style::Dogs();
    recipe.sky = "SkyNight";
    recipe.venue = Stadium(nullptr);
    recipe.venueBuilt = LightTheSigns;
    recipe.crowdBuilt = LightTheStand;
    recipe.runners = [](Kit::SceneObject& presenter, const TrackPath& path) -> HorseVisualFactory& {
        return DogRunnerFactories::Choose(presenter, path.UnitsPerMetre());
    };
    recipe.runnersName = "Dogs";
    recipe.audio = &RaceAudioProfile::Dogs();
    recipe.cameras = [](RaceCameraRig& rig, const TrackPath& path, int32_t count) -> RaceCameraContext& {
        rig.SetTransitionScale(DogCameraSet::TransitionScale);
        const auto modes = DogCameraSet::CreateModes();
        return rig.Setup(path, count, &modes, &DogCameraSet::Menu());
    };
    // Dogs run at the presenter's own pace (the horse show speeds its races up).
    recipe.pace = 1;
    return recipe;
}

}  // namespace

DogRacePresenter::DogRacePresenter() : RaceShowPresenter(DogShow()) {}

void DogRacePresenter::SetLampMaterial(std::shared_ptr<Kit::Gfx::Material> material) {
    Recipe().venue = Stadium(std::move(material));
}

DogRacePresenter* DogRacePresenter::Find() {
    return Kit::SceneObject::FindFirstComponent<DogRacePresenter>();
}

}  // namespace Games::DogRacing

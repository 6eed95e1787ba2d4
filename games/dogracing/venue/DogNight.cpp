/*
 * Gives the race its night look. Apply writes global render settings for ambient light, fog, sky
 * and shadows, then creates a key light and a post-processing volume in the scene. Each call
 * creates both objects anew, so it belongs once in a scene's building. The lamp material and the
 * theme are made on first use and shared until Reset.
 */
#include "games/dogracing/venue/DogNight.h"

#include "games/racing/venue/PresentationQuality.h"
#include "games/racing/venue/RealSky.h"
#include "kit/core/SceneObject.h"
#include "kit/core/StaticResets.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::DogRacing {
namespace {

using Kit::Color;
using namespace Kit::Gfx;

std::shared_ptr<Material> g_lamps;
std::unique_ptr<HorseRacing::RaceVisualTheme> g_theme;

}  // namespace

const std::shared_ptr<Material>& DogNight::LampMaterial() {
    if (!g_lamps) g_lamps = Material::Create(ShaderModel::Unlit, "Dog lamps");
    return g_lamps;
}

// Starts from a copy of the default theme and replaces four colours, leaving the default itself
// untouched. The reference, and any pointer taken from it, is valid only until Reset.
const HorseRacing::RaceVisualTheme& DogNight::Theme() {
    if (!g_theme) {
        g_theme = std::make_unique<HorseRacing::RaceVisualTheme>(HorseRacing::RaceVisualTheme::Default());
        g_theme->standBase = {0.22f, 0.24f, 0.3f, 1};
        g_theme->standStructure = {0.34f, 0.36f, 0.42f, 1};
        g_theme->standRoof = {0.3f, 0.32f, 0.38f, 1};
        g_theme->dust = {0.9f, 0.8f, 0.64f, 0.3f};
    }
    return *g_theme;
}

void DogNight::Apply(Camera* camera) {
    RenderSettings::SetAmbientTrilight({0.2f, 0.24f, 0.36f, 1}, {0.16f, 0.16f, 0.2f, 1},
                                       {0.08f, 0.07f, 0.07f, 1});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::ExponentialSquared);
    RenderSettings::SetFogColor({0.07f, 0.08f, 0.13f, 1});
    // With squared exponential fog, about 84 percent of an object's own colour remains at 100
    // units and about 6 percent at 400.
    RenderSettings::SetFogDensity(0.0042f);
    auto sky = Material::Create(ShaderModel::Sky, "Dog night sky");
    sky->SetColor("_SkyTint", {0.01f, 0.015f, 0.05f, 1});
    sky->SetColor("_HorizonColor", {0.16f, 0.13f, 0.17f, 1});
    sky->SetColor("_GroundColor", {0.03f, 0.03f, 0.04f, 1});
    sky->SetFloat("_SunSize", 0);
    RenderSettings::SetSkybox(std::move(sky));
    RenderQuality::SetShadowDistance(HorseRacing::PresentationQuality::ShadowDistance());

    // The floodlights together read as one high, warm key light over the sand.
    Kit::SceneObject& key = Kit::SceneObject::Create("Floodlight key");
    // The light points steeply down, about 59 degrees below the horizontal.
    key.Transform().SetRotation(
        Kit::Quaternion::LookRotation(Kit::Vector3{-0.25f, -0.85f, 0.45f}.Normalized()));
    auto& light = key.AddComponent<Light>(LightType::Directional);
    light.SetIntensity(1.1f);
    light.SetColor({1, 0.95f, 0.86f, 1});
    light.SetShadows(LightShadows::Soft);
    light.SetShadowStrength(0.7f);
    RenderSettings::SetSun(&light);

    auto& volume = Kit::SceneObject::Create("Night post").AddComponent<PostProcessVolume>();
    volume.SetToneMapping(ToneMapping::Aces);
    volume.SetBloom(0.85f, 0.9f, 0.7f);
    volume.SetColorAdjustments(0.1f, 10, -12);

    // The camera is optional; without one the world is still lit.
    if (camera) {
        camera->SetClearFlags(ClearMode::Sky);
        camera->SetRenderPostProcessing(true);
    }
    HorseRacing::RealSky::Apply("SkyNight");
}

// Copies of the lamp material's shared pointer outlive this, but the theme has a single owner and
// is destroyed here.
void DogNight::Reset() {
    g_lamps.reset();
    g_theme.reset();
}

KIT_STATIC_RESET(DogNight::Reset)

}  // namespace Games::DogRacing

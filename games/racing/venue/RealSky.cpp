/*
 * Puts a packaged sky material into the render settings, then switches the matching cameras over,
 * changing neither until the material has actually loaded.
 */
#include "games/racing/venue/RealSky.h"

#include "kit/core/Resources.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Material.h"
#include "kit/gfx/RenderSettings.h"

namespace Games::HorseRacing {

void RealSky::Apply(const std::string& name) {
    const std::string path = "Environment/" + name;
    if (!Kit::Resources::Exists(path)) return;
    auto material = Kit::Gfx::Material::Load(path);
    if (!material) return;
    Kit::Gfx::RenderSettings::SetSkybox(std::move(material));
    for (Kit::Gfx::Camera* camera : Kit::Gfx::Camera::AllCameras()) {
        if (!camera->ActiveAndEnabled()) continue;
        // Cameras with any other clear mode, such as one drawing over an earlier picture, keep it.
        if (camera->ClearFlags() == Kit::Gfx::ClearMode::SolidColor ||
            camera->ClearFlags() == Kit::Gfx::ClearMode::Sky)
            camera->SetClearFlags(Kit::Gfx::ClearMode::Sky);
    }
}

}  // namespace Games::HorseRacing

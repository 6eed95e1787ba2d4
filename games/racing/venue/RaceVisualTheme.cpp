#include "games/racing/venue/RaceVisualTheme.h"

#include "kit/core/StaticResets.h"

namespace Games::HorseRacing {
namespace {

std::unique_ptr<RaceVisualTheme> g_default;

}  // namespace

const RaceVisualTheme& RaceVisualTheme::Default() {
    if (!g_default) {
        g_default = std::make_unique<RaceVisualTheme>();
        g_default->baseMaterial = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Lit, "Race Base");
        g_default->baseMaterial->SetFloat("_Smoothness", 0.1f);
        g_default->baseMaterial->SetFloat("_Metallic", 0.0f);
        g_default->dustMaterial = Kit::Gfx::Material::Create(Kit::Gfx::ShaderModel::Particles, "Race Dust");
    }
    return *g_default;
}

void RaceVisualTheme::Reset() { g_default.reset(); }

KIT_STATIC_RESET(RaceVisualTheme::Reset)

}  // namespace Games::HorseRacing

/*
 * Holds four process-wide stores: the enabled lights, the enabled post-process volumes, the render
 * settings and the quality settings. Lights and volumes add themselves in OnEnable and leave in
 * OnDisable; the lists keep plain pointers and own nothing. Each store is a function-local static
 * built on first use, and its Reset is registered with KIT_STATIC_RESET.
 */
#include "kit/gfx/Light.h"

#include <algorithm>

#include "kit/core/StaticResets.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/RenderSettings.h"

namespace Kit::Gfx {
namespace {

std::vector<Light*>& Lights() {
    static std::vector<Light*> all;
    return all;
}
std::vector<PostProcessVolume*>& Volumes() {
    static std::vector<PostProcessVolume*> all;
    return all;
}

}  // namespace

// Erases here as well as in OnDisable, so no dangling pointer stays listed; erasing an absent
// pointer does nothing.
Light::~Light() { std::erase(Lights(), this); }
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }
const std::vector<Light*>& Light::All() { return Lights(); }
void Light::Reset() { Lights().clear(); }
KIT_STATIC_RESET(Light::Reset);

PostProcessVolume::~PostProcessVolume() { std::erase(Volumes(), this); }
void PostProcessVolume::OnEnable() { Volumes().push_back(this); }
void PostProcessVolume::OnDisable() { std::erase(Volumes(), this); }
void PostProcessVolume::Reset() { Volumes().clear(); }
KIT_STATIC_RESET(PostProcessVolume::Reset);

PostSettings PostProcessVolume::Current() {
    const PostProcessVolume* best = nullptr;
    // The strict comparison lets the earliest enabled volume win a tie: priorities 1, 5, 5 pick
    // the second.
    for (const PostProcessVolume* v : Volumes())
        if (!best || v->priority_ > best->priority_) best = v;
    if (!best) return {};
    return best->settings_;
}

RenderSettingsState& RenderSettings::State() {
    static RenderSettingsState state;
    return state;
}
void RenderSettings::Reset() { State() = {}; }
KIT_STATIC_RESET(RenderSettings::Reset);

RenderQualityState& RenderQuality::State() {
    static RenderQualityState state;
    return state;
}
void RenderQuality::SetRenderScale(float scale) { State().renderScale = std::clamp(scale, 0.1f, 2.0f); }
void RenderQuality::SetMsaaSamples(int samples) {
    // Rounds down to 8, 4, 2 or 1: 6 gives 4, and zero or less gives 1.
    State().msaaSamples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
}
void RenderQuality::SetShadowResolution(int texels) {
    State().shadowResolution = std::clamp(texels, 256, 4096);
}
void RenderQuality::Reset() { State() = {}; }
KIT_STATIC_RESET(RenderQuality::Reset);

}  // namespace Kit::Gfx

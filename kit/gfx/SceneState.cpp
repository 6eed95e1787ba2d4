/*
 * Feeds one StateHash in a fixed sequence: the camera count and cameras first, then the renderer
 * count and each renderer's own FoldState, then lights, render settings, quality and
 * post-processing. FoldScene drives this and returns the final value. Since an unchanged number
 * means the old picture is kept, a new setting that alters the image has to be added here too, or
 * changing it alone would not cause a redraw.
 */
#include "kit/gfx/SceneState.h"

#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/RenderSettings.h"
#include "kit/gfx/Renderer.h"
#include "kit/gfx/StateHash.h"

namespace Kit::Gfx {
namespace {

void FoldCamera(StateHash& h, const Camera& c) {
    // The address tells apart two cameras whose settings are all equal.
    h.Add(static_cast<const void*>(&c));
    h.Add(c.Transform().Version());
    const CameraView v = c.View();  // the projection follows the screen's aspect
    h.Add(v.view);
    h.Add(v.projection);
    h.Add(v.viewport.x), h.Add(v.viewport.y), h.Add(v.viewport.width), h.Add(v.viewport.height);
    h.Add(static_cast<int>(v.clear));
    h.Add(v.background);
    h.Add(v.overlay);
    h.Add(v.postProcess);
    h.Add(v.groupTies);
    h.Add(static_cast<uint64_t>(c.CullingMask()));
    h.Add(c.Depth());
    h.Add(static_cast<int>(c.RenderType()));
}

void FoldLights(StateHash& h) {
    for (const Light* light : Light::All()) {
        h.Add(static_cast<const void*>(light));
        h.Add(light->Transform().Version());
        // Disabled lights in the list are folded too, so this flag is what makes switching one on
        // or off count.
        h.Add(light->ActiveAndEnabled());
        h.Add(static_cast<int>(light->Type()));
        h.Add(light->GetColor());
        h.Add(light->Intensity());
        h.Add(light->Range());
        h.Add(static_cast<int>(light->Shadows()));
        h.Add(light->ShadowStrength());
    }
    const RenderSettingsState& rs = RenderSettings::State();
    h.Add(static_cast<int>(rs.ambientMode));
    h.Add(rs.ambientSkyColor), h.Add(rs.ambientEquatorColor), h.Add(rs.ambientGroundColor);
    h.Add(rs.ambientLight);
    h.Add(rs.ambientIntensity);
    h.Add(rs.fog);
    h.Add(static_cast<int>(rs.fogMode));
    h.Add(rs.fogColor);
    h.Add(rs.fogDensity), h.Add(rs.fogStartDistance), h.Add(rs.fogEndDistance);
    h.Add(rs.skybox ? rs.skybox->Id() : 0);
    // The id catches a swap to another skybox, the version an edit to the same one.
    if (rs.skybox) h.Add(rs.skybox->Version());
    h.Add(static_cast<const void*>(rs.sun.Get()));
    h.Add(static_cast<const void*>(rs.customReflection.get()));
    h.Add(rs.reflectionIntensity);
    const RenderQualityState& q = RenderQuality::State();
    h.Add(q.renderScale), h.Add(q.msaaSamples), h.Add(q.shadowDistance), h.Add(q.shadowResolution);
    h.Add(q.shadows);
    const PostSettings p = PostProcessVolume::Current();
    h.Add(p.enabled), h.Add(p.toneMapping), h.Add(p.postExposure), h.Add(p.contrast), h.Add(p.saturation);
    h.Add(p.colorFilter), h.Add(p.bloom), h.Add(p.bloomThreshold), h.Add(p.bloomIntensity);
    h.Add(p.bloomScatter), h.Add(p.bloomTint);
}

}  // namespace

uint64_t FoldScene(const std::vector<Camera*>& cameras) {
    StateHash h;
    h.Add(static_cast<uint64_t>(cameras.size()));
    for (const Camera* c : cameras) FoldCamera(h, *c);
    // With no camera the number depends on nothing but the zero count, so objects may move or
    // change without causing a redraw.
    if (cameras.empty()) return h.Value();  // nothing of the scene shows
    const auto& renderers = Renderer::All();
    h.Add(static_cast<uint64_t>(renderers.size()));
    for (const Renderer* r : renderers) r->FoldState(h);
    FoldLights(h);
    return h.Value();
}

}  // namespace Kit::Gfx

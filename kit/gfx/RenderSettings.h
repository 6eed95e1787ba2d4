/*
 * Keeps the scene's look and the rendering quality in two plain state structs, each reached
 * through a static State() that returns a reference. The inline accessors read and write that one
 * state directly, so a change is seen by the next reader. Capture copies the whole struct and
 * Restore assigns it back, which lets a caller change settings for a while and then undo them all
 * at once.
 */
#pragma once
// Scene-wide rendering settings, each readable and restorable:
//   RenderSettings  ambient light (trilight or flat), fog, sky material, sun, reflection cube map
//   RenderQuality   render scale, MSAA, shadow distance and resolution
// Both are static services with Reset(); Capture()/Restore() save and put back every value.

#include <memory>

#include "kit/core/Weak.h"
#include "kit/gfx/CubeMap.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/Material.h"
#include "kit/math/Color.h"

namespace Kit::Gfx {

enum class AmbientMode { Trilight, Flat };
// Linear is 0 here, while LightingSetup::fogMode keeps 0 for no fog and starts linear at 1. A
// conversion has to look at the fog flag and shift by one, not just cast.
enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettingsState {
    AmbientMode ambientMode = AmbientMode::Trilight;
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};  // the flat colour
    float ambientIntensity = 1.0f;
    // The switch is apart from the mode, so turning fog off keeps its mode, colour, density and
    // distances for later.
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    // A captured state shares this material and the cube map below, and keeps both alive.
    // Restoring puts the pointers back but does not undo edits made to the objects themselves.
    std::shared_ptr<Material> skybox;
    Weak<Light> sun;
    std::shared_ptr<CubeMap> customReflection;
    float reflectionIntensity = 1.0f;
};

class RenderSettings {
public:
    static RenderSettingsState& State();
    static RenderSettingsState Capture() { return State(); }
    static void Restore(const RenderSettingsState& state) { State() = state; }

    static AmbientMode GetAmbientMode() { return State().ambientMode; }
    static void SetAmbientMode(AmbientMode mode) { State().ambientMode = mode; }
    // Also switches the mode, so the colours take effect at once. The flat colour stays stored,
    // and SetAmbientMode(Flat) brings it back.
    static void SetAmbientTrilight(Color sky, Color equator, Color ground) {
        auto& s = State();
        s.ambientMode = AmbientMode::Trilight;
        s.ambientSkyColor = sky, s.ambientEquatorColor = equator, s.ambientGroundColor = ground;
    }
    static void SetAmbientLight(Color flat) {
        State().ambientMode = AmbientMode::Flat;
        State().ambientLight = flat;
    }
    static bool Fog() { return State().fog; }
    static void SetFog(bool on) { State().fog = on; }
    static void SetFogMode(FogMode mode) { State().fogMode = mode; }
    static void SetFogColor(Color color) { State().fogColor = color; }
    static void SetFogDensity(float density) { State().fogDensity = density; }
    static void SetFogDistances(float start, float end) {
        State().fogStartDistance = start;
        State().fogEndDistance = end;
    }
    static const std::shared_ptr<Material>& Skybox() { return State().skybox; }
    static void SetSkybox(std::shared_ptr<Material> sky) { State().skybox = std::move(sky); }
    // The directional light that casts the shadows (default: the first shadowed directional).
    static Light* Sun() { return State().sun.Get(); }
    static void SetSun(Light* light) { State().sun = Weak<Light>(light); }
    static const std::shared_ptr<CubeMap>& CustomReflection() { return State().customReflection; }
    static void SetCustomReflection(std::shared_ptr<CubeMap> cube) {
        State().customReflection = std::move(cube);
    }
    static void SetReflectionIntensity(float intensity) { State().reflectionIntensity = intensity; }

    static void Reset();
};

struct RenderQualityState {
    float renderScale = 1.0f;      // 0.1..2 of the screen's pixels
    int msaaSamples = 1;           // 1, 2, 4 or 8
    float shadowDistance = 50.0f;  // shadows reach this far from the camera
    int shadowResolution = 2048;   // shadow map side in texels
    bool shadows = true;           // shadows at all
};

class RenderQuality {
public:
    static RenderQualityState& State();
    static RenderQualityState Capture() { return State(); }
    // Assigns the values as they are, past the setters and the clamp in SetShadowDistance, so pass
    // a state that came from Capture.
    static void Restore(const RenderQualityState& state) { State() = state; }

    static float RenderScale() { return State().renderScale; }
    static void SetRenderScale(float scale);
    static int MsaaSamples() { return State().msaaSamples; }
    static void SetMsaaSamples(int samples);
    static float ShadowDistance() { return State().shadowDistance; }
    // A negative distance becomes 0: -5 is stored as 0.
    static void SetShadowDistance(float distance) { State().shadowDistance = distance < 0 ? 0 : distance; }
    static int ShadowResolution() { return State().shadowResolution; }
    static void SetShadowResolution(int texels);

    static void Reset();
};

}  // namespace Kit::Gfx

#pragma once
// GLSL ES 3.00 sources of the built-in materials and passes (the GL renderer compiles them with
// defines per variant).

namespace Kit::Gfx::Shaders {

extern const char* const kSceneVertex;    // lit, unlit, billboard, sprite, text, particles
extern const char* const kSceneFragment;  // the same, by defines
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBloomPrefilter;  // threshold and first downsample
extern const char* const kBloomDown;
extern const char* const kBloomUp;
extern const char* const kComposite;  // bloom add, exposure, tone map, colour adjust, sRGB encode

}  // namespace Kit::Gfx::Shaders

#pragma once
// A test scene that uses every kind of scene drawing at once: a lit ground, a textured and
// normal-mapped box, a skinned arm, an emissive sphere for bloom, a sprite, a 3D label and
// particles, under a shadowing sun with post-processing.

#include "kit/gfx/Camera.h"
#include "kit/gfx/Light.h"
#include "kit/gfx/ParticleSystem.h"
#include "kit/gfx/PostProcessVolume.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/gfx/Sprite.h"
#include "kit/gfx/TextMesh.h"

namespace Kit::Gfx::Testing {

struct Showcase {
    Camera* camera = nullptr;
    SceneObject* box = nullptr;
    SceneObject* armTip = nullptr;  // the skinned arm's upper bone
    SkinnedMeshRenderer* arm = nullptr;
    SceneObject* glow = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* label = nullptr;
    ParticleSystem* particles = nullptr;
    PostProcessVolume* post = nullptr;
    Light* sun = nullptr;
};

// Registers the scene "GfxShowcase"; `out` receives its parts once it is built.
void RegisterShowcase(Showcase& out);

}  // namespace Kit::Gfx::Testing

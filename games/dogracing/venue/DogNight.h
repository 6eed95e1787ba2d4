#pragma once
// The night look of the dog stadium: a dark sky with a faint city glow at the horizon, low blue
// ambient light and haze, one high floodlight key light with shadows, bloom on the lamps, the
// unlit material of every lamp and the stadium's colour theme. A packaged "SkyNight" replaces the
// sky drawn here.

#include <memory>

#include "games/racing/venue/RaceVisualTheme.h"
#include "kit/core/SceneObject.h"
#include "kit/gfx/Camera.h"
#include "kit/gfx/Material.h"

namespace Games::DogRacing {

class DogNight {
public:
    // Made once per run.
    static const std::shared_ptr<Kit::Gfx::Material>& LampMaterial();
    static const HorseRacing::RaceVisualTheme& Theme();
    // Ambient, fog and sky of the current scene; a key light and a bloom volume as new objects;
    // the camera (when given) clears to the sky and renders post-processing.
    static void Apply(Kit::Gfx::Camera* camera);

    static void Reset();
};

}  // namespace Games::DogRacing

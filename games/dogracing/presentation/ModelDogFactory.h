#pragma once
// Runners as copies of the packaged rigged dog model: scaled to the track, dressed in the breed
// coat of their number, clip animation, a racing jacket in the runner colour fitted round the
// model's torso, a floating number badge, contact shadow and camera anchors. Used only while a dog
// model set is present; otherwise the procedural greyhound races.

#include <vector>

#include "games/racing/presentation/HorseVisualFactory.h"
#include "kit/gfx/SkinnedMeshRenderer.h"
#include "kit/gfx/TextMesh.h"

namespace Games::DogRacing {

class ModelDogFactory : public HorseRacing::HorseVisualFactory {
public:
    static constexpr const char* SpineBone = "DEF-spine.007";
    static constexpr const char* SpineBoneAlternative = "DEF-spine.008";

    // Scene units per simulated metre (the track's); sets the clips' stride rates.
    float UnitsPerMetre = 0.416f;

    static bool Available();

    // Requires Available(); std::logic_error "no dog model set" otherwise.
    HorseRacing::HorseVisual& Create(const HorseRacing::HorseDefinition& horse, Kit::Color color,
                                     bool isPlayerHorse, Kit::Transform& parent,
                                     const HorseRacing::RaceVisualTheme* theme) override;

    // The jacket on the model's spine bone, measured from the skins' rest pose; returns its left
    // number, or none (with a warning) when the bone or the torso is not found.
    static Kit::Gfx::TextMesh* AddJacket(Kit::SceneObject& model,
                                         const std::vector<Kit::Gfx::SkinnedMeshRenderer*>& skins,
                                         Kit::Color colour, int32_t number,
                                         const HorseRacing::RaceVisualTheme* theme);
};

}  // namespace Games::DogRacing

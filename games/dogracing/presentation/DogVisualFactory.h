#pragma once
// The dog that races when no dog model is packaged: an 18-bone greyhound posed by its own gallop,
// the shared skinned mesh coloured per runner (coat, jacket in the runner colour, dark details,
// muzzle), numbers on the jacket, a contact shadow, camera anchors and, for the player's dog, a
// ring on the ground. Its shadow, ring and anchors serve the model dogs too.

#include <memory>
#include <string>

#include "games/racing/presentation/HorseVisualFactory.h"
#include "kit/gfx/Mesh.h"

namespace Games::DogRacing {

class DogVisualFactory : public HorseRacing::HorseVisualFactory {
public:
    static constexpr float DisplayScale = 1.35f;
    static constexpr float NoseOffset = 0.8f;

    HorseRacing::HorseVisual& Create(const HorseRacing::HorseDefinition& horse, Kit::Color color,
                                     bool isPlayerHorse, Kit::Transform& parent,
                                     const HorseRacing::RaceVisualTheme* theme) override;

    // "ContactShadow": a soft dark patch under the dog.
    static Kit::SceneObject& AddContactShadow(Kit::Transform& root,
                                              const HorseRacing::RaceVisualTheme* theme);
    // "DogSelectionRing": a flat ring of radii 0.86 to 0.95 seen from both sides; made once.
    static const std::shared_ptr<Kit::Gfx::Mesh>& RingMesh();
    static Kit::Transform& Anchor(const std::string& name, Kit::Transform& parent,
                                  Kit::Vector3 localPosition);
    // The three camera anchors, the player's ring, and the visual's identity, shared by both dog
    // factories: the steps after each one's own body.
    static void Finish(HorseRacing::HorseVisual& visual, const HorseRacing::HorseDefinition& horse,
                       Kit::Color color, bool isPlayerHorse, Kit::Gfx::TextMesh* numberLabel,
                       const HorseRacing::RaceVisualTheme* theme);

    static void Reset();
};

}  // namespace Games::DogRacing

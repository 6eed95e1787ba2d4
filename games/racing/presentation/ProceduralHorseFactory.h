#pragma once
// The runner built wholly in code: a 17-bone skeleton posed by a procedural gallop, the shared
// skinned horse mesh coloured per runner through property blocks (coat, mane, hooves, silks,
// muzzle), number labels on the saddle, a contact shadow, camera anchors and, for the player's
// runner, a ring on the ground. Its shadow, ring and readable text colour serve the other
// runner factories too.

#include <memory>

#include "games/racing/presentation/HorseVisualFactory.h"
#include "kit/gfx/Mesh.h"

namespace Games::HorseRacing {

class ProceduralHorseFactory : public HorseVisualFactory {
public:
    HorseVisual& Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                        Kit::Transform& parent, const RaceVisualTheme* theme) override;

    // Near-black on a light background (luminance above 0.55), white otherwise.
    static Kit::Color ReadableOn(Kit::Color background);
    // A soft dark patch under the runner, named "ContactShadow".
    static Kit::SceneObject& AddContactShadow(Kit::Transform& root, const RaceVisualTheme* theme);
    // "SelectionRing": a flat ring of radii 0.87 to 0.95 seen from both sides; made once.
    static const std::shared_ptr<Kit::Gfx::Mesh>& RingMesh();
    // "ContactShadow": a unit quad lying flat, facing up; made once.
    static const std::shared_ptr<Kit::Gfx::Mesh>& ShadowQuad();

    static void Reset();
};

}  // namespace Games::HorseRacing

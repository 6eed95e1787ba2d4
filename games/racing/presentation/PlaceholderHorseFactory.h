#pragma once
// The primitive runner: a horse and its rider in silks built from boxes and a capsule, with a
// number label and, for the player's runner, a marker on the ground. The fallback when no model
// or procedural runner is available.

#include "games/racing/presentation/HorseVisualFactory.h"

namespace Games::HorseRacing {

class PlaceholderHorseFactory : public HorseVisualFactory {
public:
    HorseVisual& Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                        Kit::Transform& parent, const RaceVisualTheme* theme) override;
};

}  // namespace Games::HorseRacing

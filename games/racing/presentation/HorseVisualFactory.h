#pragma once
// Makes one runner's scene object. Exchangeable: model, procedural and primitive runners (and the
// dog games' runners) derive from it, and the presenter picks one.

#include "games/racing/engine/HorseDefinition.h"
#include "games/racing/presentation/HorseVisual.h"
#include "games/racing/venue/RaceVisualTheme.h"
#include "kit/core/Component.h"
#include "kit/core/Transform.h"
#include "kit/math/Color.h"

namespace Games::HorseRacing {

class HorseVisualFactory : public Kit::Component {
public:
    // theme none: the built-in look.
    virtual HorseVisual& Create(const HorseDefinition& horse, Kit::Color color, bool isPlayerHorse,
                                Kit::Transform& parent, const RaceVisualTheme* theme) = 0;
};

}  // namespace Games::HorseRacing

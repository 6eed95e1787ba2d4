#pragma once
// Draws only the jacket number on the flank that faces the main camera: the other one is turned
// away and hidden behind the dog, so drawing it would only cost a draw call per dog.

#include "kit/core/Component.h"
#include "kit/core/Weak.h"
#include "kit/gfx/TextMesh.h"

namespace Games::DogRacing {

class DogFlankNumbers : public Kit::Component {
public:
    // Both labels turned outward from the body they sit on (left at -x, right at +x).
    void Set(Kit::Gfx::TextMesh& left, Kit::Gfx::TextMesh& right);
    // Shows the label on the side of `viewer`.
    void ShowToward(Kit::Vector3 viewer);

protected:
    void LateUpdate() override;

private:
    Kit::Weak<Kit::Gfx::TextMesh> left_, right_;
};

}  // namespace Games::DogRacing

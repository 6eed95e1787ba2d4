#include "games/racing/engine/RaceFraming.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit/math/Mathf.h"

namespace Games::HorseRacing {

// Presentation only (never part of a race's outcome), so the C library's tan and sin serve.
float RaceFraming::CameraDistance(float halfWidth, float halfLength, float verticalFovDegrees, float aspect,
                                  float pitchDegrees) {
    if (!(aspect > 0)) throw std::invalid_argument("aspect");
    const float t = std::tan(verticalFovDegrees * 0.5f * Kit::Mathf::Deg2Rad);
    const float pitch = pitchDegrees * Kit::Mathf::Deg2Rad;
    return std::max(MinDistance, std::max(halfWidth / (t * aspect), std::sin(pitch) * halfLength / t));
}

}  // namespace Games::HorseRacing

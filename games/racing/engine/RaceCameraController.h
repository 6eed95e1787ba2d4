#pragma once
// A simple follow camera over the straight track: it frames the field from the last runner to
// the leader at a fixed pitch, easing focus and distance towards their targets.

#include <optional>

#include "games/racing/engine/TrackLayout.h"
#include "kit/core/Component.h"

namespace Games::HorseRacing {

class RaceCameraController : public Kit::Component {
public:
    float pitchDegrees = 62;
    float aheadOfField = 6;
    float followSmoothing = 0.35f;

    // Takes the camera on this object, keeps the layout and jumps to the start.
    void Setup(const TrackLayout& layout);
    // lastZ, leaderZ: scene z of the last runner and of the leader. Nothing before Setup.
    void Follow(float lastZ, float leaderZ, float deltaTime);

    float FocusZ() const { return focusZ_; }
    float Distance() const { return distance_; }
    float PitchDegrees() const { return pitchDegrees; }

private:
    std::optional<TrackLayout> layout_;
    float focusZ_ = 0;
    float distance_ = 0;
    float focusVelocity_ = 0;
    float distanceVelocity_ = 0;
    bool focusSet_ = false;
};

}  // namespace Games::HorseRacing

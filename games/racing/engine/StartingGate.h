#pragma once
// The starting gates: closed through ready and countdown, then lifting 2.2 units and swinging
// 70° open over the first 0.15 s of the race.

#include <vector>

#include "games/racing/engine/RaceLifecycle.h"
#include "kit/core/Component.h"
#include "kit/core/SceneObject.h"
#include "kit/core/Weak.h"
#include "kit/math/Quaternion.h"
#include "kit/math/Vector3.h"

namespace Games::HorseRacing {

class StartingGateState {
public:
    static constexpr double OpenSeconds = 0.15;

    // 0 in Ready and Countdown; otherwise Clamp01(playbackTime / OpenSeconds).
    static float OpenAmount(RacePhase phase, double playbackTime);
};

class StartingGateController : public Kit::Component {
public:
    // The venue hands over its door objects once built; their poses now are the closed poses.
    void Bind(const std::vector<Kit::SceneObject*>& doors);
    void Apply(RacePhase phase, double playbackTime) {
        SetOpenAmount(StartingGateState::OpenAmount(phase, playbackTime));
    }
    void SetOpenAmount(float amount);
    float OpenAmount() const { return openAmount_; }
    int DoorCount() const { return static_cast<int>(doors_.size()); }

private:
    struct Door {
        Kit::Weak<Kit::SceneObject> object;
        Kit::Vector3 closedPosition;
        Kit::Quaternion closedRotation;
    };
    std::vector<Door> doors_;
    float openAmount_ = 0;
};

}  // namespace Games::HorseRacing

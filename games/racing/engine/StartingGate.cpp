/*
 * Turns playback time into an opening amount from 0 to 1 and poses the bound gate doors to match.
 */
#include "games/racing/engine/StartingGate.h"

#include "kit/core/Transform.h"

namespace Games::HorseRacing {

float StartingGateState::OpenAmount(RacePhase phase, double playbackTime) {
    if (phase == RacePhase::Ready || phase == RacePhase::Countdown) return 0;
    const double amount = playbackTime / OpenSeconds;
    return static_cast<float>(amount < 0 ? 0.0 : (amount > 1 ? 1.0 : amount));
}

// Each door's pose at this moment is stored as its closed pose, so bind while the gate is shut.
// Null entries are skipped.
void StartingGateController::Bind(const std::vector<Kit::SceneObject*>& doors) {
    doors_.clear();
    for (Kit::SceneObject* door : doors) {
        if (!door) continue;
        doors_.push_back({door, door->Transform().Position(), door->Transform().Rotation()});
    }
}

// Poses are worked out from the stored closed pose and not the present one, so repeated calls do
// not add up: 0.5 lifts a door by 1.1 and turns it by -35.
void StartingGateController::SetOpenAmount(float amount) {
    openAmount_ = amount;
    for (const auto& door : doors_) {
        Kit::SceneObject* object = door.object.Get();
        if (!object) continue;
        auto& transform = object->Transform();
        transform.SetPosition(door.closedPosition + Kit::Vector3::Up() * (amount * 2.2f));
        // About the door's own x axis: the turn applies on the local side.
        transform.SetRotation(door.closedRotation *
                              Kit::Quaternion::AngleAxis(amount * -70.0f, Kit::Vector3::Right()));
    }
}

}  // namespace Games::HorseRacing

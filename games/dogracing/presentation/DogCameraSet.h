#pragma once
// The cameras of the dog race: the modes the shared rig runs, the order of the camera menu and
// the buttons' texts. Dogs have no rider, so there is no jockey view.

#include <memory>
#include <string>
#include <vector>

#include "games/racing/presentation/IRaceCameraMode.h"
#include "games/racing/presentation/RaceCameraKind.h"

namespace Games::DogRacing {

using HorseRacing::IRaceCameraMode;
using HorseRacing::RaceCameraKind;

class DogCameraSet {
public:
    // Every camera blend of the dog race takes this share of its usual time.
    static constexpr float TransitionScale = 0.6f;

    // Broadcast, dog chase, low track, finish, cinematic, free.
    static const std::vector<RaceCameraKind>& Menu();
    // New modes, one per menu kind that has one; the chase serves HorseFollow and the low track
    // camera Trackside.
    static std::vector<std::shared_ptr<IRaceCameraMode>> CreateModes();
    // The English button text; any kind off the menu reads "FREE".
    static std::string LabelOf(RaceCameraKind kind);
};

}  // namespace Games::DogRacing

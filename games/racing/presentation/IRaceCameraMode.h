#pragma once
// One way of placing the race camera. Enter forgets the smoothing so the first tick snaps; Tick
// places the camera (position, rotation and, where the mode needs them, field of view and near
// distance) once a frame while the mode is active.

#include "games/racing/presentation/RaceCameraContext.h"
#include "games/racing/presentation/RaceCameraKind.h"

namespace Games::HorseRacing {

class IRaceCameraMode {
public:
    virtual ~IRaceCameraMode() = default;
    virtual RaceCameraKind Kind() const = 0;
    virtual void Enter(RaceCameraContext& context) = 0;
    virtual void Tick(RaceCameraContext& context, float deltaTime) = 0;
};

}  // namespace Games::HorseRacing

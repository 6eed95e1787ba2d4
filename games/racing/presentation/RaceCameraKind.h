/*
 * Numbers the race camera modes; menu order is defined separately by the rig.
 */
#pragma once

#include <cstdint>

namespace Games::HorseRacing {

enum class RaceCameraKind : int32_t {
    MainRace = 0,
    HorseFollow = 1,
    Trackside = 2,
    Finish = 3,
    Cinematic = 4,
    Jockey = 5,
    Free = 6,
};

}  // namespace Games::HorseRacing

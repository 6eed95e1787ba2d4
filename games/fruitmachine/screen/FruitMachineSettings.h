#pragma once
// The fruit machine screen's tunable values; Defaults() serves when the scene supplies none.

#include <cstdint>

#include "games/fruitmachine/cabinet/FruitMachineAudio.h"
#include "games/fruitmachine/cabinet/FruitShow.h"

namespace Games::FruitMachine {

struct FruitMachineSettings {
    FruitLightTiming lights;
    float winCountSeconds = 2.2f;    // the longest count-up of a win
    float resultHoldSeconds = 1.1f;  // the shortest time a result stays before the board reopens
    int32_t bigWinFactor = 10;       // a win of stake × max(2, factor) or more is big
    float effectsVolume = 0.8f;
    float humVolume = 0;
    FruitSoundSettings sound;
    float holdDelay = 0.45f;   // holding a bet button this long before repeats may start
    float holdRepeat = 0.11f;  // then one repeat this often
    bool performanceMode = false;

    static FruitMachineSettings Defaults() { return {}; }
};

}  // namespace Games::FruitMachine

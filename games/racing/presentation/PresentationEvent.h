#pragma once
// One show moment of a race (countdown number, start, overtake, final sprint, close finish,
// finish, winner) as the cameras, crowd and sound receive it.

#include <cstdint>

namespace Games::HorseRacing {

enum class PresentationEventType : int32_t {
    Countdown = 0,
    RaceStarted = 1,
    MajorOvertake = 2,
    FinalSprint = 3,
    CloseFinish = 4,
    Finish = 5,
    Winner = 6,
};

struct PresentationEvent {
    PresentationEvent(PresentationEventType type, double time, float intensity, int32_t number)
        : Type(type), Time(time), Intensity(intensity), Number(number) {}

    PresentationEventType Type;
    double Time;      // race seconds; countdown events carry -N
    float Intensity;  // 0 to 1
    int32_t Number;   // the countdown number, else 0
};

}  // namespace Games::HorseRacing

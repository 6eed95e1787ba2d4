#pragma once
// Feeds a director with time in bounded ticks: from the device's clock (offline races) or
// towards a target time (live races: the server's elapsed time of the round). A stall is caught
// up in ticks of at most Step, never more than MaxCatchUp; the returned value is the frame's step.

#include <functional>

namespace Games::HorseRacing {

class RaceDirector;

class RaceClock {
public:
    static constexpr double MaxFrame = 0.1;
    static constexpr double Step = 0.5;
    static constexpr double MaxCatchUp = 600;

    using TickFunction = std::function<void(double seconds)>;

    // Reads the real time since start-up and the last frame's duration from Kit::Time.
    float Advance(RaceDirector& director);
    // now: real seconds; engineFrame: the frame time, used when there is no earlier reading.
    float Advance(RaceDirector& director, double now, double engineFrame);
    // Plays up to targetSeconds; a target at most 0.0005 s past the last one does nothing.
    float AdvanceTo(RaceDirector& director, double targetSeconds);

    // The same, ticking any receiver.
    float Advance(const TickFunction& tick, double now, double engineFrame);
    float AdvanceTo(const TickFunction& tick, double targetSeconds);

private:
    static float Play(const TickFunction& tick, double delta);

    double lastReading_ = -1;  // none yet
    double lastTarget_ = 0;
};

}  // namespace Games::HorseRacing

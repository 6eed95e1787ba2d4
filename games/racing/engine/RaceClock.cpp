/*
 * Turns elapsed time into ticks for a race. Advance measures the gap between clock readings,
 * AdvanceTo the gap between targets, and both hand it to Play, which delivers any backlog first
 * and the frame's own step last.
 */
#include "games/racing/engine/RaceClock.h"

#include <algorithm>

#include "games/racing/engine/RaceDirector.h"
#include "kit/core/Time.h"

namespace Games::HorseRacing {

float RaceClock::Advance(RaceDirector& director) {
    return Advance(director, Kit::Time::RealTimeSinceStartup(), Kit::Time::UnscaledDeltaTime());
}

float RaceClock::Advance(RaceDirector& director, double now, double engineFrame) {
    return Advance([&](double seconds) { director.Tick(seconds); }, now, engineFrame);
}

float RaceClock::AdvanceTo(RaceDirector& director, double targetSeconds) {
    return AdvanceTo([&](double seconds) { director.Tick(seconds); }, targetSeconds);
}

float RaceClock::Advance(const TickFunction& tick, double now, double engineFrame) {
    double delta = lastReading_ < 0 ? engineFrame : now - lastReading_;
    lastReading_ = now;
    if (!(delta >= 0)) delta = 0;  // a clock going back, or no reading at all, plays nothing
    return Play(tick, delta);
}

float RaceClock::AdvanceTo(const TickFunction& tick, double targetSeconds) {
    const double delta = targetSeconds - lastTarget_;
    if (!(delta > 0.0005)) return 0;
    // Moved only when time is played, so small gaps add up: targets 0.0004 and then 0.0008 past
    // the last one give nothing, then one tick of 0.0008.
    lastTarget_ = targetSeconds;
    return Play(tick, delta);
}

float RaceClock::Play(const TickFunction& tick, double delta) {
    if (!(delta <= MaxFrame + MaxCatchUp)) delta = delta > 0 ? MaxFrame + MaxCatchUp : 0;  // also NaN
    const double step = std::min(delta, MaxFrame);
    // A gap of 1.3 leaves a backlog of 1.2: ticks of 0.5, 0.5 and 0.2, then the step of 0.1, which
    // is returned.
    double backlog = std::min(delta - step, MaxCatchUp);
    while (backlog > 0.0005) {
        const double t = std::min(backlog, Step);
        tick(t);
        backlog -= t;
    }
    tick(step);
    return static_cast<float>(step);
}

}  // namespace Games::HorseRacing

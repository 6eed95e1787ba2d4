#pragma once
// The show moments of one race, known in advance from the simulated result and raised as playback
// passes them: each goes into the frame's JustRaised list (for the cameras) and to the Raised
// subscribers (the sound). Moments more than StaleSeconds behind the playback time when reached
// (after a jump of the race clock) are passed over; none is ever raised twice. The countdown
// numbers are raised when the director's countdown text changes to them.

#include <memory>
#include <string>
#include <vector>

#include "games/racing/engine/RaceResult.h"
#include "games/racing/presentation/PresentationEvent.h"
#include "kit/core/Event.h"

namespace Games::HorseRacing {

class RacePresentationEvents {
public:
    static constexpr double StaleSeconds = 2.0;

    static std::unique_ptr<RacePresentationEvents> Build(const HorseRaceResult& result);
    static bool IsCloseFinish(const HorseRaceResult& result);

    // Ascending time.
    const std::vector<PresentationEvent>& Timeline() const { return timeline_; }
    // Raised since the last BeginFrame.
    const std::vector<PresentationEvent>& JustRaised() const { return justRaised_; }
    Kit::Event<const PresentationEvent&>& Raised() { return raised_; }

    void BeginFrame() { justRaised_.clear(); }
    void UpdateCountdown(const std::string& text);
    void Update(double raceTime);
    void Reset();

private:
    void Raise(const PresentationEvent& event);

    std::vector<PresentationEvent> timeline_;
    std::vector<PresentationEvent> justRaised_;
    size_t next_ = 0;
    std::string lastCountdown_;
    Kit::Event<const PresentationEvent&> raised_;
};

}  // namespace Games::HorseRacing

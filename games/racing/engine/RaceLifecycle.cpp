/*
 * Steps a race's show through its phases as Update is fed elapsed seconds. phaseTime_ measures
 * only the two waiting phases, while playbackTime_ stays 0 until Running, so CountdownText can
 * derive its words from these two clocks.
 */
#include "games/racing/engine/RaceLifecycle.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Games::HorseRacing {

// The negated test refuses NaN as well as zero and negatives.
RaceLifecycle::RaceLifecycle(double raceDuration) : duration_(raceDuration) {
    if (!(raceDuration > 0)) throw std::out_of_range("raceDuration");
}

// Zero, negative or NaN seconds change nothing. From a new object, Update(4.5) spends 1 on Ready,
// 3 on Countdown and plays 0.5 × the scale.
void RaceLifecycle::Update(double seconds) {
    while (seconds > 0) {
        switch (phase_) {
            case RacePhase::Ready:
            case RacePhase::Countdown: {
                const bool ready = phase_ == RacePhase::Ready;
                const double remaining = (ready ? ReadySeconds : CountdownSeconds) - phaseTime_;
                if (seconds < remaining) {
                    phaseTime_ += seconds;
                    return;
                }
                seconds -= remaining;
                phaseTime_ = 0;
                phase_ = ready ? RacePhase::Countdown : RacePhase::Running;
                break;
            }
            case RacePhase::Running:
                playbackTime_ += seconds * runningScale_;
                if (playbackTime_ >= duration_) phase_ = RacePhase::Finished;
                return;
            case RacePhase::Finished:
                playbackTime_ += seconds * runningScale_;
                return;
        }
    }
}

std::string RaceLifecycle::CountdownText() const {
    if (phase_ == RacePhase::Countdown) {
        // At phaseTime_ 0.5 the 2.5 s left read "3"; the floor of 1 keeps rounding from showing
        // "0".
        const double left = std::max(1.0, std::ceil(CountdownSeconds - phaseTime_));
        return std::to_string(static_cast<int>(left));
    }
    if (phase_ != RacePhase::Ready && playbackTime_ < GoDisplaySeconds) return "GO!";
    return "";
}

}  // namespace Games::HorseRacing

#include "kit/testing/Driver.h"

#include <stdexcept>

#include "kit/core/App.h"
#include "kit/core/Scenes.h"
#include "kit/core/Time.h"
#include "kit/net/Http.h"

namespace Kit::Testing {

Driver::Driver(double stepSeconds) : step_(stepSeconds) {
    if (!(stepSeconds > 0)) throw std::invalid_argument("Driver: the step must be above 0 seconds.");
    Time::UseManualClock();
    App::UseFixedStep(step_);
}

Driver::~Driver() = default;

void Driver::SetStepSeconds(double seconds) {
    if (!(seconds > 0)) throw std::invalid_argument("Driver: the step must be above 0 seconds.");
    step_ = seconds;
    App::UseFixedStep(step_);
}

void Driver::Step(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        // Answers from a real server (FakeGameServer) arrive in real time while the frames run on
        // the manual clock: give them up to a millisecond a frame while any request is in flight.
        if (Net::Http::InFlight() > 0) Net::Http::WaitForActivity(1);
        App::Step();
        ++frames_;
    }
}

void Driver::RunFor(double seconds) {
    const double end = Time::UnscaledTime() + seconds - 1e-9;
    while (Time::UnscaledTime() < end) Step();
}

bool Driver::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = Time::UnscaledTime() + maxSeconds;
    while (!done()) {
        if (Time::UnscaledTime() >= end) return false;
        Step();
    }
    return true;
}

void Driver::FastForward(double seconds) {
    App::UseFixedStep(seconds);
    Step();
    App::UseFixedStep(step_);
}

bool Driver::LoadScene(std::string_view name) {
    if (!Scenes::Load(name)) return false;
    Step();
    return true;
}

}  // namespace Kit::Testing
